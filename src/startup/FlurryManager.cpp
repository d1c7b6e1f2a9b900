#include "src/startup/FlurryManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"

namespace game {

engine::Ref<FlurryManager> FlurryManager::s_instance;

void FlurryManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
  m_apiKey = settings::Settings::Current().GetString(kApiKeySetting);
}

void FlurryManager::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

void FlurryManager::Init() {
  services::CrashReportAgent* agent = services::HostedServices::Current().crashAgent.get();
  if (agent == nullptr) {
    engine::Log::Warning("[FlurryManager] no crash-report agent in this run");
    return;
  }
  services::CrashAgentOptions options;
  options.apiKey = m_apiKey;
  options.crashReporting = true;
  options.logging = true;
  options.logLevel = services::CrashAgentOptions::LogLevel::Verbose;
  agent->Start(std::move(options));
}

}  // namespace game
