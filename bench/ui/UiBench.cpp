#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

engine::GameObject& MakeCanvas(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateGameObject("Canvas");
  ui::RectOf(root);
  root.AddComponent<ui::Canvas>();
  return root;
}

// 200 rows of a vertical list, each an image with a horizontal group of four icons and
// five labels: 2,000 nodes, half images, half texts.
void BuildList(engine::GameObject& canvas) {
  engine::GameObject& list = ui::CreateUiObject(canvas, "List");
  ui::RectOf(list).Stretch();
  auto& column = list.AddComponent<ui::VerticalLayoutGroup>();
  column.childControlHeight = column.childControlWidth = true;
  column.childForceExpandHeight = false;
  for (int row = 0; row < 200; ++row) {
    engine::GameObject& line = ui::CreateUiObject(list, "Row" + std::to_string(row));
    line.AddComponent<ui::Image>();
    auto& group = line.AddComponent<ui::HorizontalLayoutGroup>();
    group.spacing = 4;
    group.childControlWidth = true;
    for (int i = 0; i < 9; ++i) {
      engine::GameObject& cell = ui::CreateUiObject(line, "Cell");
      if (i % 2 == 0) {
        cell.AddComponent<ui::Image>();
      } else {
        auto& label = cell.AddComponent<ui::TextLabel>();
        label.text = "Player " + std::to_string(row * 10 + i);
        label.fontSize = 12;
      }
    }
  }
}

// Layout and draw-list building for 2,000 nodes: budget under 1 ms a frame.
void BM_LayoutAndDrawList2000Nodes(benchmark::State& state) {
  engine::TestRuntime runtime;
  ui::UiSystem ui(runtime.GetEngine());
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
  BuildList(MakeCanvas(scene));
  runtime.StepFrames(2);
  for (auto _ : state) {
    ui.RunLayout();
    ui.RunDraw();
  }
  state.counters["commands"] = static_cast<double>(ui.Recorder().Commands().size());
  state.counters["raycastTargets"] = static_cast<double>(ui.Raycaster().TargetCount());
}
BENCHMARK(BM_LayoutAndDrawList2000Nodes)->Unit(benchmark::kMicrosecond);

// 1,000 simultaneous tweens (moves, scales, fades) advanced by one frame: budget under 1 ms.
void BM_ThousandTweens(benchmark::State& state) {
  engine::TestRuntime runtime;
  ui::UiSystem ui(runtime.GetEngine());
  tween::TweenManager tweens(runtime.GetEngine());
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
  engine::GameObject& canvas = MakeCanvas(scene);
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& node = ui::CreateUiObject(canvas, "Node");
    auto& image = node.AddComponent<ui::Image>();
    switch (i % 3) {
      case 0:
        tween::DoAnchorPos(ui::RectOf(node), {100, 50}, 1.0f + i % 7)
            .SetLoops(-1, tween::LoopType::Yoyo);
        break;
      case 1:
        tween::DoScale(ui::RectOf(node), 2.0f, 0.5f + i % 5).SetLoops(-1, tween::LoopType::Restart);
        break;
      default:
        tween::DoFade(image, 0.0f, 0.7f + i % 3).SetLoops(-1, tween::LoopType::Yoyo);
        break;
    }
  }
  runtime.StepFrames(1);
  for (auto _ : state)
    tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_ThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
