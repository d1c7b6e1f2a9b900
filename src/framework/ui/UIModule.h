#pragma once

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIComponent.h"

namespace game {

// The dialog-page stack. Looks up its scene component once, when it is built.
class UIModule {
 public:
  UIModule();
  ~UIModule();
  UIModule(const UIModule&) = delete;
  UIModule& operator=(const UIModule&) = delete;

  UIComponent* Component() const { return m_uiComponent.Get(); }

 private:
  engine::Ref<UIComponent> m_uiComponent;
};

}  // namespace game
