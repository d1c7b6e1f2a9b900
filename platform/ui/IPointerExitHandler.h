#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives PointerExit events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace ui
