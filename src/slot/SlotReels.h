#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/ui/UiMath.h"
#include "src/slot/RowData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The slot machine's three reels: rings of symbol objects that step one slot down at a time,
// the bottom symbol wrapping to the top, and stop left to right on their wanted symbols. The
// side reels lie on two mirrored arcs, the centre reel is a straight column.
//
// The spin cycle drives them: after `Init` it sets each reel's `SpinSpeed`, `SpinTime` and
// `EndResult`, calls `StartRow` for reels 1, 2, 3, answers `IsReceiveSlotResult`, and gets each
// stop through `OnRowStopped` (its end of a reel's spin). A halt sets `StopSpin` and
// `FinishSpin` of a reel; the step that runs ends and no new one starts.
class SlotReels : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Every reel must hold each of these names at least once, or a wanted symbol never comes.
  static constexpr std::array<std::string_view, 6> kSymbolNames = {"Coin",   "CoinBag", "Raid",
                                                                   "Energy", "Attack",  "Defense"};

  // Set in the scene: the reels' symbol parents and the geometry.
  engine::Ref<engine::GameObject> _firstRowRoot;
  engine::Ref<engine::GameObject> _secondRowRoot;
  engine::Ref<engine::GameObject> _thirdRowRoot;
  float _circleRadius = 1.0f;      // R, radius of the side reels' arcs
  float _shiftInDegree = 1.0f;     // s, degrees between neighbouring slots of a side reel
  float _leftViewDegree = 180.0f;  // v, angle of the left reel's centre slot
  float _shiftYPos = 0.0f;         // y0, downward shift of the side reels
  float m_moveSpeed = 0.03f;       // seconds per step
  float m_itemBiggerValue = 1.0f;  // scale of a symbol entering the centre slot
  float m_itemSmallerValue = 1.0f;

  // Filled at set-up.
  std::vector<engine::Ref<engine::GameObject>> _firstRowObjList;
  std::vector<engine::Ref<engine::GameObject>> _secondRowObjList;
  std::vector<engine::Ref<engine::GameObject>> _thirdRowObjList;
  RowData _firstRowData;
  RowData _secondRowData;
  RowData _thirdRowData;
  float _imageSpace = 0.0f;  // d, distance between the centre reel's slots
  std::vector<ui::Vector2> _startPositionLeftList;
  std::vector<ui::Vector2> _startPositionCenterList;
  std::vector<ui::Vector2> _startPositionRightList;

  // How many stopped reels show each symbol in the current spin.
  int32_t _coinItemCount = 0;
  int32_t _coinbagItemCount = 0;
  int32_t _attackItemCount = 0;
  int32_t _defenseItemCount = 0;
  int32_t _raidItemCount = 0;
  int32_t _energyItemCount = 0;

  // Wired by the spin cycle. A missing answer reads as "not received".
  std::function<bool()> IsReceiveSlotResult;
  std::function<void(RowData&)> OnRowStopped;

  // Shuffles the symbols, makes the three reels (stop delays 0.5, 0.9 and 1.3 s) and puts the
  // symbols on their slots. Answers false, with the faults logged, when the reels break what a
  // stop needs: equal symbol counts and every name on every reel.
  bool Init();

  void SetupRowObject();
  void InitSpinItemPositions();
  void SaveStartPosition();
  void InitStartPosition(RowData& rowData);
  // One step: every symbol one slot down, the bottom one hidden on its way to the top.
  void SpinPosition(RowData& rowData);
  // One symbol's move of a step has finished; the last one ends the step.
  void ArriveNextPosition(int32_t siblingIndex, RowData& rowData);
  bool CheckRowCanStop(int32_t rowIndex) const;
  // The reel's stop timer: once the result is known (at once in the tutorial), `SpinTime`
  // seconds and one frame, then `StartStop`. A reel has one timer; a new one replaces it.
  void StopSpin(RowData& rowData);
  void SetupItemsCount(const std::string& itemType);

  // Starts the reel's first step and its stop timer.
  void StartRow(RowData& rowData);
  void ResetItemsCount();
  // Reels 1, 2, 3; nullptr for any other index.
  RowData* RowOf(int32_t rowIndex);
  const RowData* RowOf(int32_t rowIndex) const;
  // The name of the symbol in the reel's centre slot (its root's middle child).
  std::string CenterSymbol(const RowData& rowData) const;
  // Slots per reel, N.
  size_t SlotCount() const { return _startPositionCenterList.size(); }

 private:
  static engine::Task<void> StopTimer(engine::Ref<SlotReels> self, int32_t rowIndex);

  engine::GameObject* RootOf(int32_t rowIndex) const;
  const std::vector<ui::Vector2>* PositionsOf(int32_t rowIndex) const;
  bool ResultReceived() const { return IsReceiveSlotResult && IsReceiveSlotResult(); }
  bool CheckReels() const;

  std::array<engine::Task<void>, 3> m_stopTimers;
};

}  // namespace game
