#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives PointerEnter events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace ui
