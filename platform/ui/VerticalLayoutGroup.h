#pragma once

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace ui {

// Children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace ui
