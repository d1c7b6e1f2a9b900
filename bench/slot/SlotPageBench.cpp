#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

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
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SlotController.h"
#include "src/slot/SlotReels.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/SpinButton.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TopUIPanel.h"

namespace {

// The main screen on the slot page, as the play scene lays it out: the four other pages, the
// slot page from its template, the shared top bar and the tab bar, the balance managers and
// the reward-flight layer.
struct SlotScreen {
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  game::SlotTabPage* page = nullptr;
  game::RewardTweenUI* flights = nullptr;

  SlotScreen() {
    game::PlayerDataController::ResetForTests();
    game::PlayerDataController::SetEnergyCount(40);
    game::PlayerDataController::SetCoinCount(123456789);
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::GameObject& balances = scene.CreateGameObject("Balances");
    balances.AddComponent<game::CoinManager>();
    balances.AddComponent<game::EnergyManager>();
    balances.AddComponent<game::ShieldManager>();
    for (int i = 0; i < 5; ++i) {
      if (i == 3) {
        engine::GameObject& slot =
            engine::Instantiate(game::PageTemplates::Get("UI/Parts/SlotPage"), canvas);
        page = slot.GetComponent<game::SlotTabPage>();
        continue;
      }
      engine::GameObject& other = ui::CreateUiObject(canvas, "Page");
      ui::RectOf(other).Stretch();
      ui::RectOf(other).SetAnchoredPosition({360.0f * static_cast<float>(i - 3), 0.0f});
      other.AddComponent<ui::Image>();
    }
    engine::Instantiate(game::PageTemplates::Get("UI/Parts/TopUIPanel"), canvas);
    engine::Instantiate(game::PageTemplates::Get("UI/Parts/TabBar"), canvas);
    flights = engine::Instantiate(game::PageTemplates::Get("UI/Parts/RewardFlights"), canvas)
                  .GetComponent<game::RewardTweenUI>();
    runtime.StepFrames(1);
    page->Init();
    page->Resume();
    runtime.StepFrames(30);
    // A spin in progress: the page locked, the tab bar sliding out, the countdown running,
    // and the reels stepping while the reply is awaited.
    page->_slotController->CheckIsSpiningAction(true);
    StartReels();
  }

  void StartReels() {
    game::SlotReels* reels = page->_slotController->_slotReels.Get();
    if (reels == nullptr)
      return;
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels->RowOf(i);
      row.SpinSpeed = reels->m_moveSpeed;
      reels->StartRow(row);
    }
  }

  void FlyCoins() {
    game::RewardData data;
    data.EndTransform = &ui::RectOf(page->CoinsImage()->GetGameObject());
    data.ObjectIndex = game::ItemObjectIndex::Coin;
    flights->Show(std::move(data));
  }
};

// One frame of the slot page during a spin: the three reels stepping, a coin flight to the
// page's counter, the coin count and pulse it starts, the energy bar and the countdown. Target
// under 1 ms. Counted: the live tweens after each frame, the reels' and the flight's.
void BM_SlotPageFrameDuringASpin(benchmark::State& state) {
  SlotScreen screen;
  int frame = 0;
  size_t tweens = 0;
  size_t mostTweens = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!screen.flights->IsPlaying())
      screen.FlyCoins();
    if (++frame % 50 == 0)
      game::CoinManager::Instance()->Get(1000);
    state.ResumeTiming();
    screen.runtime.StepFrames(1);
    state.PauseTiming();
    const size_t live = screen.tweens.ActiveCount();
    tweens += live;
    mostTweens = std::max(mostTweens, live);
    state.ResumeTiming();
  }
  state.counters["tweens_per_frame"] = frame > 0 ? static_cast<double>(tweens) / frame : 0.0;
  state.counters["most_tweens_in_a_frame"] = static_cast<double>(mostTweens);
}
BENCHMARK(BM_SlotPageFrameDuringASpin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
