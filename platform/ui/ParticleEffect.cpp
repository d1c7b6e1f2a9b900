/*
 * Counts the time since Play and ends an effect that does not loop once its duration is reached. A
 * looping one counts on without wrapping.
 */
#include "platform/ui/ParticleEffect.h"

#include "platform/engine/Engine.h"

namespace ui {

void ParticleEffect::Play() {
  m_playing = true;
  // Restarts an effect that is already playing.
  m_time = 0.0f;
}

void ParticleEffect::Stop() {
  m_playing = false;
}

void ParticleEffect::OnEnable() {
  if (playOnAwake)
    Play();
}

void ParticleEffect::OnDisable() {
  m_playing = false;
}

void ParticleEffect::Update() {
  if (!m_playing)
    return;
  m_time += engine::Engine::Current().GetTime().DeltaTime();
  if (!loop && m_time >= duration)
    m_playing = false;
}

}  // namespace ui
