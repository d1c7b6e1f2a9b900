#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Overrides of a node's layout sizes; a negative value leaves the computed one.
class LayoutElement : public engine::Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
};

}  // namespace ui
