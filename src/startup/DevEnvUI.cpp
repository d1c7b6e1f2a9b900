#include "src/startup/DevEnvUI.h"

namespace game {

engine::Ref<DevEnvUI> DevEnvUI::s_instance;

void DevEnvUI::Awake() {
  s_instance = this;
}

void DevEnvUI::OnDestroy() {
  if (s_instance.SameAs(this))  // identity: a destroyed object reads absent
    s_instance.Reset();
}

void DevEnvUI::OpenUI() {
  m_isOpen = true;
}

}  // namespace game
