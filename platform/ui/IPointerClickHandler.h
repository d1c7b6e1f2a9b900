#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives PointerClick events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace ui
