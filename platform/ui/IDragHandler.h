#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives Drag events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace ui
