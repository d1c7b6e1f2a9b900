#include "src/framework/ui/UIModule.h"

#include "platform/engine/Log.h"
#include "src/framework/GameFramework.h"

namespace game {

UIModule::UIModule() : m_uiComponent(GameFramework::GetComponent<UIComponent>()) {
  // The module never looks again, so a missing component means no dialog can open.
  if (!m_uiComponent)
    engine::Log::Error("UIModule: no UIComponent is registered; no dialog page can open");
}

UIModule::~UIModule() = default;

}  // namespace game
