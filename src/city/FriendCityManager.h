#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

// The play scene's hand-off to the target-city page: the slot waits on IsInteractFinish
// while an attack or raid it started runs, and credits the attack reward the page left.
class FriendCityManager : public engine::Component {
 public:
  // The first live manager; a later one destroys its own object.
  static FriendCityManager* Instance() { return s_instance.Get(); }

  // False while an attack or raid started by the slot is running.
  bool IsInteractFinish = true;
  // Coins won by the last real attack; the slot sets it back to 0 once credited.
  int64_t AttackRaward = 0;
  int64_t RaidFirstReward = 0;
  int64_t RaidSecondReward = 0;
  int64_t RaidThirdReward = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<FriendCityManager> s_instance;
};

}  // namespace game
