#pragma once

#include <memory>
#include <string>

#include "src/network/schemas/ActivityGameType.h"
#include "src/network/schemas/ActivitySchema.h"
#include "src/slot/EntranceButton.h"

namespace game {

// An entrance bound to one timed event. Its hint is on while the event offers free play, or
// until the player has opened that event's entrance once (a mark kept per event id).
class ActivityEntranceButton : public EntranceButton {
 public:
  // A stored key: its spelling stays as it is.
  static constexpr const char* kSeenActivityKey = "SEEN_ACITIVITY_{0}";
  static std::string SeenKeyOf(int32_t activityId);

  virtual void SetActivity(std::shared_ptr<ActivitySchema> activity);
  virtual void RemoveActivity();
  virtual void CheckHints(bool isChecking, ActivityGameType gameType);
  // The kind of event this button was made for (its template's).
  virtual ActivityGameType Kind() const = 0;

  const std::shared_ptr<ActivitySchema>& CurrentActivity() const { return m_currentActivity; }

 protected:
  std::shared_ptr<ActivitySchema> m_currentActivity;
};

}  // namespace game
