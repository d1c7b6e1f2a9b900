/*
 * Plays the scratch-card event from end to end, checking both what the pages show and what the
 * server holds. The fixture's constructor signs up a new player, builds the play scene and ties
 * the side bar's entrance to the seeded event; the tests then tap, stroke and wait. Replies come
 * from a separate server, so a step that depends on one waits through Pace or WaitFor instead of
 * counting frames. Failures are provoked with AddFault, which here breaks one request of one
 * player on one route. Much of the game's state is static, so it is reset both before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/Sprite.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/services/AppStoreClient.h"
#include "platform/services/HostedServices.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/ServiceWorker.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/TopUIPanel.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/social/events/EventCountdown.h"
#include "src/social/events/ScratchImage.h"
#include "src/social/events/ScratchLotteryEntranceButton.h"
#include "src/social/events/ScratchLotteryInfoLine.h"
#include "src/social/events/ScratchLotteryItem.h"
#include "src/social/events/ScratchLotteryListUI.h"
#include "src/social/events/ScratchLotteryResultPopup.h"
#include "src/social/events/ScratchLotteryUI.h"
#include "src/startup/FirebaseManager.h"
#include "tests/framework/support/PlaySceneStart.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ScreenChecks.h"

// The scratch-card lottery in the play scene against the fixture's devserver: the side bar's
// entrance, the card list, a card scratched open by a finger, its claim, and a paid card bought
// through the store emulator. The shipped catalogue gives the pictures, the cover's included.
namespace game {
namespace {

// Positions in the list's Rows() and Cards(). They are not the numbers PaidUnplayed takes, which
// is 2 for the silver card.
constexpr int32_t kFreeCard = 0;
constexpr int32_t kSilverCard = 1;

class ScratchLotteryDevServerTest : public ::testing::Test {
 protected:
  // The order counts: the settings with the devserver's overlay come first because the store
  // client is built from the current settings, and the player has to be signed up before items and
  // activities are requested.
  ScratchLotteryDevServerTest() {
    testing_play::UseShippedSettingsOver(server.OverlayFile());
    GameFramework::ResetForTests();
    GameCore::ResetForTests();
    PlayerDataController::ResetForTests();
    FirebaseManager::ClearRecordedEvents();
    AlertPopup::ClearPending();
    ScratchLotteryListUI::ClearPaidUnplayedForTests();
    PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");

    // The store emulator behind the real store client, each test with its own ledger.
    dataDir = std::filesystem::temp_directory_path() /
              ("qm-scratch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process id and the test's name keep parallel runs apart. Emptying the directory first
    // removes a ledger that an interrupted run with the same id may have left.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // Starts from fakes for the hosted services and swaps in the real client for the store alone.
    services::HostedServices services =
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread());
    services.store = std::make_shared<services::AppStoreClient>(
        services::ServiceSettings::From(settings::Settings::Current()), dataDir,
        runtime.GetEngine().MainThread(), std::make_shared<services::ServiceWorker>());
    services::HostedServices::SetCurrent(std::move(services));

    // Made current only once it has initialised, and before a scene is built, so the pages can
    // find their pictures.
    catalogue = std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions());
    auto init = catalogue->InitializeAsync();
    EXPECT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    assets::AssetCatalogue::SetCurrent(catalogue);

    language = testing_play::BuildInitScene(runtime);

    const std::optional<PlayerSchema> created = testing_play::SignUpNewPlayer(runtime, server, me);
    // The balances the sign-in would hand the top bar.
    if (created)
      PlayerDataController::SetLoginRetrievePlayerData(*created);
    // Comes after the login balances are set, since the top bar is initialised inside.
    BuildPlayScene();
    // The activity lookup below reads the model, so the lists have to arrive first.
    EXPECT_TRUE(WaitFor(EventType::OnReceiveItems, [this] { Model().RequestItems(false); }));
    EXPECT_TRUE(
        WaitFor(EventType::OnReceivedActivities, [this] { Model().RequestCurrentActivity(); }));
    activity = Model().GetCertainActivityFromIndexAndType(ActivityGameType::scratchLottery, 0);
    // A constructor cannot use the ASSERT macros, so a missing event is only recorded here and
    // each test begins by asserting it.
    EXPECT_TRUE(activity) << "the devserver seeds a scratch-card event";
    if (activity)
      entrance->SetActivity(activity);
  }

  // This body runs before the members are destroyed, so the static state is cleared while the
  // runtime and the server still exist.
  ~ScratchLotteryDevServerTest() override {
    AlertPopup::ClearPending();
    FirebaseManager::ClearRecordedEvents();
    ScratchLotteryListUI::ClearPaidUnplayedForTests();
    PlayerDataController::ResetForTests();
    GameCore::ResetForTests();
    GameFramework::ResetForTests();
    services::HostedServices::Reset();
    assets::AssetCatalogue::SetCurrent(nullptr);
    settings::Settings::SetCurrent(settings::Settings());
    std::error_code ignored;
    // The error code form does not throw on a directory that cannot be removed; an exception
    // leaving a destructor would end the process.
    std::filesystem::remove_all(dataDir, ignored);
  }

  void BuildPlayScene() {
    engine::GameObject& root = testing_play::BuildPlaySceneRoot(runtime, controller, top);
    engine::GameObject& entranceObject =
        engine::Instantiate(PageTemplates::Get("UI/Parts/ScratchLotteryEntranceButton"), root);
    ui::RectOf(entranceObject).SetAnchoredPosition({-150.0f, 130.0f});
    entrance = entranceObject.GetComponent<ScratchLotteryEntranceButton>();
    engine::GameObject& managerObject = root.CreateChild("IAPManager");
    // Inactive until its modules are handed over, so the manager does not start without them.
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<IAPManager>();
    manager.UseModulesForTests(GameCore::Network(), nullptr);
    managerObject.SetActive(true);
    // Activated once the entrance and the store manager are in place; the frame after it lets them
    // start before the top bar is initialised.
    root.SetActive(true);
    runtime.StepFrames(1);
    top->Init();
    // The list shows the store's prices on its paid rows, so the tests may not begin before the
    // store is ready.
    top->Resume();
    EXPECT_TRUE(Pace([] { return services::HostedServices::Current().store->IsInitialized(); }))
        << "the store's catalogue";
  }

  bool Pace(const std::function<bool()>& done, int limitMs = 30000) {
    return testing_play::Pace(runtime, done, limitMs);
  }
  // Takes the request as a function instead of having the caller send it first, so the wait can be
  // set up before the answer arrives.
  bool WaitFor(EventType type, const std::function<void()>& request) {
    return testing_play::PaceUntilEvent(runtime, type, request);
  }

  GameDataModule& Model() { return *GameCore::GameData(); }
  // Reads the model as it was last received. -1 marks an item the model does not have, apart from
  // a balance of 0.
  int64_t Amount(int32_t id) {
    auto item = Model().GetItem(id);
    return item ? item->amount : -1;
  }
  // Asks the server again before reading, which also brings the model up to date for later calls
  // of Amount.
  int64_t ServerAmount(int32_t id) {
    EXPECT_TRUE(WaitFor(EventType::OnReceiveItems, [this] { Model().RequestItems(false); }));
    return Amount(id);
  }
  // The results the server holds untaken for this player.
  size_t PendingResults() {
    // Stays empty until the reply comes. A failed request counts as 999, so it cannot pass for the
    // 0 or 1 the tests expect.
    std::optional<size_t> count;
    GameCore::Network()->RequestActivitieSpinResult(
        activity->id, [&](std::optional<std::vector<ActivitySpinResultSchema>> results,
                          NetworkErrorMessage) { count = results ? results->size() : 999; });
    EXPECT_TRUE(Pace([&] { return count.has_value(); }));
    return count.value_or(999);
  }

  template <class Page>
  Page* Shown(UIPageType type) {
    // Null if the page does not exist, is of another type or is inactive. A list hidden below a
    // card therefore counts as not shown, and the tests use the same null to see that a page has
    // closed.
    auto* page = dynamic_cast<Page*>(GameCore::UI()->GetUI(type));
    return page != nullptr && page->GetGameObject().ActiveInHierarchy() ? page : nullptr;
  }
  template <class Page>
  Page* WaitShown(UIPageType type) {
    // Can return null after the wait has run out; the failure is recorded, but callers still have
    // to check the pointer before using it.
    Page* page = nullptr;
    EXPECT_TRUE(Pace([&] { return (page = Shown<Page>(type)) != nullptr; }))
        << "page " << static_cast<int>(type);
    runtime.Step(400);  // the opening animation
    return page;
  }
  ScratchLotteryListUI* OpenList() {
    EXPECT_TRUE(input.Tap(entrance->m_button->GetGameObject())) << input.LastError();
    return WaitShown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI);
  }
  AlertPopup* MessageBox() { return Shown<AlertPopup>(UIPageType::AlertPopup); }
  void ConfirmMessage() {
    // ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(Pace([this] { return MessageBox() != nullptr; })) << "no message";
    // Lets the box finish opening before its button is tapped.
    runtime.Step(400);
    input.Tap(MessageBox()->_confirmButton->GetGameObject());
    ASSERT_TRUE(Pace([this] { return MessageBox() == nullptr; }));
  }
  bool Visible(const engine::Component* part) const {
    return part != nullptr && part->GetGameObject().ActiveInHierarchy();
  }

  // One finger stroke across the whole cover, `row` slot-heights below the top slots' line.
  void ScratchLine(ScratchLotteryUI& card, float row) {
    // The nine slots lie three to a row: 0 and 1 give the distance between columns, 0 and 3 the
    // distance between rows, and 4 is the middle of the card.
    engine::GameObject& slots = *card.m_lotteryImageGroup;
    const ui::Vector2 first = ui::TestInput::ScreenCenter(slots.GetChild(0));
    const ui::Vector2 second = ui::TestInput::ScreenCenter(slots.GetChild(1));
    const ui::Vector2 below = ui::TestInput::ScreenCenter(slots.GetChild(3));
    const float step = second.x - first.x;
    const ui::Vector2 centre = ui::TestInput::ScreenCenter(slots.GetChild(4));
    // Row 0 runs through the centres of the top slots, 1 through the middle ones and 2 through the
    // bottom ones; a negative row lies above the top centres.
    const float y = first.y + (below.y - first.y) * row;
    // The outer slots' centres are one step from the middle, so 1.7 steps carry the finger well
    // past them on both sides.
    input.DragAlong({{centre.x - 1.7f * step, y}, {centre.x + 1.7f * step, y}}, 300);
  }

  // Members are destroyed from the last to the first: the input, tweens and UI go before the
  // runtime they were built on, and the server goes last.
  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  std::filesystem::path dataDir;
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  // Drawn only for the pictures: a software frame per step would slow every paced wait.
  screens::ScreenshotSession shots{runtime, uiSystem, screens::kEnglish,
                                   screens::ScreenshotSession::Drawing::OnlyWhenSaving};
  // Filled while the scenes are built. The objects belong to the scenes, so these pointers must
  // not be deleted here.
  I18N* language = nullptr;
  UIController* controller = nullptr;
  TopUIPanel* top = nullptr;
  ScratchLotteryEntranceButton* entrance = nullptr;
  std::shared_ptr<ActivitySchema> activity;
};

// Follows one free card the whole way: list, play, scratching, a failed claim, a successful one,
// and back to a list that waits for the next turn.
TEST_F(ScratchLotteryDevServerTest, TheFreeCardIsScratchedOpenByAFingerAndItsPrizeClaimedOnce) {
  ASSERT_TRUE(activity);
  EXPECT_TRUE(entrance->HintShown()) << "a free card can be played";
  ScratchLotteryListUI* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Rows().size(), 3u);
  // Kept as a reference beyond the tap on it, which works because the card page hides the list and
  // does not close it.
  const ScratchLotteryItem& free = *list->Rows()[kFreeCard];
  EXPECT_TRUE(Visible(free.PlayBtn.Get()));
  EXPECT_TRUE(free.PlayBtn->interactable);
  EXPECT_FALSE(Visible(free.IAPPlayBtn.Get()));
  for (size_t paid = 1; paid < 3; ++paid) {
    const ScratchLotteryItem& row = *list->Rows()[paid];
    EXPECT_FALSE(Visible(row.PlayBtn.Get())) << paid;
    ASSERT_TRUE(Visible(row.IAPPlayBtn.Get())) << paid;
    EXPECT_FALSE(row.IAPPlayBtn->m_productCost->GetText().empty()) << "the store's price";
  }
  EXPECT_TRUE(list->EndCountdown().Remaining() > 0);
  shots.InEachLanguage([&] {
    shots.Save("scratch-list");
    shots.ExpectLabelsFit(list->GetGameObject(), 6);
  });

  input.Tap(free.PlayBtn->GetGameObject());
  auto* card = WaitShown<ScratchLotteryUI>(UIPageType::ScratchLotteryUI);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(list->GetGameObject().ActiveInHierarchy()) << "the list hides below the card";
  EXPECT_FALSE(free.PlayBtn->interactable) << "the played card's button stays off";
  // The prize is settled by the play request. Scratching only uncovers it, so the result is
  // already pending on an untouched card.
  EXPECT_EQ(PendingResults(), 1u) << "drawn and held by the server before any scratch";
  ASSERT_EQ(card->LotteryImages().size(), 9u);
  // The slots' pictures load apart and land in any order.
  ASSERT_TRUE(Pace([&] {
    for (const auto& slot : card->LotteryImages())
      if (slot->GetSprite() == nullptr)
        return false;
    return true;
  }));
  for (const auto& slot : card->LotteryImages())
    EXPECT_EQ(slot->GetSprite()->name.rfind("scratch_", 0), 0u) << slot->GetSprite()->name;
  // The win table as the player reads it: the symbol drawn, the prize named in the language.
  struct WinLine {
    const char* symbol;
    const char* en;
    const char* jp;
  };
  const std::vector<WinLine> winLines = {
      {"scratch_cherry", "→ 20K coins", "→ 20Kコイン"},
      {"scratch_bell", "→ 10 energy", "→ エナジー10"},
      {"scratch_clover", "→ 80K coins", "→ 80Kコイン"},
      {"scratch_star", "→ 1 shield", "→ シールド1個"},
      {"scratch_crown", "→ 300K coins", "→ 300Kコイン"},
  };
  ASSERT_EQ(card->RewardInfos().size(), winLines.size());
  ASSERT_TRUE(Pace([&] {
    for (const auto& line : card->RewardInfos())
      if (line->m_symbol->GetSprite() == nullptr)
        return false;
    return true;
  })) << "every symbol's picture";
  // The count and the symbol are the same in both languages; the prize's text alone changes.
  const auto expectWinLines = [&](bool japanese) {
    for (size_t i = 0; i < winLines.size(); ++i) {
      const ScratchLotteryInfoLine& line = *card->RewardInfos()[i];
      EXPECT_EQ(line.m_count->GetText(), "3 ×") << i;
      EXPECT_EQ(line.m_symbol->GetSprite()->name, winLines[i].symbol) << i;
      EXPECT_EQ(line.m_prize->GetText(), japanese ? winLines[i].jp : winLines[i].en) << i;
    }
  };
  ScratchImage& cover = *card->m_scratchImage;
  // Waited for before the first stroke, because a picture that arrives after scratching has begun
  // no longer replaces the plain cover.
  ASSERT_TRUE(Pace([&] { return cover.HasPicture(); })) << "the cover picture from the catalogue";
  EXPECT_EQ(cover.TextureLength(), 32);

  // Back key and background close nothing while the prize is unclaimed.
  input.Back();
  runtime.Step(400);
  EXPECT_NE(Shown<ScratchLotteryUI>(UIPageType::ScratchLotteryUI), nullptr);

  // Strokes down the card until the rest fades by itself; the button is offered first.
  int strokes = 0;
  int buttonAt = -1;
  bool halfShot = false;
  while (!cover.CompletedScratch() && strokes < 40) {
    // Each stroke lies 0.075 of a row below the one before, from -0.45 down to 1.875 at the 32nd;
    // the remaining eight of the 40 would start again from the top.
    ScratchLine(*card, -0.45f + 0.075f * static_cast<float>(strokes % 32));
    ++strokes;
    // Records the stroke at which the reveal button was first seen; -1 means not yet.
    if (buttonAt < 0 && Visible(card->m_autoScratchButton.Get())) {
      buttonAt = strokes;
      // The page's thresholds measure the cover that is left, so the scratched fraction is turned
      // round: 0.7 scratched leaves 0.3.
      EXPECT_LT(1.0f - cover.ScratchedFraction(), card->m_showButtonPercent);
      EXPECT_FALSE(Visible(card->m_claimRewardButton.Get()));
    }
    // Taken once, after the button has appeared and before the cover completes, so the picture
    // shows a card that is partly scratched.
    if (!halfShot && buttonAt > 0 && !cover.CompletedScratch()) {
      halfShot = true;
      shots.InEachLanguage([&] {
        shots.Save("scratch-card-half");
        shots.ExpectLabelsFit(card->GetGameObject(), 7);
        // Gives the labels a frame after the language switch before their text is compared.
        runtime.StepFrames(1);
        expectWinLines(shots.Language().code == screens::kJapanese.code);
      });
    }
  }
  ASSERT_TRUE(cover.CompletedScratch())
      << "after " << strokes << " strokes at " << cover.ScratchedFraction();
  EXPECT_GT(buttonAt, 0) << "the reveal button came before the automatic removal";
  EXPECT_LT(1.0f - cover.ScratchedFraction(), card->m_showAllPercent);
  EXPECT_FALSE(Visible(card->m_autoScratchButton.Get()));
  // Long enough for the 1000 ms between the start of the fade and the claim button.
  runtime.Step(1100);
  ASSERT_TRUE(Visible(card->m_claimRewardButton.Get()));
  EXPECT_EQ(cover.m_coverCanvasGroup->GetAlpha(), 0.0f);

  // Items 1, 2 and 3 are coins, energy and shields. The draw is not known in advance, so the
  // balance of each possible prize is noted before the claim.
  const int64_t coinsBefore = ServerAmount(1);
  const int64_t energyBefore = ServerAmount(2);
  const int64_t shieldsBefore = ServerAmount(3);
  // A failed claim keeps the card and its claim button; the result stays the server's.
  server.AddFault({{"route", "/api/v1/activities/take_spin_result"},
                   {"status", 500},
                   {"uid", me.uid},
                   {"count", 1}});
  // The first tap uses up the single fault. A second claim sent by the next tap would therefore
  // succeed and take the result, which the pending count of 1 and the unchanged coins below rule
  // out.
  input.Tap(card->m_claimRewardButton->GetGameObject());
  input.Tap(card->m_claimRewardButton->GetGameObject());  // pressed twice: one claim
  ConfirmMessage();
  EXPECT_TRUE(
      Pace([this] { return Shown<ScratchLotteryUI>(UIPageType::ScratchLotteryUI) != nullptr; }));
  EXPECT_TRUE(Visible(card->m_claimRewardButton.Get()));
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(PendingResults(), 1u);
  EXPECT_EQ(ServerAmount(1), coinsBefore);

  // The fault is spent, so the same button now claims the result that the server kept.
  input.Tap(card->m_claimRewardButton->GetGameObject());
  auto* popup = WaitShown<ScratchLotteryResultPopup>(UIPageType::ScratchLotteryResultPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(PendingResults(), 0u);
  // Adding the three differences gives the prize whichever kind was drawn: 10 energy makes 0 + 10
  // + 0 = 10.
  const int64_t gained = (ServerAmount(1) - coinsBefore) + (ServerAmount(2) - energyBefore) +
                         (ServerAmount(3) - shieldsBefore);
  EXPECT_GT(gained, 0);
  EXPECT_EQ(popup->_prizeText->GetText(), "$" + Extension::InStandard(gained));
  EXPECT_TRUE(Visible(popup->_bigWinEnImg.Get()));
  EXPECT_FALSE(Visible(popup->_bigWinJpImg.Get()));
  EXPECT_TRUE(Pace([this] {
    return Shown<ScratchLotteryUI>(UIPageType::ScratchLotteryUI) == nullptr;
  })) << "the card page closes once claimed";
  // The draw may pay coins or energy: both top-bar balances follow the model either way.
  EXPECT_EQ(PlayerDataController::CoinCount(), Amount(1)) << "the top bar's coins";
  EXPECT_EQ(PlayerDataController::EnergyCount(), Amount(2)) << "the top bar's energy";
  EXPECT_FALSE(controller->IsLoading());

  // Back on the list the played card stays off and dimmed, and the list reads the card's next
  // turn once: the countdown shows the real wait, not the "00:00:00" of the turn just used.
  input.Tap(popup->_closeBtn->GetGameObject());
  // Fetched anew instead of relying on the earlier pointer, since the list comes back through the
  // page system.
  list = WaitShown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI);
  ASSERT_NE(list, nullptr);
  // Looks up the row on each call, because list is assigned again further down and its rows may
  // have been rebuilt in between.
  const auto expectWaitingForItsTurn = [&] {
    ui::Button& play = *list->Rows()[kFreeCard]->PlayBtn;
    EXPECT_FALSE(play.interactable);
    EXPECT_LT(play.GetGameObject().GetComponent<ui::Image>()->GetColor().a, 1.0f) << "dimmed";
    // Four hours to the next one, give or take the seconds between the clocks.
    EXPECT_NEAR(static_cast<double>(list->NextFreeCountdown().Remaining()), 4 * 3600, 60);
    // Formats the remaining time the same way as the label, so the two have to agree to the
    // second.
    EXPECT_EQ(list->_updateTimerText->GetText(),
              Extension::ToTime(list->NextFreeCountdown().Remaining(), false, false));
  };
  EXPECT_FALSE(list->Rows()[kFreeCard]->PlayBtn->interactable);
  EXPECT_LT(
      list->Rows()[kFreeCard]->PlayBtn->GetGameObject().GetComponent<ui::Image>()->GetColor().a,
      1.0f)
      << "the used turn is not offered again while the read runs";
  // Waiting for the request to end is not enough, since that is also true before it has started; a
  // countdown above 0 shows that the new turn has been read.
  ASSERT_TRUE(Pace([&] {
    return !list->IsRequesting() && !controller->IsLoading() &&
           list->NextFreeCountdown().Remaining() > 0;
  }));
  expectWaitingForItsTurn();
  // Two seconds of a running countdown must not set off another read.
  runtime.Step(2000);
  EXPECT_FALSE(list->IsRequesting()) << "read once";
  EXPECT_FALSE(list->Rows()[kFreeCard]->PlayBtn->interactable);
  input.Tap(list->_closeBtn->GetGameObject());
  ASSERT_TRUE(Pace(
      [this] { return Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI) == nullptr; }));
  // Opened again, the list shows the same wait.
  list = OpenList();
  ASSERT_NE(list, nullptr);
  expectWaitingForItsTurn();
}

TEST_F(ScratchLotteryDevServerTest,
       APaidCardIsBoughtThroughTheStoreAndAFailedPlayRetriesWithoutBuying) {
  ASSERT_TRUE(activity);
  ScratchLotteryListUI* list = OpenList();
  ASSERT_NE(list, nullptr);
  IAPProduct& store = *list->Rows()[kSilverCard]->IAPPlayBtn;
  // Makes sure this row sells the product the rest of the test buys.
  ASSERT_EQ(store.ProductId(), "vellum.cask.app.activity.scratch.1");
  // The fault is bound to this card's own play route, so the purchase and its crediting still go
  // through and only the play after them fails.
  const std::string play = "/api/v1/activities/" + std::to_string(activity->id) + "/games/" +
                           std::to_string(list->Cards()[kSilverCard]->GameID) + "/spin";
  server.AddFault({{"route", play}, {"status", 500}, {"uid", me.uid}, {"count", 1}});

  input.Tap(store.m_IAPBtn->GetGameObject());
  auto& appStore = *services::HostedServices::Current().store;
  // The purchase stands still until the store's sheet is answered.
  ASSERT_TRUE(Pace([&] { return appStore.AwaitingSheet().has_value(); })) << "the store's sheet";
  appStore.AnswerSheet(true);
  // Bought and acknowledged, then the play fails: the message's button closes the list.
  ConfirmMessage();
  ASSERT_TRUE(Pace(
      [this] { return Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI) == nullptr; }));
  EXPECT_TRUE(appStore.PendingPurchases().empty()) << "consumed once the server credited it";
  // The count is static and outlives the closed page, which is how the reopened list knows that
  // the card is already paid for.
  EXPECT_EQ(ScratchLotteryListUI::PaidUnplayed(activity->id, 2), 1) << "bought, not played";

  // Opened again, the bought card plays from a play button; no second purchase.
  list = OpenList();
  ASSERT_NE(list, nullptr);
  const ScratchLotteryItem& silver = *list->Rows()[kSilverCard];
  // A paid card that has not been played swaps its store button for the ordinary play button.
  EXPECT_FALSE(Visible(silver.IAPPlayBtn.Get()));
  ASSERT_TRUE(Visible(silver.PlayBtn.Get()));
  input.Tap(silver.PlayBtn->GetGameObject());
  auto* card = WaitShown<ScratchLotteryUI>(UIPageType::ScratchLotteryUI);
  ASSERT_NE(card, nullptr);
  // The successful play uses up the paid turn, so the next one would have to be bought.
  EXPECT_EQ(ScratchLotteryListUI::PaidUnplayed(activity->id, 2), 0);
  EXPECT_EQ(card->RewardInfos().size(), 4u) << "the silver card's win table";
  EXPECT_EQ(PendingResults(), 1u);

  // The reveal button takes the rest off: the claim follows 1000 ms after the fade began.
  for (int stroke = 0; stroke < 30 && !Visible(card->m_autoScratchButton.Get()); ++stroke)
    ScratchLine(*card, -0.45f + 0.075f * static_cast<float>(stroke));
  // The strokes stop as soon as the button shows. Going on could start the automatic removal, and
  // there would be nothing left for the button to do.
  ASSERT_TRUE(Visible(card->m_autoScratchButton.Get()));
  ASSERT_FALSE(card->m_scratchImage->CompletedScratch());
  input.Tap(card->m_autoScratchButton->GetGameObject());
  // Completion is set when the fade begins, not when it ends, so further strokes are ignored at
  // once.
  EXPECT_TRUE(card->m_scratchImage->CompletedScratch());
  EXPECT_FALSE(Visible(card->m_autoScratchButton.Get()));
  // Stops 150 ms short of the claim, which leaves room for frames the tap itself may use; the 200
  // ms below then carry the time past 1000 ms.
  runtime.Step(850);
  EXPECT_FALSE(Visible(card->m_claimRewardButton.Get()));
  runtime.Step(200);
  ASSERT_TRUE(Visible(card->m_claimRewardButton.Get()));
  // The big-win picture follows the device's language, not the game's (English here).
  runtime.GetDevice().language = engine::SystemLanguage::Japanese;
  input.Tap(card->m_claimRewardButton->GetGameObject());
  auto* popup = WaitShown<ScratchLotteryResultPopup>(UIPageType::ScratchLotteryResultPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Visible(popup->_bigWinJpImg.Get()));
  EXPECT_FALSE(Visible(popup->_bigWinEnImg.Get()));
  EXPECT_EQ(PendingResults(), 0u);
}

// The page opened with the model's list whose first card comes free in 2 s.
TEST_F(ScratchLotteryDevServerTest,
       TheNextFreeCountdownsEndReadsTheListOnceAndAFailedReadClosesIt) {
  ASSERT_TRUE(activity);
  ASSERT_TRUE(WaitFor(EventType::OnReceiveScratchLotteryGames,
                      [this] { Model().RequestScratchLotteryGames(activity->id); }));
  auto cards = std::make_shared<ScratchLotteryListUI::CardList>();
  // Copies each card, so that the changed times and flags stay out of the model's own list.
  for (const auto& row : *Model().GetScratchLotteryListData(activity->id))
    cards->push_back(std::make_shared<ScratchLotteryListData>(*row));
  const int64_t soon = EventCountdown::NowSec() + 2;
  (*cards)[0]->NextCanPlay = soon;
  (*cards)[0]->CanPlay = false;
  cards->pop_back();  // the read brings the third card back
  GameCore::UI()->OpenUI(UIPageType::ScratchLotteryListUI,
                         std::shared_ptr<const ScratchLotteryListUI::CardList>(cards), true,
                         UIPauseMode::Hide);
  auto* list = WaitShown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Rows().size(), 2u);
  EXPECT_FALSE(list->Rows()[0]->PlayBtn->interactable) << "shown, not playable";
  // The last digit is left out because it depends on how much of the 2 s has passed when the label
  // is read.
  EXPECT_EQ(list->_updateTimerText->GetText().substr(0, 7), "00:00:0");

  // The limit of 4 s leaves some slack around the 2 s countdown.
  ASSERT_TRUE(Pace([&] { return list->IsRequesting(); }, 4000)) << "the countdown's end reads";
  EXPECT_TRUE(controller->IsLoading());
  ASSERT_TRUE(Pace([&] { return !list->IsRequesting(); }));
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(MessageBox(), nullptr);
  ASSERT_EQ(list->Rows().size(), 3u) << "rebuilt from the new list";
  // The server never saw the altered copies, so its answer offers the free card as playable again.
  EXPECT_TRUE(list->Rows()[0]->PlayBtn->interactable);
  EXPECT_TRUE(Visible(list->Rows()[2]->IAPPlayBtn.Get()));
  // The new list's free turn is not in the future. If an end time already passed counted as a
  // countdown's end, the page would read over and over; the 3 s below show that it does not.
  EXPECT_LE(list->NextFreeCountdown().EndTime(), EventCountdown::NowSec());
  // A first card already due reads nothing more.
  runtime.Step(3000);
  EXPECT_FALSE(list->IsRequesting());
  EXPECT_FALSE(controller->IsLoading());

  // Opened again with a card due in 1 s, and the read fails: the message closes the list,
  // and the overlay does not stay up.
  list->CloseUI();
  ASSERT_TRUE(Pace(
      [this] { return Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI) == nullptr; }));
  (*cards)[0]->NextCanPlay = EventCountdown::NowSec() + 1;
  // The same two local cards are handed over again, so the page starts from them and not from the
  // list just read.
  GameCore::UI()->OpenUI(UIPageType::ScratchLotteryListUI,
                         std::shared_ptr<const ScratchLotteryListUI::CardList>(cards), true,
                         UIPauseMode::Hide);
  list = WaitShown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI);
  ASSERT_NE(list, nullptr);
  server.AddFault({{"route", "/api/v1/activities/" + std::to_string(activity->id) + "/games"},
                   {"status", 500},
                   {"uid", me.uid},
                   {"count", 1}});
  // The message appears only if the fault was in place before the countdown's end started the
  // read; otherwise the read would succeed and this wait would run out.
  ConfirmMessage();
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_TRUE(Pace(
      [this] { return Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI) == nullptr; }));
}

// Lists handed to the page as the model would: no cards, and cards that cannot be played now.
TEST_F(ScratchLotteryDevServerTest,
       AnEmptyListShowsNoRowsAndUnplayableCardsShowButtonsThatTakeNoTap) {
  ASSERT_TRUE(activity);
  // Opens the page directly with a given list, past the entrance and the request it would make.
  auto open = [this](std::shared_ptr<ScratchLotteryListUI::CardList> cards) {
    GameCore::UI()->OpenUI(UIPageType::ScratchLotteryListUI,
                           std::shared_ptr<const ScratchLotteryListUI::CardList>(cards), true,
                           UIPauseMode::Hide);
    return WaitShown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI);
  };
  ScratchLotteryListUI* list = open(std::make_shared<ScratchLotteryListUI::CardList>());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Rows().empty());
  // Without cards there is no time to count towards, so neither countdown starts and no end can
  // set off a read.
  EXPECT_FALSE(list->NextFreeCountdown().Running());
  EXPECT_FALSE(list->EndCountdown().Running());
  EXPECT_EQ(list->_updateTimerText->GetText(), "");
  runtime.Step(2000);
  EXPECT_FALSE(list->IsRequesting()) << "nothing to refresh";
  list->CloseUI();
  ASSERT_TRUE(Pace(
      [this] { return Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI) == nullptr; }));

  ASSERT_TRUE(WaitFor(EventType::OnReceiveScratchLotteryGames,
                      [this] { Model().RequestScratchLotteryGames(activity->id); }));
  auto cards = std::make_shared<ScratchLotteryListUI::CardList>();
  for (const auto& row : *Model().GetScratchLotteryListData(activity->id)) {
    // Copies again, this time with the paid cards switched off as well as the free one.
    cards->push_back(std::make_shared<ScratchLotteryListData>(*row));
    cards->back()->CanPlay = false;
  }
  list = open(cards);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Rows().size(), 3u);
  EXPECT_FALSE(list->Rows()[kFreeCard]->PlayBtn->interactable);
  const IAPProduct& store = *list->Rows()[kSilverCard]->IAPPlayBtn;
  EXPECT_TRUE(Visible(&store));
  // The store button of an unplayable card stays visible but is disabled, so the offer can still
  // be seen.
  EXPECT_FALSE(store.m_IAPBtn->interactable);
  input.Tap(store.m_IAPBtn->GetGameObject());
  // Gives a purchase a few frames to open the store's sheet, if the tap had started one.
  runtime.StepFrames(5);
  EXPECT_FALSE(services::HostedServices::Current().store->AwaitingSheet().has_value())
      << "a card that cannot be played is not bought";
}

TEST_F(ScratchLotteryDevServerTest, TheEntranceCountsDownToTheEventsEndAndThenGoes) {
  ASSERT_TRUE(activity);
  // A copy, so the shortened end does not change the activity that the fixture and the model
  // share.
  auto ending = std::make_shared<ActivitySchema>(*activity);
  // NowSec counts in seconds and endAt in milliseconds, hence the factor of 1000 after the 2 s are
  // added.
  ending->endAt = (EventCountdown::NowSec() + 2) * 1000;
  entrance->SetActivity(ending);
  ui::TextLabel& timer = *entrance->_timer;
  EXPECT_EQ(timer.GetText().substr(0, 7), "00:00:0");
  EXPECT_TRUE(entrance->GetGameObject().ActiveSelf());
  shots.InEachLanguage([&] { shots.ExpectLabelsFit(entrance->GetGameObject(), 2); });
  // The entrance switches its own object off at the end. It is not destroyed, so the timer's last
  // text can still be read below.
  ASSERT_TRUE(Pace([&] { return !entrance->GetGameObject().ActiveSelf(); }, 4000));
  EXPECT_EQ(timer.GetText(), "00:00:00");
  // The ended event is let go as well, not just hidden.
  EXPECT_EQ(entrance->CurrentActivity(), nullptr);
}

TEST_F(ScratchLotteryDevServerTest, TheRulesPageShowsTheEventsPicturesAndCloses) {
  ASSERT_TRUE(activity);
  ScratchLotteryListUI* list = OpenList();
  ASSERT_NE(list, nullptr);
  input.Tap(list->_infoBtn->GetGameObject());
  // Asked for as the base class, since the test needs nothing specific to the rules page.
  auto* rules = WaitShown<UIPageBase>(UIPageType::ScratchLotteryInfoUI);
  ASSERT_NE(rules, nullptr);
  shots.InEachLanguage([&] { shots.ExpectLabelsFit(rules->GetGameObject(), 2); });
  // The base class offers no close button to reach through a field, so the button is tapped by its
  // path in the scene. The path has to follow the page's layout.
  input.Tap("Canvas/PopupGroup/ScratchLotteryInfoUI/Box/CloseButton");
  EXPECT_TRUE(Pace([&] { return Shown<UIPageBase>(UIPageType::ScratchLotteryInfoUI) == nullptr; }));
  // Closing the rules returns to the list they were opened from.
  EXPECT_NE(Shown<ScratchLotteryListUI>(UIPageType::ScratchLotteryListUI), nullptr);
}

}  // namespace
}  // namespace game
