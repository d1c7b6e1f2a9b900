/*
 * Runs an engine on a manual clock and a fake device, with Step, StepFrames and RunUntil all
 * advancing time through Frame.
 */
#include "platform/engine/TestRuntime.h"

#include <algorithm>

namespace engine {

TestRuntime::TestRuntime(uint32_t randomSeed)
    : m_clock(std::make_shared<ManualClock>()), m_device(std::make_shared<FakeDevice>()) {
  Engine::Options options;
  options.clock = m_clock;
  options.device = m_device;
  options.randomSeed = randomSeed;
  m_engine = std::make_unique<Engine>(options);
}

TestRuntime::~TestRuntime() = default;

void TestRuntime::Frame(double ms) {
  m_clock->Advance(ms);
  m_engine->RunFrame(ms);
}

void TestRuntime::Step(double ms) {
  double left = ms;
  // The tolerance keeps a rounding remainder from adding a frame; 25 ms at 10 ms a frame runs 10,
  // 10 and 5.
  while (left > 1e-9) {
    const double frame = std::min(m_frameMs, left);
    Frame(frame);
    left -= frame;
  }
}

void TestRuntime::StepFrames(int count) {
  for (int i = 0; i < count; ++i)
    Frame(m_frameMs);
}

bool TestRuntime::RunUntil(const std::function<bool()>& predicate, double limitMs) {
  double elapsed = 0.0;
  while (!predicate()) {
    // Whole frames may overshoot the limit: 25 ms at 10 ms a frame runs three.
    if (elapsed >= limitMs)
      return false;
    Frame(m_frameMs);
    elapsed += m_frameMs;
  }
  return true;
}

}  // namespace engine
