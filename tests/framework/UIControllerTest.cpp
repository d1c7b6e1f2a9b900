/*
 * Exercises game::UIController inside a small but working pair of scenes: the loading overlay and
 * its timing, the build hint, swipe gestures, the transition image and reward flights. The fixture
 * resets the static game state, builds the scene with GameCore and the dialog layer, runs a frame,
 * then builds the game scene inactive and activates it once its fields are wired. Tests call the
 * controller, advance the runtime by milliseconds and read the resulting UI objects. Many step
 * lengths are chosen to fall just before or just after a deadline, so they must change together
 * with the delays in the controller.
 */
#include "src/framework/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/SlotTabPage.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace {

using game::UIController;

// Does nothing; it fills the four tab positions whose content these tests never look at.
class BlankPage : public game::TabPage {
 public:
  void Init() override {}
  void Resume() override {}
  void Pause() override {}
};

// The position matters: the flight test tells destinations apart by where their images lie.
ui::Image& ImageAt(engine::GameObject& parent, const char* name, ui::Vector2 position) {
  engine::GameObject& object = ui::CreateUiObject(parent, name);
  ui::RectOf(object).SetAnchoredPosition(position);
  return object.AddComponent<ui::Image>();
}

// "Init" with GameCore and the dialog layer; "Game" with the controller and the parts of
// the main screen it reads, wired before the controller wakes, as the scene does.
class UIControllerTest : public testing::Test {
 protected:
  // Player data, GameCore and the framework keep static state that would otherwise carry over from
  // an earlier test, so it is cleared before anything is built.
  UIControllerTest() {
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    game::FirebaseManager::ClearRecordedEvents();
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
    engine::Scene& init = runtime.GetEngine().Scenes().CreateScene("Init");
    engine::GameObject& canvas = init.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::GameObject& group = ui::CreateUiObject(canvas, game::UIComponent::kPopupGroupName);
    ui::CreateUiObject(group, "BlockPanel").AddComponent<ui::Image>();
    init.CreateGameObject(game::UIComponent::kUICameraName).AddComponent<ui::Camera>();
    init.CreateGameObject("UIRoot").AddComponent<game::UIComponent>("UI");
    init.CreateGameObject("GameCore").AddComponent<game::GameCore>();
    // Gives the objects of the first scene a frame before the game scene is created, because the
    // controller works with the dialog layer reached through GameCore.
    runtime.StepFrames(1);
    BuildGameScene();
  }
  // Resets in the opposite order to the constructor. The body runs before the members are
  // destroyed, so the runtime and its scenes still exist at this point.
  ~UIControllerTest() override {
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
  }

  void BuildGameScene() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& root = scene.CreateGameObject("Main");
    // Stays inactive until the wiring below is complete; a component added to an active object
    // could start with its pointers still null.
    root.SetActive(false);
    ui::RectOf(root);
    tutorial = &root.AddComponent<game::TutorialManager>();
    controller = &root.AddComponent<UIController>();
    controller->_failedImage = failed;

    auto& top = ui::CreateUiObject(root, "TopUIPanel").AddComponent<game::TopUIPanel>();
    top._userImage = &ImageAt(top.GetGameObject(), "User", {-100, 300});
    top._coinsImage = &ImageAt(top.GetGameObject(), "Coins", {0, 300});
    top._energyImage = &ImageAt(top.GetGameObject(), "Energy", {100, 300});
    top._energyImage->SetSprite(energySprite);
    controller->_topUIPanel = &top;

    auto& tabs = ui::CreateUiObject(root, "Tabs").AddComponent<game::TabPageController>();
    for (int i = 0; i < 5; ++i) {
      auto& pageObject = ui::CreateUiObject(tabs.GetGameObject(), "Page");
      // Index 3 is the slot page, the one page whose own coin and energy images serve as flight
      // targets.
      if (i == 3) {
        slotPage = &pageObject.AddComponent<game::SlotTabPage>();
        slotPage->_coinsImage = &ImageAt(pageObject, "SlotCoins", {0, -200});
        slotPage->_energyImage = &ImageAt(pageObject, "SlotEnergy", {100, -200});
        tabs._tabPages.emplace_back(slotPage);
      } else {
        tabs._tabPages.emplace_back(&pageObject.AddComponent<BlankPage>());
      }
    }
    controller->_tabPageController = &tabs;

