/*
 * Reads the API key when the component awakes and hands it, with fixed crash-reporting and logging
 * options, to the run's crash agent in Init. Awake has to run first, because Init passes on
 * whatever m_apiKey holds at that moment.
 */
#include "src/startup/FlurryManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"

namespace game {

engine::FirstInstance<FlurryManager> FlurryManager::s_instance;

void FlurryManager::Awake() {
  // A later instance returns before reading the setting, so only the claiming one loads the key.
  if (!s_instance.Claim(*this))
    return;
  m_apiKey = settings::Settings::Current().GetString(kApiKeySetting);
}

void FlurryManager::OnDestroy() {
  s_instance.Release(*this);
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
