/*
 * Times single engine frames over scenes of 10,000 objects, first with all of them updating beside
 * 1,000 waiting tasks, then with a tenth updating. Each benchmark builds its own runtime and scene
 * and steps two frames before the timed loop, which then runs one frame per iteration.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Task.h"
#include "platform/engine/TestRuntime.h"
#include "platform/engine/WaitAwaiter.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0.0f;

 protected:
  void Update() override { angle += 0.5f; }
};

// Placed, never updated: a component without per-frame hooks.
class Marker : public engine::Component {
 public:
  int value = 0;
};

// Loops for good, waiting again after each delay. The delays spread over 100 to 999: index 950
// gives 100 + 50 = 150.
engine::Task<> Waiter(int index) {
  for (;;)
    co_await engine::Delay(100 + index % 900);
}

// One frame of 10,000 updating objects and 1,000 suspended tasks.
void BM_FrameWithTenThousandObjects(benchmark::State& state) {
  engine::TestRuntime runtime;
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
  for (int i = 0; i < 10000; ++i) {
    scene.CreateGameObject("Object").AddComponent<Spinner>();
  }
  // Holds the task objects until the timed loop is over.
  std::vector<engine::Task<>> tasks;
  for (int i = 0; i < 1000; ++i)
    tasks.push_back(Waiter(i));
  runtime.StepFrames(2);
  for (auto _ : state)
    runtime.Frame(16.0);
  state.counters["objects"] = 10000;
  // Asked of the scheduler after the loop, not assumed to be 1,000.
  state.counters["tasks"] = static_cast<double>(runtime.GetEngine().GetScheduler().PendingWaits());
}
BENCHMARK(BM_FrameWithTenThousandObjects)->Unit(benchmark::kMicrosecond);

// One frame of 10,000 objects of which 1,000 update: budget under 0.1 ms, as objects
// without per-frame hooks are never visited.
void BM_FrameWithThousandUpdatingOfTenThousand(benchmark::State& state) {
  engine::TestRuntime runtime;
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject& object = scene.CreateGameObject("Object");
    if (i % 10 == 0)
      object.AddComponent<Spinner>();
    else
      object.AddComponent<Marker>();
  }
  runtime.StepFrames(2);
  for (auto _ : state)
    runtime.Frame(16.0);
  state.counters["objects"] = 10000;
  // Written by hand from the i % 10 test above; change both together.
  state.counters["updating"] = 1000;
}
BENCHMARK(BM_FrameWithThousandUpdatingOfTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