    auto& bar = ui::CreateUiObject(root, "TabBar").AddComponent<game::TabButtonGroup>();
    auto& mapButton =
        ui::CreateUiObject(bar.GetGameObject(), "Map").AddComponent<game::TabButton>();
    mapButton.RedDotObj = &ui::CreateUiObject(mapButton.GetGameObject(), "RedDot");
    mapButton.HintText =
        &ui::CreateUiObject(mapButton.GetGameObject(), "Hint").AddComponent<ui::TextLabel>();
    bar._goMapPageButton = &mapButton;
    controller->_tabButtonGroup = &bar;
    // The local reference hides the member of the same name, hence the explicit this.
    this->mapButton = &mapButton;

    controller->SwipeHandler =
        &ui::CreateUiObject(root, "Swipe").AddComponent<game::SwipeHandler>();
    controller->_transitionImage = &ImageAt(root, "Transition", {0, 0});
    controller->_transitionImage->GetGameObject().SetActive(false);

    engine::GameObject& layer = ui::CreateUiObject(root, "Flights");
    auto& pool = layer.AddComponent<game::FlyRewardPool>();
    auto& flying = ui::CreateUiObject(layer, "Flying").AddComponent<game::FlyingRewards>();
    flying.m_icon = &ImageAt(flying.GetGameObject(), "Icon", {0, 0});
    flying.m_objects.push_back({&ui::CreateUiObject(flying.GetGameObject(), "Coin3D")});
    pool.m_template = &flying;
    pool.m_templateParent = &layer;
    // Builds further flying objects when the template alone is not enough. A copy needs the same
    // parts as the template, an icon and at least one coin object, so both places must be changed
    // together.
    pool.m_templateCopy = engine::Prefab("Flying", [](engine::GameObject& copy) {
      ui::RectOf(copy);
      auto& rewards = copy.AddComponent<game::FlyingRewards>();
      rewards.m_icon = &ImageAt(copy, "Icon", {0, 0});
      rewards.m_objects.push_back({&ui::CreateUiObject(copy, "Coin3D")});
    });
    auto& flights = layer.AddComponent<game::RewardTweenUI>();
    flights.m_flyObjectPool = &pool;
    controller->_rewardTweenUI = &flights;
    flyingTemplate = &flying;
    // From here on the components may wake, with every reference set.
    root.SetActive(true);
    // Hidden only after the root became active, so the flight tests start from a layer that is
    // switched off.
    layer.SetActive(false);
    runtime.StepFrames(1);
  }

  // Asks the page module for its open pages. Without a module nothing can be open, so the answer
  // is false.
  bool OverlayShown() const {
    auto* pages = game::GameCore::UI();
    if (pages == nullptr)
      return false;
    const auto open = pages->OpenUITypes();
    return std::find(open.begin(), open.end(), game::UIPageType::LoadingUI) != open.end();
  }
  // The overlay opens over some frames, so this waits for it; otherwise a close could be tested
  // against a panel that is not there yet. A failed ASSERT leaves only this helper, not the
  // calling test.
  void Request() {
    controller->SetupLoadingPanel("", true, false);
    ASSERT_TRUE(runtime.RunUntil([&] { return OverlayShown(); }, 1000));
  }

  // The UI and tween systems below take the engine from this runtime, so it has to be declared
  // first and be destroyed last.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  std::shared_ptr<const render::Sprite> failed = render::Sprite::CreateBlank("failed", 4, 4);
  std::shared_ptr<const render::Sprite> energySprite = render::Sprite::CreateBlank("spin", 4, 4);
  UIController* controller = nullptr;
  game::TutorialManager* tutorial = nullptr;
  game::SlotTabPage* slotPage = nullptr;
  game::TabButton* mapButton = nullptr;
  game::FlyingRewards* flyingTemplate = nullptr;
};

