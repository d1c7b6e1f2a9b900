#pragma once

#include "src/network/GameDataHost.h"

namespace game {

// The game-data model's side effects in the play scene: the balance managers, UIController's
// loading overlay and reward flights, and the message box. Each call finds its scene object
// when it is made and does nothing while that object is absent (outside "Game").
class GameDataSceneHost final : public GameDataHost {
 public:
  void SetCoins(int64_t amount) override;
  void SetEnergy(int32_t amount) override;
  void SetShields(int32_t amount) override;
  void ShowLoading() override;
  void CloseLoadingNow() override;
  void CloseLoadingAsync() override;
  void PlayItemRewardAnimation(int32_t itemId, std::function<void()> onReached) override;
  void OpenRewardMessage(std::string title, std::vector<ItemSchema> items,
                         std::function<void()> onButton) override;
};

}  // namespace game
