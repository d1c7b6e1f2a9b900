#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives PointerDown events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace ui