TEST_F(UIControllerTest, TwoRequestsNeedTwoClosesAndTheLastClosesAfterGraceAndFade) {
  Request();
  Request();
  controller->CloseLoadingPanelAsync();
  // Twice the time a full close takes, so the overlay can only have stayed because one request is
  // still open.
  runtime.Step(2000);
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(controller->TaskCount(), 1);
  controller->CloseLoadingPanelAsync();
  // The controller stops counting as loading at the last close, although the overlay stays visible
  // for another second.
  EXPECT_FALSE(controller->IsLoading());
  // Grace and fade end together at 1000 ms. At 900 ms the overlay is still there, at 1100 ms it is
  // gone.
  runtime.Step(900);
  EXPECT_TRUE(OverlayShown()) << "500 ms grace, then a 500 ms fade";
  runtime.Step(200);
  EXPECT_FALSE(OverlayShown());
}

TEST_F(UIControllerTest, ARequestDuringTheGraceOrTheFadeWithdrawsThePendingClose) {
  // 200 ms lies within the 500 ms grace time, and 700 ms is 200 ms into the fade that follows.
  for (double lateMs : {200.0, 700.0}) {  // inside the grace time, inside the fade
    Request();
    controller->CloseLoadingPanelAsync();
    runtime.Step(lateMs);
    Request();
    // Long enough for the earlier close to have finished if the new request had not withdrawn it.
    runtime.Step(2000);
    EXPECT_TRUE(OverlayShown()) << lateMs;
    EXPECT_EQ(controller->TaskCount(), 1) << lateMs;
    auto* panel =
        dynamic_cast<game::LoadingPanel*>(game::GameCore::UI()->GetUI(game::UIPageType::LoadingUI));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->TaskCount, 1);
    EXPECT_EQ(panel->_blockPanel->GetColor().a, 1.0f) << "the withdrawn fade leaves it visible";
    // Ends the open request, so the second round starts with a count of zero and no overlay.
    controller->CloseLoadingPanelNow();
    EXPECT_FALSE(OverlayShown()) << "closing now needs no grace and no fade";
  }
}

TEST_F(UIControllerTest, ASecondCloseOfOneRequestDoesNotExtendTheFirst) {
  Request();
  controller->CloseLoadingPanelAsync();
  runtime.Step(400);
  // Made 400 ms after the first close. A grace time of its own would run until 900 ms, but the
  // task is done at 550 ms, just past the first one's 500 ms.
  auto late = controller->CloseLoadingPanelAsyncTask();
  runtime.Step(150);
  EXPECT_TRUE(late.IsDone()) << "it ends with the first close's grace time";
  // Now 1050 ms after the first close. Had the second close restarted the wait, the overlay would
  // have stayed until about 1400 ms.
  runtime.Step(500);
  EXPECT_FALSE(OverlayShown()) << "closed 1 s after the first close";
}

TEST_F(UIControllerTest, MoreClosesThanRequestsLeaveTheCountAtZero) {
  // Two closes without any request. If the count went down to -2, the request below would bring it
  // to -1 instead of 1, and the overlay's bookkeeping would be off from then on.
  controller->CloseLoadingPanelNow();
  controller->CloseLoadingPanelAsync();
  runtime.Step(1200);
  EXPECT_EQ(controller->TaskCount(), 0);
  Request();
  EXPECT_EQ(controller->TaskCount(), 1);
}

