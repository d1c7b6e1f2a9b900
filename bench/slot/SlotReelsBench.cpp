#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/slot/SlotReels.h"

namespace {

// The slot's three reels from their template, stepping at 60 frames a second while the spin
// waits for its reply, so they never stop.
struct SpinningReels {
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  game::SlotReels* reels = nullptr;

  SpinningReels() {
    runtime.SetFrameMs(1000.0 / 60.0);
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    reels = engine::Instantiate(game::PageTemplates::Get("UI/Parts/SlotReels"), canvas)
                .GetComponent<game::SlotReels>();
    reels->Init();
    reels->IsReceiveSlotResult = [] { return false; };
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels->RowOf(i);
      row.SpinSpeed = reels->m_moveSpeed;
      row.EndResult = "Coin";
      reels->StartRow(row);
    }
    runtime.StepFrames(2);
  }
};

// One frame of three stepping reels, with the live tweens counted after each frame: every
// step moves each symbol and scales the two at the centre, so a reel of N symbols holds at
// most N + 2 tweens.
void BM_SlotReelsFrameWhileStepping(benchmark::State& state) {
  SpinningReels spinning;
  size_t tweensSeen = 0;
  size_t mostTweens = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    spinning.runtime.StepFrames(1);
    const size_t live = spinning.tweens.ActiveCount();
    tweensSeen += live;
    mostTweens = std::max(mostTweens, live);
    ++frames;
  }
  state.counters["tweens_per_frame"] =
      frames > 0 ? static_cast<double>(tweensSeen) / static_cast<double>(frames) : 0.0;
  state.counters["most_tweens_in_a_frame"] = static_cast<double>(mostTweens);
  state.counters["slots_per_reel"] = static_cast<double>(spinning.reels->SlotCount());
}
BENCHMARK(BM_SlotReelsFrameWhileStepping)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
