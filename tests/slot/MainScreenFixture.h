#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/SwipeHandler.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPage.h"
#include "src/slot/TabPageController.h"
#include "src/slot/TopUIPanel.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/support/InitScene.h"

namespace mainscreen {

// A tab page that writes its calls into the fixture's log ("Resume 2").
class RecordingTabPage : public game::TabPage {
 public:
  int index = 0;
  // What IsAvailable() answers. A test sets it to false for a page that cannot be used.
  bool available = true;
  // Points to the fixture's log and is not owned. While it is null, calls are not recorded.
  std::vector<std::string>* log = nullptr;

  void Init() override { Record("Init"); }
  void Resume() override { Record("Resume"); }
  void Pause() override { Record("Pause"); }
  bool IsAvailable() override { return available; }

 private:
  void Record(const char* what) {
    if (log != nullptr)
      log->push_back(std::string(what) + " " + std::to_string(index));
  }
};

// "Init" with GameCore and the dialog layer; "Game" with a canvas holding five recording
// pages, the tab bar from its template, the swipe, the tutorial manager and the UI
// controller that ties them together, started the way the play scene starts them.
class MainScreenFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPageNames[5] = {"Shop", "Friend", "Map", "Slot", "Settings"};

  // Static state outlives a test, so it is reset before anything is built on it. The templates are
  // registered here because BuildGameScene() copies the bars from them.
  MainScreenFixture() {
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    game::FirebaseManager::ClearRecordedEvents();
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}});
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    testing_scenes::BuildInitScene(runtime);
  }

  // Runs before the members are destroyed, so the game's modules are reset while the runtime still
  // exists. The resets go in the reverse of the constructor's order.
  ~MainScreenFixture() override {
    game::GameUtility::SetSystemParams({});
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
  }

  // Builds "Game"; `beforeStart` runs on the parts before the scene's first frame.
  void BuildGameScene() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    root = &scene.CreateGameObject("Main");
    // Stays inactive while the parts are added and linked, so that none of them starts with a link
    // still null. SetActive(true) below lets them start together.
    root->SetActive(false);
    ui::RectOf(*root);
    root->AddComponent<ui::Canvas>();
    tutorial = &root->AddComponent<game::TutorialManager>();
    controller = &root->AddComponent<game::UIController>();

    engine::GameObject& tabsObject = ui::CreateUiObject(*root, "Tabs");
    ui::RectOf(tabsObject).Stretch();
    tabs = &tabsObject.AddComponent<game::TabPageController>();
    // Page 2 is the map, the middle one, and the positions below are counted from it: page 0
    // stands at -720, page 2 at 0 and page 4 at 720.
    tabs->_defaultTabPageIndex = 2;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& pageObject = ui::CreateUiObject(tabsObject, kPageNames[i]);
      ui::RectTransform& rect = ui::RectOf(pageObject);
      rect.Stretch();
      rect.SetAnchoredPosition({360.0f * static_cast<float>(i - 2), 0.0f});
      // Red rises from 0.2 to 0.8 over the five pages, so they can be told apart in a picture.
      pageObject.AddComponent<ui::Image>().SetColor(
          {0.2f + 0.15f * static_cast<float>(i), 0.4f, 0.6f, 1.0f});
      auto& page = pageObject.AddComponent<RecordingTabPage>();
      page.index = i;
      page.log = &calls;
      page._rectTransform = &rect;
      // Filled in the same order as the controller's own list, so an index means the same page in
      // both.
      pages.push_back(&page);
      tabs->_tabPages.emplace_back(&page);
    }
    controller->_tabPageController = tabs;

    engine::GameObject& barObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/TabBar"), *root);
    bar = barObject.GetComponent<game::TabButtonGroup>();
    bar->_tabPageController = tabs;
    controller->_tabButtonGroup = bar;

    engine::GameObject& topObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/TopUIPanel"), *root);
    top = topObject.GetComponent<game::TopUIPanel>();
    controller->_topUIPanel = top;
    // Being a child of the inactive root, the balances also wait for the common start.
    engine::GameObject& balances = root->CreateChild("Balances");
    coins = &balances.AddComponent<game::CoinManager>();
    energy = &balances.AddComponent<game::EnergyManager>();
    shields = &balances.AddComponent<game::ShieldManager>();

    swipe = &ui::CreateUiObject(*root, "Swipe").AddComponent<game::SwipeHandler>();
    controller->SwipeHandler = swipe;
    // The last moment to change a part before it starts: everything is linked but still inactive.
    // It must be set before this method is called.
    if (beforeStart)
      beforeStart();
    root->SetActive(true);
    runtime.StepFrames(1);
    // Drops what the first frame logged, so that a test sees the calls it caused itself.
    calls.clear();
  }

  // The play scene's start: the pages (the map page sets up the bar), then swiping on.
  void StartMainScreen() {
    BuildGameScene();
    tabs->Init();
    // The recording pages merely log their Init(), so the bar has to be set up here, after the
    // pages.
    bar->Init();
    top->Init();
    top->Resume();
    controller->EnableSwipeGesture(true);
    runtime.StepFrames(1);
    calls.clear();
  }

  // The path relies on the root being named "Main", and serves both for finding a tab and for
  // tapping it.
  std::string TabPath(const char* name) const { return std::string("Main/TabBar/") + name; }
  float PageX(int index) const {
    return pages[static_cast<size_t>(index)]->_rectTransform->GetAnchoredPosition().x;
  }
  // Every page in line behind the current one.
  void ExpectPagesInLineBehind(int index) const {
    // For index 3, page 3 stands at 0, page 4 at 360 and page 0 at -1080.
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(PageX(i), 360.0f * static_cast<float>(i - index)) << "page " << i;
  }
  // Gives each recorded event as its name, followed by the value of its first parameter if it has
  // one. Further parameters are left out.
  std::vector<std::string> ClickEvents() const {
    std::vector<std::string> out;
    for (const auto& event : game::FirebaseManager::RecordedEvents())
      out.push_back(event.name +
                    (event.parameters.empty() ? "" : " " + event.parameters.front().second));
    return out;
  }

  // Declared first because the systems below are built from it; members are destroyed in reverse,
  // so it also outlasts them.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  std::function<void()> beforeStart;
  std::vector<std::string> calls;
  // This and the pointers below are null until BuildGameScene() has run. The scene's objects own
  // what they point to.
  engine::GameObject* root = nullptr;
  game::TutorialManager* tutorial = nullptr;
  game::UIController* controller = nullptr;
  game::TabPageController* tabs = nullptr;
  game::TabButtonGroup* bar = nullptr;
  game::SwipeHandler* swipe = nullptr;
  game::TopUIPanel* top = nullptr;
  game::CoinManager* coins = nullptr;
  game::EnergyManager* energy = nullptr;
  game::ShieldManager* shields = nullptr;
  std::vector<RecordingTabPage*> pages;
};

}  // namespace mainscreen