TEST_F(UIControllerTest, TheAwaitableCloseCompletesAfterTheGraceTime) {
  Request();
  auto close = controller->CloseLoadingPanelAsyncTask();
  // Checks at 400 ms and 600 ms lie on either side of the 500 ms grace time. The fade runs until
  // 1000 ms, so the overlay is still visible when the task completes.
  runtime.Step(400);
  EXPECT_FALSE(close.IsDone());
  runtime.Step(200);
  EXPECT_TRUE(close.IsDone());
  EXPECT_TRUE(OverlayShown()) << "the fade is not awaited";
}

TEST_F(UIControllerTest, DownloadProgressFillsTheBarAndGivesUpAfterAMinute) {
  controller->SetupLoadingPanel("", true, true);
  ASSERT_TRUE(runtime.RunUntil([&] { return OverlayShown(); }, 1000));
  auto* panel =
      dynamic_cast<game::LoadingPanel*>(game::GameCore::UI()->GetUI(game::UIPageType::LoadingUI));
  ASSERT_NE(panel, nullptr);
  // An operation that the test completes by hand, which fixes the moment at which the download
  // ends.
  auto done = std::make_shared<assets::Operation<bool>>();
  auto finishing = controller->UpdateLoadingProgress(done);
  runtime.Step(500);
  done->Succeed(true);
  // 150 ms after the end the bar is full but still shown, so the player gets to see it complete.
  runtime.Step(150);
  EXPECT_EQ(panel->_progressBar->GetFillAmount(), 1.0f);
  EXPECT_TRUE(panel->_progressBarArea->ActiveSelf());
  // Brings the time since the end to 550 ms, past the 300 ms for which the full bar remains.
  runtime.Step(400);
  EXPECT_TRUE(finishing.IsDone());
  EXPECT_FALSE(panel->_progressBarArea->ActiveSelf()) << "hidden 300 ms after the end";

  // Never completed, so only the time limit can end the wait: not yet at 59 s, but by 61 s.
  auto stuck = std::make_shared<assets::Operation<bool>>();
  auto waiting = controller->UpdateLoadingProgress(stuck);
  runtime.Step(59000);
  EXPECT_FALSE(waiting.IsDone());
  runtime.Step(2000);
  ASSERT_TRUE(waiting.IsDone());
  // The timeout travels in the task and is thrown when the result is read, not while frames are
  // stepped.
  EXPECT_THROW(waiting.Result(), UIController::ProgressTimeout);
}

TEST_F(UIControllerTest, BuildHintCountsAffordableHousesAndAnnouncesOnce) {
  struct Case {
    int64_t coins;
    int tab;
    int tutorialProgress;
    int expectedCount;
    size_t expectedEvents;
  };
  // With prices 50, 100 and 120, each house is compared with the coins on its own: 99 coins give
  // 1, and 100 give 2 because an equal price counts, although both houses together cost 150. In
  // the last two cases 1000 coins afford all three, but another tab or an earlier tutorial step
  // keeps the event from being sent.
  for (const Case& c : {Case{99, 1, 4, 1, 1}, Case{100, 1, 4, 2, 1}, Case{49, 1, 4, 0, 0},
                        Case{1000, 2, 4, 3, 0}, Case{1000, 1, 3, 3, 0}}) {
    game::FirebaseManager::ClearRecordedEvents();
    // Both flags survive from one case to the next, so each case has to start with the hint closed
    // and no event pending.
    controller->CanSendClickedHintEvent = false;
    controller->HintIsOpen = false;
    game::PlayerDataController::SetCoinCount(c.coins);
    game::PlayerDataController::SetTutorialProgress(c.tutorialProgress);
    game::PlayerDataController::SetHousePriceList(
        std::make_shared<game::PlayerDataController::PriceMap>(
            game::PlayerDataController::PriceMap{{0, 50}, {1, 100}, {2, 120}}));
    controller->TabPage()->CurrentTabPageIndex = c.tab;
    controller->SetupBuildHint();
    controller->SetupBuildHint();  // the hint is shown now: a recount sends nothing
    EXPECT_EQ(controller->CanBuildHouseCount, c.expectedCount) << c.coins;
    EXPECT_EQ(mapButton->HintText->GetText(), std::to_string(c.expectedCount));
    EXPECT_EQ(mapButton->RedDotObj->ActiveSelf(), c.expectedCount > 0) << c.coins;
    EXPECT_EQ(controller->HintIsOpen, c.expectedCount > 0);
    // Counted after both calls, so a second event from the recount would show up here.
    EXPECT_EQ(game::FirebaseManager::RecordedEvents().size(), c.expectedEvents) << c.coins;
    if (c.expectedEvents > 0) {
      EXPECT_EQ(game::FirebaseManager::RecordedEvents()[0].name, "show_build_hint");
      EXPECT_TRUE(game::FirebaseManager::RecordedEvents()[0].parameters.empty());
    }
  }
}

