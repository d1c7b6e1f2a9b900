#pragma once

#include "platform/engine/Ref.h"
#include "src/framework/AudioComponent.h"

namespace game {

// Sound effects and music. Looks up its scene component once, when it is built.
class AudioModule {
 public:
  AudioModule();
  ~AudioModule();
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  AudioComponent* Component() const { return m_audioComponent.Get(); }

 private:
  engine::Ref<AudioComponent> m_audioComponent;
};

}  // namespace game
