/*
 * Turns what the model asks of the scene into text entries and stored callbacks that a test can
 * inspect. Balance setters pass their text to onBalance first, so a callback that looks at calls
 * does not find the current one there yet.
 */
#include "tests/network/gamedata/RecordingGameDataHost.h"

#include <utility>

namespace game::testing_gamedata {

void RecordingGameDataHost::SetCoins(int64_t amount) {
  const std::string call = "SetCoins " + std::to_string(amount);
  if (onBalance)
    onBalance(call);
  calls.push_back(call);
}

void RecordingGameDataHost::SetShields(int32_t amount) {
  const std::string call = "SetShields " + std::to_string(amount);
  if (onBalance)
    onBalance(call);
  calls.push_back(call);
}

void RecordingGameDataHost::SetEnergy(int32_t amount) {
  const std::string call = "SetEnergy " + std::to_string(amount);
  if (onBalance)
    onBalance(call);
  calls.push_back(call);
}

void RecordingGameDataHost::PlayItemRewardAnimation(int32_t itemId,
                                                    std::function<void()> onReached) {
  calls.push_back("Flight " + std::to_string(itemId));
  // The callback is kept, not run; the reward lands when a test invokes it.
  flights.push_back({itemId, std::move(onReached)});
}

void RecordingGameDataHost::OpenRewardMessage(std::string title, std::vector<ItemSchema> items,
                                              std::function<void()> onButton) {
  // The title is copied into the text before the next line moves it away.
  calls.push_back("Message " + title);
  messages.push_back({std::move(title), std::move(items), std::move(onButton)});
}

}  // namespace game::testing_gamedata