TEST_F(UIControllerTest, AfterTheLastCityTheHintIsZeroAndHidden) {
  // System parameters are static, so the end of this test puts empty ones back.
  game::GameUtility::SetSystemParams({{4, 2}});  // two cities
  game::PlayerSchema player;
  player.city = game::CitySchema{};
  // Level 3 is past the two cities configured above, which is what makes the player count as
  // finished.
  player.city->cityLevel = 3;
  game::PlayerDataController::SetBuildRetrieveData(player);
  ASSERT_TRUE(game::PlayerDataController::IsFinishAllCity());
  // 1000 coins would easily pay for the house at 50, so a count of 0 can only come from the
  // finished cities.
  game::PlayerDataController::SetCoinCount(1000);
  game::PlayerDataController::SetHousePriceList(
      std::make_shared<game::PlayerDataController::PriceMap>(
          game::PlayerDataController::PriceMap{{0, 50}}));
  controller->SetupBuildHint();
  EXPECT_EQ(controller->CanBuildHouseCount, 0);
  EXPECT_FALSE(mapButton->RedDotObj->ActiveSelf());
  game::GameUtility::SetSystemParams({});
}

TEST_F(UIControllerTest, SwipeFollowsTheFirstAndLastPopupButNeverDuringTheTutorial) {
  auto* bus = game::GameCore::Event();
  bus->Invoke(game::EventType::ClosedAllPopups, game::EventArgs());
  EXPECT_TRUE(controller->SwipeHandler->CanTrigger);
  bus->Invoke(game::EventType::OpenedFirstPopup, game::EventArgs());
  EXPECT_FALSE(controller->SwipeHandler->CanTrigger);
  tutorial->InTutorial = true;
  // Asks for the gesture directly, without an event; the running tutorial has to overrule that as
  // well.
  controller->EnableSwipeGesture(true);
  EXPECT_FALSE(controller->SwipeHandler->CanTrigger);
  // The tutorial manager and the controller sit on the same object, so this destroys both. The
  // fixture's pointers to them must not be used afterwards.
  engine::Destroy(tutorial->GetGameObject());  // gone reads as not in the tutorial
  runtime.StepFrames(1);
  ASSERT_EQ(UIController::Instance(), nullptr) << "the instance dies with its object";
  // A handler left on the bus would be called for a controller that no longer exists.
  EXPECT_EQ(bus->HandlerCount(game::EventType::OpenedFirstPopup), 0u);
  EXPECT_EQ(bus->HandlerCount(game::EventType::ClosedAllPopups), 0u);
}

TEST_F(UIControllerTest, TransitionFadesInThenOutAndHides) {
  std::vector<std::string> calls;
  // The duration is given in seconds while the runtime steps in milliseconds, so the 600 ms steps
  // run just past the 0.5 s fade.
  controller->SwitchTransitionPanel(
      true, [&] { calls.push_back("in"); }, 0.5f);
  ui::Image& image = *controller->_transitionImage;
  EXPECT_TRUE(image.GetGameObject().ActiveSelf());
  runtime.Step(600);
  EXPECT_EQ(image.GetColor().a, 1.0f);
  controller->SwitchTransitionPanel(
      false, [&] { calls.push_back("out"); }, 0.5f);
  runtime.Step(600);
  EXPECT_EQ(image.GetColor().a, 0.0f);
  // Fading out also deactivates the object, so an invisible image does not stay in the scene as an
  // active one.
  EXPECT_FALSE(image.GetGameObject().ActiveSelf());
  controller->SwitchTransitionPanel(false, nullptr, 0.5f);  // no action is allowed
  runtime.Step(600);
  EXPECT_EQ(calls, (std::vector<std::string>{"in", "out"}));
}

