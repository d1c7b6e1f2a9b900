#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateLibrary.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/PageTemplates.h"

namespace {

// The shipped template with the most nodes: a page must open within a frame.
std::string LargestTemplate(const ui::TemplateLibrary& library) {
  std::string largest;
  size_t nodes = 0;
  for (const std::string& name : library.Names()) {
    if (library.Find(name)->nodes.size() > nodes) {
      nodes = library.Find(name)->nodes.size();
      largest = name;
    }
  }
  return largest;
}

// Instantiating the largest template, Awakes included: target under 0.5 ms.
void BM_InstantiateLargestTemplate(benchmark::State& state) {
  engine::TestRuntime runtime;
  ui::UiSystem ui(runtime.GetEngine());
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
  engine::GameObject& canvas = scene.CreateGameObject("Canvas");
  ui::RectOf(canvas);
  canvas.AddComponent<ui::Canvas>();
  const ui::TemplateLibrary& library = game::PageTemplates::Library();
  const std::string name = LargestTemplate(library);
  const engine::Prefab prefab = *library.GetPrefab(name);
  state.SetLabel(name + ", " + std::to_string(library.Find(name)->nodes.size()) + " nodes");
  int made = 0;
  for (auto _ : state) {
    engine::GameObject& page = engine::Instantiate(prefab, canvas);
    benchmark::DoNotOptimize(&page);
    state.PauseTiming();
    engine::Destroy(&page);
    if (++made % 64 == 0)
      runtime.StepFrames(1);  // reap the destroyed copies
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateLargestTemplate)->Unit(benchmark::kMicrosecond);

// Reading and linking every shipped template, as the game does once at start.
void BM_LoadEveryTemplate(benchmark::State& state) {
  game::PageTemplates::Library();  // the game's kinds declared
  for (auto _ : state) {
    ui::TemplateLibrary library;
    benchmark::DoNotOptimize(
        library.LoadDirectory(game::PageTemplates::ContentRoot() + "/templates"));
  }
}
BENCHMARK(BM_LoadEveryTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
