/*
 * Shows or hides an event's entrance and decides its hint. SetActivity stores the event that
 * CheckHints later reads; after RemoveActivity, CheckHints does nothing.
 */
#include "src/slot/ActivityEntranceButton.h"

#include "src/framework/GameCore.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"

namespace game {

std::string ActivityEntranceButton::SeenKeyOf(int32_t activityId) {
  std::string key = kSeenActivityKey;
  // Swaps the three placeholder characters for the id, so 7 gives SEEN_ACITIVITY_7. The key must
  // keep its {0}, or replace throws.
  key.replace(key.find("{0}"), 3, std::to_string(activityId));
  return key;
}

void ActivityEntranceButton::SetActivity(std::shared_ptr<ActivitySchema> activity) {
  m_currentActivity = std::move(activity);
  ShowEntrance();
}

void ActivityEntranceButton::RemoveActivity() {
  m_currentActivity.reset();
  HideEntrance();
}

void ActivityEntranceButton::CheckHints(bool isChecking, ActivityGameType gameType) {
  if (!m_currentActivity)
    return;  // a caller's slip: nothing to check against
  const int32_t id = m_currentActivity->id;
  const std::string key = SeenKeyOf(id);
  const bool seen = PlayerDataController::GetData(key) != 0;
  const GameDataModule* model = GameCore::GameData();
  bool hint = false;
  switch (gameType) {
    case ActivityGameType::scratchLottery:
      hint = model != nullptr && model->CheckHasFreeLottery(id);
      break;
    case ActivityGameType::wheel:
      hint = model != nullptr && model->CheckHasFreeSpin(id);
      break;
    case ActivityGameType::none:
      return;
  }
  // While checking, an unseen event also lights the hint. Otherwise the event is marked as seen,
  // and only free play keeps the hint on.
  if (isChecking)
    hint = hint || !seen;
  else
    PlayerDataController::SaveData(1, key);
  SetHintActive(hint);
}

}  // namespace game
