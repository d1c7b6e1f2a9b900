#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"

namespace game {

// Base of the five main tab pages.
class TabPage : public engine::Component {
 public:
  engine::Ref<ui::RectTransform> _rectTransform;  // slid horizontally by the controller

  virtual void Init() = 0;    // once, at start
  virtual void Resume() = 0;  // the page becomes current
  virtual void Pause() = 0;   // the page stops being current
  virtual bool IsAvailable();
};

}  // namespace game
