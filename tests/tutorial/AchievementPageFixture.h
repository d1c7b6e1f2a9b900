/*
 * Builds a small running game for each test and offers helpers to drive it by taps, network
 * requests and stepped frames. The constructor loads settings and assets, clears process-wide
 * state, then makes the "Init" scene, signs a player up and makes the "Game" scene; each step uses
 * what the one before left behind. Replies come in real time while animations run on stepped
 * frames, so the helpers wait through RunUntil, which advances both. Tests read the client's state
 * from the page and the alert, and the server's own state through ServerPlayer.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiFind.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/KeyCodeManager.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardItem.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/TabPage.h"
#include "src/slot/TabPageController.h"
#include "src/slot/TopUIPanel.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/AchievementEntrance.h"
#include "src/tutorial/AchievementUI.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ShippedContent.h"
#include "tests/support/InitScene.h"

namespace achievements {

// A main tab that does nothing.
class QuietTabPage : public game::TabPage {
 public:
  void Init() override {}
  void Resume() override {}
  void Pause() override {}
};

// The play scene as far as the achievement page reaches it, against a devserver of a ctest
// fixture: "Init" with GameCore (its network on the devserver's settings), the dialog layer,
// the language file and the back key; "Game" with the UI controller, the five tabs (the slot
// page's top area holds the top bar template), the balance managers and the slot page's
// achievement entrance. Each test signs up a player of its own.
class AchievementPageFixture : public ::testing::Test {
 protected:
  // Joins the object names given in BuildGameScene; renaming any of the four there breaks every
  // tap made through this path.
  static constexpr const char* kEntrancePath = "Main/Tabs/Slot/Entrance";

  AchievementPageFixture() {
    std::string error;
    auto values =
        settings::Settings::FromFile(std::string(QM_CONTENT_DIR) + "/settings.json", error);
    // The devserver's overlay goes on top of the shipped settings, and the result becomes current
    // only when both files have loaded. This comes before any scene exists, because the network
    // made with GameCore is to talk to that server.
    if (values && values->OverlayFile(server.OverlayFile().string(), error))
      settings::Settings::SetCurrent(*values);
    assets::AssetCatalogue::SetCurrent(
        std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions()));
    assets::AssetCatalogue::Current()->InitializeAsync();
    // These are statics that outlive a fixture, so what an earlier test in the same process left
    // is dropped here, before the new GameCore is made.
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    game::FirebaseManager::ClearRecordedEvents();
    game::AlertPopup::ClearPending();
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}});
    // Has to come before BuildGameScene, which fetches the top bar from these templates.
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    // The order is fixed: SignUp calls the network, event and data modules that GameCore has built
    // by the end of the first step, and the "Game" scene is then made for a player who already
    // exists.
    BuildInitScene();
    SignUp();
    BuildGameScene();
  }

  ~AchievementPageFixture() override {
    // The destructor's body runs before any member is destroyed, so the statics are reset while
    // the runtime and the server connection still exist. The catalogue and the settings go last,
    // after the modules that may read them.
    game::AlertPopup::ClearPending();
    game::GameUtility::SetSystemParams({});
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
    assets::AssetCatalogue::SetCurrent(nullptr);
    settings::Settings::SetCurrent(settings::Settings());
  }

  // Frames of 10 ms, with the real clock running too, until `done` or 30 s.
  bool RunUntil(const std::function<bool()>& done) {
    // The 1 ms sleep gives the server real time to answer while each pass moves the game on by 10
    // ms. At most about 30,000 passes fit in the 30 s, or 300 s of game time, so game timers can
    // run well ahead of the wall clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      runtime.StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition met by the very last frame still counts. `done` is thus
    // called again after it has succeeded and has to be free of side effects.
    return done();
  }
  // Long enough for every fade and delayed close to end.
  void Settle() { runtime.Step(1500); }

  game::UIModule& Pages() { return *game::GameCore::UI(); }
  // Null when there is no such page or it has another type. A page found here may be closed, which
  // is why PageOpen also looks at the open stack.
  game::AchievementUI* Page() {
    return dynamic_cast<game::AchievementUI*>(Pages().GetUI(game::UIPageType::AchievementUI));
  }
  // On the open stack (a closed page may stay cached).
  bool IsOpen(game::UIPageType type) {
    const auto open = Pages().OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  bool PageOpen() { return Page() != nullptr && IsOpen(game::UIPageType::AchievementUI); }
  bool AlertOpen() { return IsOpen(game::UIPageType::AlertPopup); }
  bool Loading() { return IsOpen(game::UIPageType::LoadingUI); }
  // The amounts of the reward badges the open alert shows.
  std::vector<std::string> AlertAmounts() {
    // Takes the texts as displayed, so a shortened "100K" would come back as such and not as
    // 100000. Inactive badges and those without a label are left out. An alert has to exist when
    // this is called.
    std::vector<std::string> amounts;
    for (game::RewardItem* item :
         Alert()->GetGameObject().GetComponentsInChildren<game::RewardItem>()) {
      if (item->GetGameObject().ActiveInHierarchy() && item->_itemAmount.Get() != nullptr)
        amounts.push_back(item->_itemAmount->GetText());
    }
    return amounts;
  }
  game::AlertPopup* Alert() {
    return dynamic_cast<game::AlertPopup*>(Pages().GetUI(game::UIPageType::AlertPopup));
  }
  // Taps the shown alert's button and lets its close play out.
  void ConfirmAlert() {
    // ASSERT_ macros return from the function they stand in, which has to be void, so a failure
    // here ends this helper and not the test that called it. Nothing is awaited after the tap:
    // callers run on until the claim has ended.
    ASSERT_TRUE(RunUntil([&] { return AlertOpen(); }));
    runtime.Step(400);  // the opening fade
    ASSERT_TRUE(input.Tap(Alert()->_confirmButton->GetGameObject())) << input.LastError();
  }

  // Taps the entrance and waits for the page with its rows.
  void OpenThroughEntrance() {
    ASSERT_TRUE(input.Tap(kEntrancePath)) << input.LastError();
    // The page alone is not enough: the loading overlay has to be gone as well before rows are
    // read or tapped.
    ASSERT_TRUE(RunUntil([&] { return PageOpen() && !Loading(); }));
    Settle();
  }

  // Waits for the reply of a request made through the game's network module.
  template <typename Request>
  void Await(Request request) {
    // `request` is handed a callback to run when its reply is in. The handlers passed to the
    // network hold that callback by value, since the parameter they copy it from is gone once the
    // request has been sent.
    bool done = false;
    request([&done] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  // One request at a time: the next spin is sent only after the reply to the last, so the server
  // counts them in order.
  void Spin(int times) {
    for (int i = 0; i < times; ++i) {
      Await([](std::function<void()> done) {
        game::GameCore::Network()->RequestSpin(
            [done](std::optional<game::SlotSchema> reply, game::NetworkErrorMessage) {
              // EXPECT and not ASSERT: done() has to run after a refused request too, or the wait
              // would last the full 30 s.
              EXPECT_TRUE(reply.has_value());
              done();
            });
      });
    }
  }
  void Build(int32_t land, int32_t buildingId) {
    Await([=](std::function<void()> done) {
      game::GameCore::Network()->RequestBuild(
          land, 0, buildingId,
          [done](std::optional<game::PlayerSchema> reply, game::NetworkErrorMessage) {
            EXPECT_TRUE(reply.has_value());
            done();
          });
    });
  }
  // Read from the server on each call, past the client's cached balances, so that a test can
  // compare the two.
  nlohmann::json ServerPlayer() { return server.GameAdmin("player", {{"uid", me.uid}}); }

  // Declaration order matters: uiSystem, tweens and input are constructed from the runtime, and
  // input from uiSystem too. Destruction goes the other way round, so the runtime outlives all
  // three.
  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  // These pointers are filled in while the scenes are built, and the fixture deletes none of them.
  game::I18N* language = nullptr;
  engine::GameObject* root = nullptr;
  game::UIController* controller = nullptr;
  game::SlotTabPage* slot = nullptr;
  game::TopUIPanel* top = nullptr;
  game::AchievementEntrance* entrance = nullptr;

 private:
  void BuildInitScene() {
    // The namespace is spelled out because the member function of the same name hides the free
    // one. The hook runs before GameCore is added, so the language is already English when the
    // modules start; the tests compare English texts.
    testing_scenes::BuildInitScene(runtime, [this](engine::Scene& init) {
      language = &screens::AddShippedLanguages(init);
      language->setLanguage(std::string("EN"));
      init.CreateGameObject("Keys").AddComponent<game::KeyCodeManager>(true);
    });
  }

  void SignUp() {
    me = server.SignUpAnonymous();
    // The provider is set before the first request. It holds its own copy of the token, so giving
    // `me` another account later has no effect on requests until a new provider is set.
    game::GameCore::Network()->SetTokenProvider([token = me.idToken] { return token; });
    game::PlayerDataController::SetFirebaseUID(me.uid);
    Await([](std::function<void()> done) {
      game::GameCore::Network()->RequestCreateNewPlayerData(
          [done](std::optional<game::PlayerSchema>, game::NetworkErrorMessage) { done(); });
    });
    bool items = false;
    // Subscribed before the request goes out, so the event cannot arrive unheard.
    game::GameCore::Event()->Subscribe(game::EventType::OnReceiveItems,
                                       game::EventModule::EventHandle::FromFunction(
                                           [&items](const game::EventArgs&) { items = true; }),
                                       true);
    game::GameCore::GameData()->RequestItems(false);
    ASSERT_TRUE(RunUntil([&] { return items; }));
  }

  void BuildGameScene() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    root = &scene.CreateGameObject("Main");
    // Kept inactive while the parts are made and their fields wired, and switched on once the
    // tabs, the bar, the entrance and the balances are all there.
    root->SetActive(false);
    ui::RectOf(*root);
    root->AddComponent<ui::Canvas>();
    root->AddComponent<game::TutorialManager>();
    controller = &root->AddComponent<game::UIController>();

    engine::GameObject& tabsObject = ui::CreateUiObject(*root, "Tabs");
    ui::RectOf(tabsObject).Stretch();
    auto& tabs = tabsObject.AddComponent<game::TabPageController>();
    // Index 3 is "Slot" in kNames; the branch that makes the SlotTabPage and the offset that puts
    // a page at x = 0 use the same number, so the three change together.
    tabs._defaultTabPageIndex = 3;
    static constexpr const char* kNames[5] = {"Shop", "Friend", "Map", "Slot", "Settings"};
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& pageObject = ui::CreateUiObject(tabsObject, kNames[i]);
      ui::RectTransform& rect = ui::RectOf(pageObject);
      rect.Stretch();
      // Pages stand side by side, 360 apart: Shop at -1080, Friend at -720, Map at -360, Slot at 0
      // and Settings at 360.
      rect.SetAnchoredPosition({360.0f * static_cast<float>(i - 3), 0.0f});
      pageObject.AddComponent<ui::Image>().SetColor({0.13f, 0.30f, 0.36f, 1.0f});
      game::TabPage* page = nullptr;
      if (i == 3)
        page = slot = &pageObject.AddComponent<game::SlotTabPage>();
      else
        page = &pageObject.AddComponent<QuietTabPage>();
      page->_rectTransform = &rect;
      // Added in the order of kNames, so that a page's position in this list is its tab index.
      tabs._tabPages.emplace_back(page);
    }
    controller->_tabPageController = &tabs;

    engine::GameObject& slotObject = slot->GetGameObject();
    // The bar is a child of the slot page from the start; this is the place it has to return to
    // after the achievement page has borrowed it.
    engine::GameObject& topObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/TopUIPanel"), slotObject);
    top = topObject.GetComponent<game::TopUIPanel>();
    slot->TopUI = &ui::RectOf(topObject);
    controller->_topUIPanel = top;

    engine::GameObject& entranceObject = ui::CreateUiObject(slotObject, "Entrance");
    // Inactive until m_button and _hint are set, so the entrance component does not become active
    // with empty references.
    entranceObject.SetActive(false);
    ui::RectTransform& entranceRect = ui::RectOf(entranceObject);
    entranceRect.SetAnchoredPosition({130.0f, 180.0f});
    entranceRect.SetSizeDelta({64.0f, 64.0f});
    entranceObject.AddComponent<ui::Image>().SetColor({0.95f, 0.62f, 0.16f, 1.0f});
    auto& button = entranceObject.AddComponent<ui::Button>();
    engine::GameObject& hint = ui::CreateUiObject(entranceObject, "Hint");
    ui::RectOf(hint).SetSizeDelta({16.0f, 16.0f});
    hint.AddComponent<ui::Image>().SetColor({0.9f, 0.1f, 0.1f, 1.0f});
    entrance = &entranceObject.AddComponent<game::AchievementEntrance>();
    entrance->m_button = &button;
    entrance->_hint = &hint;
    entranceObject.SetActive(true);

    engine::GameObject& balances = root->CreateChild("Balances");
    balances.AddComponent<game::CoinManager>();
    balances.AddComponent<game::EnergyManager>();
    balances.AddComponent<game::ShieldManager>();
    root->SetActive(true);
    runtime.StepFrames(1);
    // Called by hand, after a frame in which the newly active components could start.
    top->Init();
    top->Resume();
    entrance->InitBtn();
    entrance->Show();
    runtime.StepFrames(2);
    // The sign-in has shown the overlay before the player reaches the slot page: its page is
    // made, so a close that comes before its first opening finished is not what is tested here.
    controller->SetupLoadingPanel("^text_loading", false, false);
    // The close below is meant for an overlay that is really open, so its opening is awaited
    // first.
    ASSERT_TRUE(RunUntil([&] { return Loading(); }));
    controller->CloseLoadingPanelNow();
    runtime.StepFrames(2);
  }
};

}  // namespace achievements
