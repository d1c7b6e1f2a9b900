#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace game {

// The state of one reel of the slot machine during a spin.
class RowData {
 public:
  RowData() = default;
  RowData(int32_t rowIndex, std::vector<engine::Ref<engine::GameObject>> objList, float spinTime);

  int32_t RowIndex = 0;  // 1 left, 2 centre, 3 right
  // The reel's symbols in the child order the reel had at set-up; a symbol's sibling index is
  // its slot.
  std::vector<engine::Ref<engine::GameObject>> ObjList;
  float SpinTime = 0.0f;  // seconds of stepping after the result is known before the stop timer
  int32_t CheckSpinCount = 0;  // symbol moves of the current step that have finished
  int32_t LastImageIndex = 0;  // ObjList index of the symbol wrapping from bottom to top
  float SpinSpeed = 0.0f;      // seconds per step
  bool StopSpin = false;       // halt at the end of the current step
  bool StartStop = false;      // the stop timer has fired
  bool FinishSpin = false;     // stopped in this spin; lets the next reel stop
  std::string EndType;         // centre symbol at the last tested step end
  std::string EndResult;       // the symbol this reel must stop on
};

}  // namespace game
