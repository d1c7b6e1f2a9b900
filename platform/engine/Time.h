#pragma once

#include <cstdint>

namespace engine {

// Frame time as game code sees it. Game time is scaled by the time scale (0 pauses
// it and every game-time delay); unscaled time always runs.
class Time {
 public:
  double GameMs() const { return m_gameMs; }
  double GameSeconds() const { return m_gameMs / 1000.0; }
  double UnscaledMs() const { return m_unscaledMs; }
  double UnscaledSeconds() const { return m_unscaledMs / 1000.0; }
  float DeltaTime() const { return m_deltaSeconds; }
  float UnscaledDeltaTime() const { return m_unscaledDeltaSeconds; }
  float TimeScale() const { return m_timeScale; }
  void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0f : scale; }
  int64_t FrameCount() const { return m_frameCount; }

  float FixedDeltaTime() const { return m_fixedStepSeconds; }
  void SetFixedDeltaTime(float seconds) { m_fixedStepSeconds = seconds > 0.0f ? seconds : 0.02f; }
  // Most game time that FixedUpdate catches up in one frame; the rest is dropped.
  float MaximumDeltaTime() const { return m_maximumDeltaSeconds; }
  void SetMaximumDeltaTime(float seconds) { m_maximumDeltaSeconds = seconds; }

 private:
  friend class Engine;

  void Advance(double realDeltaMs) {
    ++m_frameCount;
    m_unscaledDeltaSeconds = static_cast<float>(realDeltaMs / 1000.0);
    m_unscaledMs += realDeltaMs;
    const double scaledMs = realDeltaMs * static_cast<double>(m_timeScale);
    m_deltaSeconds = static_cast<float>(scaledMs / 1000.0);
    m_gameMs += scaledMs;
  }

  double m_gameMs = 0.0;
  double m_unscaledMs = 0.0;
  float m_deltaSeconds = 0.0f;
  float m_unscaledDeltaSeconds = 0.0f;
  float m_timeScale = 1.0f;
  float m_fixedStepSeconds = 0.02f;
  float m_maximumDeltaSeconds = 1.0f / 3.0f;
  int64_t m_frameCount = 0;
};

}  // namespace engine
