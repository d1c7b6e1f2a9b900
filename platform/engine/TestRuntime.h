#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"

namespace engine {

// The engine on a manual clock, for tests: time moves only through Step,
// StepFrames and RunUntil, each frame lasting FrameMs (10 ms unless changed).
class TestRuntime {
 public:
  explicit TestRuntime(uint32_t randomSeed = 12345);
  ~TestRuntime();

  Engine& GetEngine() { return *m_engine; }
  ManualClock& GetClock() { return *m_clock; }
  FakeDevice& GetDevice() { return *m_device; }
  Time& GetTime() { return m_engine->GetTime(); }

  double FrameMs() const { return m_frameMs; }
  void SetFrameMs(double ms) { m_frameMs = ms > 0.0 ? ms : 10.0; }

  // One frame of the given length.
  void Frame(double ms);
  // Frames of FrameMs until `ms` have passed (the last one shorter if needed).
  void Step(double ms);
  void StepFrames(int count);
  // Frames until the predicate holds (tested before each frame) or `limitMs` have passed;
  // returns whether it held.
  bool RunUntil(const std::function<bool()>& predicate, double limitMs = 10000.0);

 private:
  std::shared_ptr<ManualClock> m_clock;
  std::shared_ptr<FakeDevice> m_device;
  std::unique_ptr<Engine> m_engine;
  double m_frameMs = 10.0;
};

}  // namespace engine
