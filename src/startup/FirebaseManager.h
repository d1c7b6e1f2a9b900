#pragma once

#include <string>
#include <utility>
#include <vector>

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

  // One analytics event as it was handed over: its name and its text parameters in order.
  struct LoggedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const LoggedEvent&) const = default;
  };

  // Fire-and-forget analytics. Until the analytics service exists the events are only
  // recorded, in order, for the callers' tests.
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameterName,
                       const std::string& value);
  // Nothing unless both lists have the same, non-zero length.
  static void LogEvent(const std::string& name, const std::vector<std::string>& parameterNames,
                       const std::vector<std::string>& values);
  static const std::vector<LoggedEvent>& RecordedEvents() { return s_recordedEvents; }
  static void ClearRecordedEvents() { s_recordedEvents.clear(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<FirebaseManager> s_instance;
  static std::vector<LoggedEvent> s_recordedEvents;
  bool m_isDevelopEnv = false;
};

}  // namespace game
