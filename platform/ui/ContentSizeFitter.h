#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Sizes its own node to its content (its layout group's or graphic's preferred size).
class ContentSizeFitter : public engine::Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace ui
