#include "src/startup/FirebaseManager.h"

#include "platform/engine/GameObject.h"
#include "platform/settings/Settings.h"

namespace game {

engine::Ref<FirebaseManager> FirebaseManager::s_instance;
std::vector<FirebaseManager::LoggedEvent> FirebaseManager::s_recordedEvents;

void FirebaseManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
  m_isDevelopEnv = settings::Settings::Current().GetBool("developer.isDevelopEnv", false);
}

void FirebaseManager::OnDestroy() {
  if (s_instance.SameAs(this))  // identity: a destroyed object reads absent
    s_instance.Reset();
}

void FirebaseManager::LogEvent(const std::string& name) {
  s_recordedEvents.push_back({name, {}});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& value) {
  s_recordedEvents.push_back({name, {{parameterName, value}}});
}

void FirebaseManager::LogEvent(const std::string& name,
                               const std::vector<std::string>& parameterNames,
                               const std::vector<std::string>& values) {
  if (parameterNames.empty() || parameterNames.size() != values.size())
    return;
  LoggedEvent event{name, {}};
  for (size_t i = 0; i < parameterNames.size(); ++i)
    event.parameters.emplace_back(parameterNames[i], values[i]);
  s_recordedEvents.push_back(std::move(event));
}

}  // namespace game
