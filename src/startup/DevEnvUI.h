#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

// The developer server chooser panel of the "Init" scene. It loads "Home" itself once a
// server has been picked.
class DevEnvUI : public engine::Component {
 public:
  // The latest panel created, or nullptr.
  static DevEnvUI* Instance() { return s_instance.Get(); }

  void OpenUI();
  bool IsOpen() const { return m_isOpen; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<DevEnvUI> s_instance;
  bool m_isOpen = false;
};

}  // namespace game
