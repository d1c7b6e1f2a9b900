#include "src/framework/AudioModule.h"

#include "platform/engine/Log.h"
#include "src/framework/GameFramework.h"

namespace game {

AudioModule::AudioModule() : m_audioComponent(GameFramework::GetComponent<AudioComponent>()) {
  // The module never looks again, so a missing component means a silent run.
  if (!m_audioComponent)
    engine::Log::Error("AudioModule: no AudioComponent is registered; the game has no sound");
}

AudioModule::~AudioModule() = default;

}  // namespace game
