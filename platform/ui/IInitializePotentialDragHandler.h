#pragma once

#include "platform/ui/PointerEventData.h"

namespace ui {

// Receives InitializePotentialDrag events; the event system finds the nearest object up from the
// hit whose enabled components implement it.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace ui
