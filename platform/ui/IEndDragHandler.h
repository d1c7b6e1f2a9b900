#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives EndDrag events; the event system finds the nearest object up from the hit
// whose enabled components implement it.
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace ui
