#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/network/GameDataHost.h"

namespace game::testing_gamedata {

// Keeps what the model asked of the scene, in order, and the callbacks it handed over, so a
// test can land a flight or press a message's button.
class RecordingGameDataHost final : public GameDataHost {
 public:
  struct Flight {
    int32_t itemId = 0;
    std::function<void()> onReached;
  };
  struct Message {
    std::string title;
    std::vector<ItemSchema> items;
    std::function<void()> onButton;
  };

  void SetCoins(int64_t amount) override;
  void SetEnergy(int32_t amount) override;
  void SetShields(int32_t amount) override;
  void ShowLoading() override { calls.push_back("ShowLoading"); }
  void CloseLoadingNow() override { calls.push_back("CloseLoadingNow"); }
  void CloseLoadingAsync() override { calls.push_back("CloseLoadingAsync"); }
  void PlayItemRewardAnimation(int32_t itemId, std::function<void()> onReached) override;
  void OpenRewardMessage(std::string title, std::vector<ItemSchema> items,
                         std::function<void()> onButton) override;

  // Runs when a balance is pushed, before the call is recorded.
  std::function<void(const std::string& call)> onBalance;
  std::vector<std::string> calls;  // "ShowLoading", "SetCoins 500", "Flight 7", ...
  std::vector<Flight> flights;
  std::vector<Message> messages;
};

}  // namespace game::testing_gamedata
