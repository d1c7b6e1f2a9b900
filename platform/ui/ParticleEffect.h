#pragma once

#include "platform/engine/Component.h"

namespace ui {

// A particle burst or stream as far as game code sees it: play, stop, whether it is
// playing, and its duration. Drawing the particles is the renderer's business.
class ParticleEffect : public engine::Component {
 public:
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool IsPlaying() const { return m_playing; }
  float Time() const { return m_time; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool m_playing = false;
  float m_time = 0.0f;
};

}  // namespace ui
