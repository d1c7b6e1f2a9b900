#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives PointerUp events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace ui
