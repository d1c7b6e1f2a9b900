/*
 * Sets up a slot machine that can be tapped, answered by a fake server and watched until it rests.
 * The constructor resets the process-wide game state, installs an asset catalogue of its own and a
 * network factory, and then builds the Init scene. A test calls BuildGame next, which adds the
 * play scene on top of that state and hooks up the logs. From there the test steps frames through
 * the runtime, sends replies through the fake transport and reads the coin, energy and stop logs.
 * The destructor takes the global settings back out so that they do not leak into the next test.
 */
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"
#include "src/city/City_table.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/SlotController.h"
#include "src/slot/SlotReels.h"
#include "src/slot/SpinButton.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/support/InitScene.h"

namespace slotspin {

// "Init" with GameCore (its network module on a fake transport, the city table loaded) and
// the dialog layer; "Game" with the balance managers, the hand-off manager, the slot machine
// from its template and a spin button under it, set up as the slot page sets them up.
class SlotSpinFixture : public ::testing::Test {
 protected:
  static constexpr const char* kButtonPath = "Main/SpinButton";
  static constexpr const char* kAlertConfirmPath = "Canvas/PopupGroup/AlertPopup/Box/ConfirmButton";
  static constexpr const char* kServer = "https://game.test";

  // The order matters. The statics are cleared first, and the catalogue and the network factory
  // are in place before BuildInitScene creates GameCore, which takes its network module from that
  // factory. The city table is requested last because it is loaded through GameCore.
  SlotSpinFixture() {
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    game::FirebaseManager::ClearRecordedEvents();
    game::AlertPopup::ClearPending();
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {4, 10}});
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    // A fixed seed makes the engine's random draws repeat from run to run.
    runtime.GetEngine().GetRandom().Seed(21);
    // The hook holds its own copy of the shared pointer, so it does not depend on the lifetime of
    // the fixture's member. Replies travel with the frames, which is why tests step the runtime
    // after calling Reply.
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = fake] { wire->Pump(); });
    UseCityTable();
    game::GameCore::SetNetworkFactoryForTests([wire = fake] {
      game::NetworkModule::Options options;
      options.transport = wire;
      options.servers = {{"", kServer, "AAAA01"}};
      auto module = std::make_unique<game::NetworkModule>(std::move(options));
      module->SetTokenProvider([] { return std::string("token-1"); });
      return module;
    });
    testing_scenes::BuildInitScene(runtime);
    game::GameCore::DataTable()->LoadDataTable<game::City_table>("city_table");
    // The load is spread over frames. Without this wait a spin could ask for a payout before the
    // table's rows are there.
    runtime.RunUntil([] { return game::GameCore::DataTable()->CurrentLoadProgress() >= 1.0f; });
  }

  // The body runs before the members are destroyed, so the runtime and its objects still exist
  // while the statics are reset. The earlier catalogue is made current again before the files
  // behind the temporary one are deleted.
  ~SlotSpinFixture() override {
    game::AlertPopup::ClearPending();
    game::GameCore::SetNetworkFactoryForTests({});
    game::GameUtility::SetSystemParams({});
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
    assets::AssetCatalogue::SetCurrent(previousCatalogue);
    std::filesystem::remove_all(contentRoot);
  }

  // The play scene's parts; balances as the sign-in left them.
  void BuildGame(int32_t energy, int64_t coins, int32_t level = 1) {
    game::PlayerDataController::SetEnergyCount(energy);
    game::PlayerDataController::SetCoinCount(coins);
    game::PlayerDataController::SetNowLevel(level);
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    root = &scene.CreateGameObject("Main");
    // The tree stays inactive while it is put together and is switched on after the button has
    // been linked to the slot, so activation finds the parts connected.
    root->SetActive(false);
    ui::RectOf(*root);
    root->AddComponent<ui::Canvas>();
    tutorial = &root->AddComponent<game::TutorialManager>();
    engine::GameObject& balances = root->CreateChild("Balances");
    coinManager = &balances.AddComponent<game::CoinManager>();
    energyManager = &balances.AddComponent<game::EnergyManager>();
    shieldManager = &balances.AddComponent<game::ShieldManager>();
    friendCity = &root->CreateChild("FriendCity").AddComponent<game::FriendCityManager>();

    engine::GameObject& machine =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/SlotMachine"), *root);
    slot = machine.GetComponent<game::SlotController>();
    engine::GameObject& buttonObject = ui::CreateUiObject(*root, "SpinButton");
    ui::RectTransform& rect = ui::RectOf(buttonObject);
    rect.SetSizeDelta({200.0f, 64.0f});
    rect.SetAnchoredPosition({0.0f, -220.0f});
    buttonObject.AddComponent<ui::Image>();
    button = &buttonObject.AddComponent<game::SpinButton>();
    slot->SpinButton = button;
    root->SetActive(true);
    runtime.StepFrames(1);
    slot->Init();
    slot->_isActive = true;
    slot->Resuem();
    // The observers are added last. The starting balances set above therefore leave no entries,
    // and the logs begin empty for the test.
    coinManager->Observe([this](int64_t, int64_t now) { coinLog.push_back(now); });
    energyManager->Observe([this](int32_t, int32_t now) { energyLog.push_back(now); });
    // Every stop as the reels report it to the spin cycle.
    auto stopped = Reels().OnRowStopped;
    Reels().OnRowStopped = [this, stopped](game::RowData& row) {
      stopLog.push_back({row.RowIndex, Centre(row.RowIndex), GameMs()});
      stopped(row);
    };
  }

  // Rows count from 1, and atMs is absolute game time, not time since the tap or the reply.
  // StopsSince does the subtraction.
  struct Stop {
    int32_t row;
    std::string symbol;
    double atMs;
  };

  double GameMs() { return runtime.GetEngine().GetTime().GameMs(); }

  // The distinct centre rows seen at the frames of the next `ms`.
  size_t DistinctCentresOver(double ms) {
    std::set<std::vector<std::string>> seen{Centres()};
    const double end = GameMs() + ms;
    while (GameMs() < end) {
      runtime.StepFrames(1);
      seen.insert(Centres());
    }
    return seen.size();
  }

  game::SlotReels& Reels() const { return *slot->_slotReels.Get(); }
  std::string Centre(int32_t row) const { return Reels().CenterSymbol(*Reels().RowOf(row)); }
  std::vector<std::string> Centres() const { return {Centre(1), Centre(2), Centre(3)}; }

  // The route after "/api/v1" of the request at `index`.
  std::string Route(size_t index) const {
    const std::string& url = fake->Request(index).url;
    const std::string prefix = std::string(kServer) + "/api/v1";
    // Searching from position 0 makes rfind a test for "starts with". The server address followed
    // by "/api/v1/spin" gives "/spin"; a URL without the prefix comes back whole, so a failed
    // comparison shows it in full.
    return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
  }

  static std::string Player(int64_t coins, int32_t energy, int32_t shields) {
    // The fixed energyTime is what a test can look for in LastEnergyTime to see that this record
    // was applied.
    return R"({"name":"Player","iconName":"pop_portrait_01","coinCount":)" + std::to_string(coins) +
           R"(,"energyCount":)" + std::to_string(energy) +
           R"(,"energyTime":1700000000000,"shieldCount":)" + std::to_string(shields) +
           R"(,"starCount":0,"_id":"uid-1","facebookId":0})";
  }
  static std::string SpinReply(int32_t spinId, const std::string& player) {
    // The player text goes in unquoted, so it has to be a complete JSON object, such as the one
    // Player returns. CoinAmmount stays 0, so coins credited during the show have another source
    // than this field.
    return R"({"spinResult":{"spinId":)" + std::to_string(spinId) +
           R"(,"CoinAmmount":0},"player":)" + player + "}";
  }

  // Frames until the slot rests again, at most `limitMs`.
  bool RunUntilRest(double limitMs = 20000.0) {
    return runtime.RunUntil([this] { return !slot->IsSpining; }, limitMs);
  }

  bool AlertShown() const {
    game::UIModule* ui = game::GameCore::UI();
    // The count is checked before the top page is asked for, so the question is put only when a
    // page is open.
    return ui && ui->OpenUICount() > 0 && ui->CurrentTopUI() == game::UIPageType::AlertPopup;
  }

  // Declared first because the UI system, the tweens and the input below are built on its engine.
  // Members are destroyed in reverse order, so the runtime outlives them.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  // These pointers are null until BuildGame fills them. They point at objects of the scene and own
  // nothing.
  engine::GameObject* root = nullptr;
  game::TutorialManager* tutorial = nullptr;
  game::CoinManager* coinManager = nullptr;
  game::EnergyManager* energyManager = nullptr;
  game::ShieldManager* shieldManager = nullptr;
  game::FriendCityManager* friendCity = nullptr;
  game::SlotController* slot = nullptr;
  game::SpinButton* button = nullptr;
  std::vector<int64_t> coinLog;    // the coin balance after every change notice
  std::vector<int32_t> energyLog;  // the energy after every change notice
  std::vector<Stop> stopLog;

 private:
  void UseCityTable() {
    namespace fs = std::filesystem;
    // The process id keeps parallel test processes apart, and the address of the fixture keeps
    // apart fixtures that are alive together in one process.
    contentRoot = fs::temp_directory_path() / ("slot-spin-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(contentRoot / "tables");
    fs::copy_file(fs::path(QM_CONTENT_DIR) / "tables" / "city_table.csv",
                  contentRoot / "tables" / "city_table.csv", fs::copy_options::overwrite_existing);
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before the catalogue opens it.
    std::ofstream(contentRoot / "catalogue.json")
        << R"({"entries": {"city_table": {"type": "table", "file": "tables/city_table.csv"}}})";
    assets::AssetCatalogue::Options options;
    options.contentRoot = contentRoot.string();
    auto catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    // Kept before it is replaced, because the destructor needs it to restore the earlier state.
    previousCatalogue = assets::AssetCatalogue::Current();
    assets::AssetCatalogue::SetCurrent(catalogue);
  }

  std::filesystem::path contentRoot;
  std::shared_ptr<assets::AssetCatalogue> previousCatalogue;
};

}  // namespace slotspin
