#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// What the game-data model asks of the scene side: the balance managers, the loading overlay,
// the reward flights and the reward message. The model holds no scene references, so it goes
// through this; the default binds to the managers, UIController and AlertPopup, tests record
// the calls.
class GameDataHost {
 public:
  virtual ~GameDataHost() = default;

  // The balance managers' Set, each with its change notice.
  virtual void SetCoins(int64_t amount) = 0;
  virtual void SetEnergy(int32_t amount) = 0;
  virtual void SetShields(int32_t amount) = 0;

  // "^text_loading", not black, no progress bar.
  virtual void ShowLoading() = 0;
  virtual void CloseLoadingNow() = 0;
  // With the overlay's grace time and fade.
  virtual void CloseLoadingAsync() = 0;
  // Icons of one item fly to the top bar; `onReached` runs when the first icon lands.
  virtual void PlayItemRewardAnimation(int32_t itemId, std::function<void()> onReached) = 0;
  // The reward message with `items` as icons and the default explanation and button text;
  // `onButton` runs when the player presses its button. No items: nothing opens.
  virtual void OpenRewardMessage(std::string title, std::vector<ItemSchema> items,
                                 std::function<void()> onButton) = 0;
};

}  // namespace game