TEST_F(UIControllerTest, ItemFlightsLandOnTheCounterOfTheirItem) {
  struct Case {
    int32_t itemId;
    bool isTopUI;
    const char* destination;
    bool icon;  // an icon sprite flies rather than the coin object
  };
  // Item 1 goes to the coin image and item 2 to the energy image, on the top panel or the slot
  // page depending on isTopUI. Item 77 is neither of them and flies to the user image.
  for (const Case& c : {Case{1, true, "Coins", false}, Case{1, false, "SlotCoins", false},
                        Case{2, true, "Energy", true}, Case{2, false, "SlotEnergy", true},
                        Case{77, true, "User", true}}) {
    int reached = 0;
    controller->PlayItemRewardAnimation(
        c.itemId, nullptr, [&] { ++reached; }, c.isTopUI);
    ASSERT_TRUE(runtime.RunUntil([&] { return reached > 0; }, 5000)) << c.destination;
    EXPECT_EQ(flyingTemplate->ShowsIcon(), false) << "cleared on arrival";
    // The first object's arrival reports the flight, but other parts may still be moving. Waiting
    // for the end makes the count below final, so a late second report would be caught.
    ASSERT_TRUE(runtime.RunUntil([&] { return !controller->_rewardTweenUI->IsPlaying(); }, 5000));
    EXPECT_EQ(reached, 1) << "once per flight, not once per object";
    // A single flight uses the template itself, and that object keeps its last position after it
    // is hidden, so the landing point can still be read here.
    const ui::Vector2 landed = ui::RectOf(flyingTemplate->GetGameObject()).GetWorldPosition();
    ui::Image* expected = nullptr;
    const std::string name = c.destination;
    auto* top = controller->TopUIPanel();
    if (name == "Coins")
      expected = top->CoinsImage();
    else if (name == "Energy")
      expected = top->EnergyImage();
    else if (name == "User")
      expected = top->UserImage();
    else if (name == "SlotCoins")
      expected = slotPage->CoinsImage();
    else
      expected = slotPage->EnergyImage();
    // Compared in world coordinates, because the flying object and its destination have different
    // parents.
    const ui::Vector2 want = expected->GetRectTransform().GetWorldPosition();
    EXPECT_NEAR(landed.x, want.x, 0.01f) << name;
    EXPECT_NEAR(landed.y, want.y, 0.01f) << name;
    EXPECT_FALSE(flyingTemplate->GetGameObject().ActiveSelf()) << "back in the pool";
  }
}

TEST_F(UIControllerTest, AnItemMissingFromTheModelFliesWithTheFallbackOfTheEmptyKey) {
  // A precondition: if the game data knew item 77, the flight would no longer show the fallback
  // path.
  ASSERT_FALSE(game::GameCore::GameData()->CheckItemExist(77));
  std::shared_ptr<const render::Sprite> shown;
  controller->PlayItemRewardAnimation(77, nullptr, nullptr, true);
  // Enough frames for the icon to be set, yet early enough to read it before the arrival clears
  // it.
  runtime.StepFrames(2);
  shown = flyingTemplate->m_icon->GetSprite();
  // Same pointer as the controller's _failedImage, so the icon came from the sprite loader's
  // fallback.
  EXPECT_EQ(shown, failed);
  // The fallback must not be stored under the empty key; otherwise later lookups would treat it as
  // a loaded sprite.
  EXPECT_FALSE(game::GameCore::SpriteLoader()->IsCached(""));
}

}  // namespace
