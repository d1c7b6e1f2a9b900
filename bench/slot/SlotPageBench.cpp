#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/services/HostedServices.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameTime.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/ActivityEntranceButton.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SideBars.h"
#include "src/slot/SlotController.h"
#include "src/slot/SlotReels.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/TabPageController.h"
#include "src/startup/GameScenes.h"
#include "src/startup/LoadTableTask.h"
#include "src/tutorial/TutorialType.h"
#include "tests/screens/ShippedContent.h"
#include "tests/support/InitScene.h"

// The busiest screen of the game: the play scene as the game builds it, from its templates,
// with the shipped pictures, language file and tables, on the slot page in the middle of a
// spin: the three reels stepping while the reply is awaited, the page locked and the tab bar
// slid out, a coin flight in the air to the page's counter with an energy flight queued
// behind it, the counters counting up, the spin countdown running, and the slot page's side
// bars holding a wheel and a scratch-card entrance, both new and pulsing. Measured headless
// (the UI records its frame, as `--headless` runs do) and through the software renderer (the
// frame drawn into the window's surface with the game's fonts). Target for the headless
// frame: 1 ms.
namespace {

class BusiestScreen {
 public:
  explicit BusiestScreen(bool draw) {
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    services::HostedServices::SetCurrent(
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread()));
    m_catalogue = std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions());
    assets::AssetCatalogue::SetCurrent(m_catalogue);
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    runtime.SetFrameMs(1000.0 / 60.0);
    if (draw)
      AttachRenderer();
    BuildInit();
    if (!LoadContent())
      return;
    BuildGame();
  }

  ~BusiestScreen() {
    ui.SetRenderer(nullptr);
    assets::AssetCatalogue::SetCurrent(nullptr);
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
    services::HostedServices::Reset();
  }

  const std::string& Error() const { return m_error; }

  // One frame; a new flight starts when the last one has landed, so one is always in the air.
  void Frame() {
    if (!m_flights->IsPlaying())
      Fly();
    runtime.StepFrames(1);
  }

  size_t LiveTweens() const { return tweens.ActiveCount(); }
  size_t DrawCommands() const { return ui.GetDrawList().Size(); }

  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};

 private:
  void AttachRenderer() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    m_renderer = render::SdlRenderer::Create({}, m_error);
    if (!m_renderer)
      return;
    ui.SetRenderer(m_renderer.get());
    ui.SetTextMeasurer(m_renderer->CreateMeasurer());
  }

  void BuildInit() {
    testing_scenes::BuildInitScene(runtime,
                                   [](engine::Scene& init) { screens::AddShippedLanguages(init); });
  }

  // The catalogue and the tables the loading screen would have loaded.
  bool LoadContent() {
    auto ready = m_catalogue->InitializeAsync();
    if (!runtime.RunUntil([&] { return ready->IsDone(); })) {
      m_error = "the shipped catalogue did not load";
      return false;
    }
    game::DataTableModule* tables = game::GameCore::DataTable();
    game::LoadTableTask::LoadGameTables(*tables);
    if (!runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }) ||
        !tables->hasAllTablesLoaded()) {
      m_error = "the shipped tables did not load";
      return false;
    }
    return true;
  }

  // A player of some weeks in the first of five cities (no starter offer any more), energy
  // below the cap, a large balance.
  static void SetUpPlayer() {
    game::GameUtility::SetSystemParams({{1, 1}, {2, 1}, {3, 1}, {4, 5}});
    game::PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(game::TutorialType::Completed));
    game::PlayerDataController::SetName("Sakura Tanaka-Brightwater");
    game::PlayerDataController::SetNowLevel(1);
    game::PlayerDataController::SetAccountCreateTime(game::GameCore::Time()->Now() -
                                                     30LL * 24 * 3600 * 1000);
    game::PlayerDataController::SetCoinCount(987654321);
    game::PlayerDataController::SetShieldCount(2);
    game::PlayerDataController::SetEnergyCount(37);
    game::PlayerDataController::SetLastEnergyTime(game::GameCore::Time()->Now() - 52 * 1000);
    auto lands = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i)
      lands->emplace_back(i, false, i + 1, i % 4);
    game::PlayerDataController::SetLandDatas(lands);
  }

  void BuildGame() {
    SetUpPlayer();
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    game::GameScenes::BuildGame(scene);
    game::UIController* controller = game::UIController::Instance();
    if (controller == nullptr || controller->TabPage() == nullptr) {
      m_error = "the play scene has no UI controller or tabs";
      return;
    }
    runtime.StepFrames(2);  // the scene starts: the tabs and their pages initialise
    if (!runtime.RunUntil([&] { return !controller->IsLoading(); })) {
      m_error = "the play scene did not finish loading";
      return;
    }
    game::TabPageController& tabs = *controller->TabPage();
    tabs.SwitchToTabPage(game::TabPageController::kSlotTab);
    runtime.Step(1000);  // the slide and the page's show play through
    m_page = dynamic_cast<game::SlotTabPage*>(
        tabs.GetSpecificTabPage(game::TabPageController::kSlotTab));
    m_flights = controller->_rewardTweenUI.Get();
    if (m_page == nullptr || m_flights == nullptr ||
        m_page->_activityRouletteList.Get() == nullptr) {
      m_error = "the play scene has no slot page, side bars or reward flights";
      return;
    }
    AddEntrances(*m_page->_activityRouletteList.Get());
    runtime.Step(500);
    StartSpin();
  }

  // A wheel and a scratch-card event on, neither opened yet.
  void AddEntrances(game::SideBars& bars) {
    struct Event {
      engine::Prefab* prefab;
      const char* icon;
    };
    int32_t id = 9001;
    for (const Event& kind :
         {Event{&bars._rouletteEntranceTemplate, "event_wheel_entry"},
          Event{&bars._scratchLotteryEntranceTemplate, "event_scratch_entry"}}) {
      engine::GameObject& made = engine::Instantiate(*kind.prefab, *bars._container.Get());
      if (auto* entrance = made.GetComponent<game::ActivityEntranceButton>()) {
        auto event = std::make_shared<game::ActivitySchema>();
        event->id = id++;
        event->entryIcon = kind.icon;
        event->endAt = game::GameCore::Time()->Now() + 3 * 24 * 3600 * 1000LL;
        event->rewardEndAt = event->endAt + 24 * 3600 * 1000LL;
        entrance->SetActivity(event);
      }
    }
  }

  // The page locked, the tab bar sliding out, the countdown running and the reels stepping
  // while the reply is awaited.
  void StartSpin() {
    game::SlotController* slot = m_page->_slotController.Get();
    game::SlotReels* reels = slot ? slot->_slotReels.Get() : nullptr;
    if (reels == nullptr) {
      m_error = "the slot page has no reels";
      return;
    }
    game::EnergyManager::Instance()->Cost(1);
    slot->IsSpining = true;
    if (slot->CheckIsSpiningAction)
      slot->CheckIsSpiningAction(true);
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels->RowOf(i);
      row.SpinSpeed = reels->m_moveSpeed;
      reels->StartRow(row);
    }
  }

  // Coins to the page's counter, which counts up when they land, and spins queued behind.
  void Fly() {
    game::RewardData coins;
    coins.EndTransform = &ui::RectOf(m_page->CoinsImage()->GetGameObject());
    coins.ObjectIndex = game::ItemObjectIndex::Coin;
    coins.ActionOnReachedDestination = [] { game::CoinManager::Instance()->Get(125000); };
    m_flights->Show(std::move(coins));
    game::RewardData spins;
    spins.EndTransform = &ui::RectOf(m_page->EnergyImage()->GetGameObject());
    spins.ActionOnReachedDestination = [] { game::EnergyManager::Instance()->Get(5); };
    m_flights->Show(std::move(spins));
  }

  std::shared_ptr<assets::AssetCatalogue> m_catalogue;
  std::unique_ptr<render::SdlRenderer> m_renderer;
  game::SlotTabPage* m_page = nullptr;
  game::RewardTweenUI* m_flights = nullptr;
  std::string m_error;
};

void RunFrames(benchmark::State& state, bool draw) {
  BusiestScreen screen(draw);
  if (!screen.Error().empty()) {
    state.SkipWithError(screen.Error().c_str());
    return;
  }
  double tweens = 0;
  size_t mostTweens = 0;
  for (auto _ : state) {
    screen.Frame();
    state.PauseTiming();
    const size_t live = screen.LiveTweens();
    tweens += static_cast<double>(live);
    mostTweens = std::max(mostTweens, live);
    state.ResumeTiming();
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["tweens_per_frame"] = frames > 0 ? tweens / frames : 0.0;
  state.counters["most_tweens_in_a_frame"] = static_cast<double>(mostTweens);
  state.counters["draw_commands"] = static_cast<double>(screen.DrawCommands());
}

void BM_BusiestScreenFrameHeadless(benchmark::State& state) {
  RunFrames(state, false);
}
BENCHMARK(BM_BusiestScreenFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_BusiestScreenFrameSoftwareRenderer(benchmark::State& state) {
  RunFrames(state, true);
}
BENCHMARK(BM_BusiestScreenFrameSoftwareRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
