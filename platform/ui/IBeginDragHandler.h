#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives BeginDrag events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace ui
