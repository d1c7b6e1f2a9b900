#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"

namespace game {

// The "Init" scene's second analytics and crash-report agent: it is only started; the game
// sends it nothing.
class FlurryManager : public engine::Component {
 public:
  // The setting holding the agent's API key.
  static constexpr const char* kApiKeySetting = "analytics.flurryApiKey";

  // The one live instance (the first created wins), or nullptr.
  static FlurryManager* Instance() { return s_instance.Get(); }

  // Read from the settings when the object is created.
  const std::string& FLURRY_API_KEY() const { return m_apiKey; }

  // Starts the agent with crash reporting and its most verbose logging.
  void Init();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::FirstInstance<FlurryManager> s_instance;
  std::string m_apiKey;
};

}  // namespace game
