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
  column.SetChildControlHeight(true);
  column.SetChildControlWidth(true);
  column.SetChildForceExpandHeight(false);
  for (int row = 0; row < 200; ++row) {
    engine::GameObject& line = ui::CreateUiObject(list, "Row" + std::to_string(row));
    line.AddComponent<ui::Image>();
    auto& group = line.AddComponent<ui::HorizontalLayoutGroup>();
    group.SetSpacing(4);
    group.SetChildControlWidth(true);
    for (int i = 0; i < 9; ++i) {
      engine::GameObject& cell = ui::CreateUiObject(line, "Cell");
      if (i % 2 == 0) {
        cell.AddComponent<ui::Image>();
      } else {
        auto& label = cell.AddComponent<ui::TextLabel>();
        label.SetText("Player " + std::to_string(row * 10 + i));
        label.SetFontSize(12);
      }
    }
  }
}

// The 2,000-node list on a canvas, laid out and drawn once.
struct ListScreen {
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  std::vector<ui::TextLabel*> labels;

  ListScreen() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Bench");
    engine::GameObject& canvas = MakeCanvas(scene);
    BuildList(canvas);
    labels = canvas.GetComponentsInChildren<ui::TextLabel>();
    runtime.StepFrames(2);
  }

  void Frame() {
    ui.RunLayout();
    ui.RunDraw();
  }

  void Report(benchmark::State& state) {
    state.counters["commands"] = static_cast<double>(ui.Recorder().Commands().size());
    state.counters["raycastTargets"] = static_cast<double>(ui.Raycaster().TargetCount());
  }
};

// A frame in which nothing changed: budget under 0.05 ms.
void BM_IdleFrame2000Nodes(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state)
    screen.Frame();
  screen.Report(state);
}
BENCHMARK(BM_IdleFrame2000Nodes)->Unit(benchmark::kMicrosecond);

// One label of a laid-out row gets a new text each frame, which its row and the list
// measure: budget under 0.1 ms.
void BM_OneLabelChangingPerFrame2000Nodes(benchmark::State& state) {
  ListScreen screen;
  size_t frame = 0;
  for (auto _ : state) {
    ui::TextLabel& label = *screen.labels[(frame * 7) % screen.labels.size()];
    label.SetText("Score " + std::to_string(frame % 1000));
    ++frame;
    screen.Frame();
  }
  screen.Report(state);
}
BENCHMARK(BM_OneLabelChangingPerFrame2000Nodes)->Unit(benchmark::kMicrosecond);

// The same with every label reading colour tags and the new text holding two nested ones:
// the markup is read once per new text, so the budget stays under 0.1 ms.
void BM_OneRichLabelChangingPerFrame2000Nodes(benchmark::State& state) {
  ListScreen screen;
  for (ui::TextLabel* label : screen.labels)
    label->SetRichText(true);
  screen.Frame();
  size_t frame = 0;
  for (auto _ : state) {
    ui::TextLabel& label = *screen.labels[(frame * 7) % screen.labels.size()];
    label.SetText("<color=#FF6860>Score <color=#F67B10>" + std::to_string(frame % 1000) +
                  "</color></color>");
    ++frame;
    screen.Frame();
  }
  screen.Report(state);
}
BENCHMARK(BM_OneRichLabelChangingPerFrame2000Nodes)->Unit(benchmark::kMicrosecond);

// The screen changes size every frame, so every node is placed and drawn again:
// budget under 0.5 ms.
void BM_FullRelayout2000Nodes(benchmark::State& state) {
  ListScreen screen;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    screen.ui.SetScreenSizeOverride(wide ? ui::Vector2{1080, 1920} : ui::Vector2{720, 1280});
    screen.Frame();
  }
  screen.Report(state);
}
BENCHMARK(BM_FullRelayout2000Nodes)->Unit(benchmark::kMicrosecond);

// Everything forgotten every frame (components found, texts measured, list built from
// nothing): what each frame cost before the passes followed changes.
void BM_RebuildFromNothing2000Nodes(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state) {
    screen.ui.InvalidateAll();
    screen.Frame();
  }
  screen.Report(state);
}
BENCHMARK(BM_RebuildFromNothing2000Nodes)->Unit(benchmark::kMicrosecond);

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
