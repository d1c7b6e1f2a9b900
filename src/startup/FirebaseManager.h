#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

// The "Init" scene's service object of the signed-in account. For now it carries the
// build flag that decides whether the developer server chooser opens.
class FirebaseManager : public engine::Component {
 public:
  // The one live instance (the first created wins), or nullptr.
  static FirebaseManager* Instance() { return s_instance.Get(); }

  // Developer build: read from the setting "developer.isDevelopEnv" when the object is
  // created.
  bool IsDevelopEnv() const { return m_isDevelopEnv; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<FirebaseManager> s_instance;
  bool m_isDevelopEnv = false;
};

}  // namespace game
