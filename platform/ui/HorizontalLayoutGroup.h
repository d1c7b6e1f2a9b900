#pragma once

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace ui {

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace ui
