#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

// The play scene's game manager. For now what the notifications read of it: whether the
// play scene has started.
class GameManager : public engine::Component {
 public:
  // The one live instance (the first created wins), or nullptr outside the play scene.
  static GameManager* Instance() { return s_instance.Get(); }

  // True once the play scene has started, until the manager goes.
  bool InGame = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<GameManager> s_instance;
};

}  // namespace game
