/*
 * Times single frames of a simulated main screen while reward icons fly towards the coin counter.
 * Each benchmark builds its own screen, whose constructor creates the scene, wires the flight
 * layer and steps two frames before any timing starts. In the loop, new flights are requested with
 * the timer paused and only when none is playing, then exactly one frame is stepped with the timer
 * running. The two cases differ in load: one large flight, or ten small ones requested together.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/slot/FlyRewardPool.h"
#include "src/slot/FlyingRewards.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SideBars.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TopUIPanel.h"

namespace {

void BuildFlying(engine::GameObject& object) {
  ui::RectOf(object).SetSizeDelta({32.0f, 32.0f});
  auto& rewards = object.AddComponent<game::FlyingRewards>();
  rewards.m_icon = &ui::CreateUiObject(object, "Icon").AddComponent<ui::Image>();
  rewards.m_objects.push_back({&ui::CreateUiObject(object, "Coin3D")});
}

// The main screen as the play scene lays it out: five full pages, the top bar and the tab
// bar from their templates, a side bar, and the reward-flight layer.
struct MainScreen {
  // Declared first because the UI system and tween manager are built from its engine; reverse
  // destruction order also makes them go before it.
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  game::RewardTweenUI* flights = nullptr;
  game::TopUIPanel* top = nullptr;

  MainScreen() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& page = ui::CreateUiObject(canvas, "Page");
      ui::RectOf(page).Stretch();
      // Pages sit side by side, 360 units apart, with the middle one centred: i = 0 gives -720, i
      // = 2 gives 0 and i = 4 gives 720.
      ui::RectOf(page).SetAnchoredPosition({360.0f * static_cast<float>(i - 2), 0.0f});
      page.AddComponent<ui::Image>();
    }
    top = engine::Instantiate(game::PageTemplates::Get("UI/Parts/TopUIPanel"), canvas)
              .GetComponent<game::TopUIPanel>();
    engine::Instantiate(game::PageTemplates::Get("UI/Parts/TabBar"), canvas);
    engine::GameObject& side = ui::CreateUiObject(canvas, "SideBars");
    side.AddComponent<game::SideBars>()._container = &side;
    engine::GameObject& layer = ui::CreateUiObject(canvas, "Flights");
    layer.SetActive(false);
    auto& pool = layer.AddComponent<game::FlyRewardPool>();
    engine::GameObject& first = ui::CreateUiObject(layer, "Flying");
    BuildFlying(first);
    pool.m_template = first.GetComponent<game::FlyingRewards>();
    pool.m_templateParent = &layer;
    // Uses the same builder as the first object, so copies get the same size, icon and coin child.
    pool.m_templateCopy = engine::Prefab("Flying", BuildFlying);
    flights = &layer.AddComponent<game::RewardTweenUI>();
    flights->m_flyObjectPool = &pool;
    runtime.StepFrames(2);
  }

  void Fly(int objectsPerFlight) {
    // Set on the shared component rather than in the request, so it must be written before Show.
    flights->m_objectCountPerFly = objectsPerFlight;
    game::RewardData data;
    data.EndTransform = &ui::RectOf(top->CoinsImage()->GetGameObject());
    data.ObjectIndex = game::ItemObjectIndex::Coin;
    flights->Show(std::move(data));
  }
};

// One frame while ten flights' objects (50) are in the air at once: target under 1 ms.
void BM_MainScreenFrameWithTenFlightsInTheAir(benchmark::State& state) {
  MainScreen screen;
  for (auto _ : state) {
    state.PauseTiming();
    if (!screen.flights->IsPlaying()) {
      // One request of 50 objects stands in for ten flights of five.
      screen.Fly(50);
      screen.runtime.StepFrames(60);  // into the flight phase
    }
    state.ResumeTiming();
    screen.runtime.StepFrames(1);
  }
}
BENCHMARK(BM_MainScreenFrameWithTenFlightsInTheAir)->Unit(benchmark::kMicrosecond);

// One frame with ten flights queued, one playing: the queue costs nothing per frame.
void BM_MainScreenFrameWithTenFlightsQueued(benchmark::State& state) {
  MainScreen screen;
  for (auto _ : state) {
    state.PauseTiming();
    // Waiting for the whole batch to finish keeps requests from piling up across iterations.
    if (!screen.flights->IsPlaying()) {
      for (int i = 0; i < 10; ++i)
        screen.Fly(5);
    }
    state.ResumeTiming();
    screen.runtime.StepFrames(1);
  }
}
BENCHMARK(BM_MainScreenFrameWithTenFlightsQueued)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
