/*
 * Drives the alert and options popups the way a player does, by tapping buttons, tapping beside
 * the box and pressing back, then checks which callback ran, which events and sounds came out, and
 * what is left on the page stack. A test typically opens a box, settles its animation, acts on it
 * and settles again before checking. Alerts asked for while one is up wait in a queue reached
 * through static calls, so the fixture empties it around each test. Events gathered while opening
 * are cleared where a test compares only those of the closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFind.h"
#include "src/framework/KeyCodeManager.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/OptionsPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "tests/framework/ui/DialogFixture.h"

namespace dialogtest {
namespace {

using game::AlertPopup;
using game::OptionsPopup;
using game::UIPageType;

// Full paths from the popup group down. The confirm path stops resolving once a custom button has
// taken that button's place.
constexpr const char* kConfirm = "PopupGroup/AlertPopup/Box/ConfirmButton";
constexpr const char* kClose = "PopupGroup/AlertPopup/Box/CloseButton";

class MessageBoxTest : public DialogFixture {
 protected:
  MessageBoxTest() {
    // The queue does not belong to the fixture, so a box left waiting by one test could otherwise
    // open in the next. The destructor clears it again for whatever runs afterwards.
    AlertPopup::ClearPending();
    for (auto type : {game::EventType::OpenedAlert, game::EventType::CloseAlert}) {
      // Both alert events go into the same list as the other popup events, so a test can compare
      // their relative order. The type is captured by value because the loop variable is gone by
      // the time a handler runs.
      game::GameCore::Event()->Subscribe(
          type, game::EventModule::EventHandle::FromFunction([this, type](const game::EventArgs&) {
            events.push_back(type == game::EventType::OpenedAlert ? "OpenedAlert" : "CloseAlert");
          }),
          false);
    }
  }
  ~MessageBoxTest() override { AlertPopup::ClearPending(); }

  AlertPopup& Alert() { return *dynamic_cast<AlertPopup*>(Module().GetUI(UIPageType::AlertPopup)); }
  OptionsPopup& Options() {
    return *dynamic_cast<OptionsPopup*>(Module().GetUI(UIPageType::OptionsPopup));
  }
  // Needed after an opening as well as after a closing: taps and stack counts are meant for a box
  // at rest, except where a test deliberately acts during the animation.
  void Settle() { runtime.Step(400); }  // opening or closing animation

  // Rows a box does not need stay in the hierarchy but inactive, so the number of children alone
  // would not tell what the player sees.
  int ShownRows(const std::vector<engine::GameObject*>& rows) {
    int shown = 0;
    for (auto* row : rows)
      shown += row->ActiveSelf() ? 1 : 0;
    return shown;
  }
  // Collects children whether active or not, and gives an empty list when the path finds nothing.
  std::vector<engine::GameObject*> Children(const char* path) {
    std::vector<engine::GameObject*> rows;
    engine::GameObject* parent = ui::Find(path);
    for (size_t i = 0; parent != nullptr && i < parent->ChildCount(); ++i)
      rows.push_back(&parent->GetChild(i));
    return rows;
  }
};

TEST_F(MessageBoxTest, TheConfirmButtonRunsItsActionOnceWithSoundAndEvents) {
  int confirmed = 0;
  AlertPopup::Open("^text_warning!", "^text_check_internet", "", [&] { ++confirmed; });
  Settle();
  EXPECT_EQ(Alert()._btnDescriptionText->GetText(), "^text_yeah!");
  // Discards what the opening raised, so the list compared below holds the closing events alone.
  events.clear();
  EXPECT_TRUE(input.Tap(kConfirm)) << input.LastError();
  // The tap still lands on the button, yet the action, the sound and the event must not come a
  // second time.
  EXPECT_TRUE(input.Tap(kConfirm)) << input.LastError();  // during the closing animation
  Settle();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(ButtonClicksPlayed(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"CloseAlert", "ClosedAllPopups"}));
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(MessageBoxTest, ATapBesideTheBoxNeverSkipsItsAction) {
  int confirmed = 0;
  AlertPopup::Open("", "", "", [&] { ++confirmed; });
  Settle();
  // A point outside the box. The box must stay open and unanswered, since closing here would lose
  // the action.
  input.TapAt({10, 10});
  Settle();
  EXPECT_EQ(Module().CurrentTopUI(), UIPageType::AlertPopup);
  EXPECT_EQ(confirmed, 0);
}

// The box is modal: a button of the page below, which stays on the screen, takes no tap until
// the box is answered.
TEST_F(MessageBoxTest, AButtonOfThePageBelowTakesNoTapWhileTheBoxIsUp) {
  // With this pause mode the page stays visible under the box, so it is the box, not a hidden
  // page, that has to stop the tap.
  RegisterPage({UIPageType::MailUI, game::UIPauseMode::StayAndNotFocus, game::UICloseMode::Hide,
                false, 0.0f});
  Open(UIPageType::MailUI);
  engine::GameObject& below = ui::CreateUiObject(Page(UIPageType::MailUI)->GetGameObject(), "X");
  below.AddComponent<ui::Image>();
  ui::RectOf(below).SetSizeDelta({40, 40});
  ui::RectOf(below).SetAnchoredPosition({140, 280});  // beside the box, as a page's X is
  int pressed = 0;
  below.AddComponent<ui::Button>().onClick.Add([&] { ++pressed; });
  // Shows that the button can be tapped before the box opens; otherwise the refused tap later
  // would prove nothing.
  EXPECT_TRUE(input.Tap(below)) << input.LastError();
  int confirmed = 0;
  AlertPopup::Open("", "", "", [&] { ++confirmed; });
  Settle();
  ASSERT_TRUE(below.ActiveInHierarchy()) << "the page below stays on the screen";
  EXPECT_FALSE(input.Tap(below));
  Settle();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(Module().CurrentTopUI(), UIPageType::AlertPopup);
  EXPECT_TRUE(input.Tap(kConfirm)) << input.LastError();
  Settle();
  EXPECT_EQ(confirmed, 1);
  // Once the box is answered the same button works again, which takes the count from 1 to 2.
  EXPECT_TRUE(input.Tap(below)) << input.LastError();
  EXPECT_EQ(pressed, 2);
}

// The back key on a box without a close button is the press of its one button (so a reward it
// announces is applied); a box with a close button just closes, running neither action.
TEST_F(MessageBoxTest, TheBackKeyAnswersABoxByItsOnlyButtonAndJustClosesOneWithAnX) {
  runtime.GetEngine()
      .Scenes()
      .GetSceneByName("Init")
      ->CreateGameObject("Keys")
      .AddComponent<game::KeyCodeManager>(true);
  // The number is how often the confirm action is expected to run; the cancel action is expected
  // not to run in either case.
  struct Case {
    const char* name;
    bool withCloseButton;
    int confirmed;
  };
  // Both cases share one fixture, so the first box has to be fully closed before the second opens.
  // The trace names the case when a check fails.
  for (const Case& c : std::vector<Case>{{"a message", false, 1}, {"a box with its X", true, 0}}) {
    SCOPED_TRACE(c.name);
    int confirmed = 0, cancelled = 0;
    if (c.withCloseButton) {
      engine::GameObject& host = ui::CreateUiObject(*engine::GameObject::Find("Canvas"), "Offer");
      host.AddComponent<ui::Image>();
      host.AddComponent<ui::Button>();
      // The host is just the pattern for the box's own button, so it is kept inactive and is not
      // itself on offer to the player.
      host.SetActive(false);
      AlertPopup::OpenWithCustomButtonsAndInfo(
          {}, host.GetComponent<ui::Button>(), "", "", "", [&] { ++confirmed; },
          [&] { ++cancelled; });
    } else {
      AlertPopup::Open("", "", "", [&] { ++confirmed; });
    }
    Settle();
    input.Back();
    // For the box without a close button this must not count as a second press: confirmed stays at
    // 1.
    input.Back();  // pressed again while it closes
    Settle();
    EXPECT_EQ(Module().OpenUICount(), 0);
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(cancelled, 0);
  }
}

TEST_F(MessageBoxTest, ABoxAskedForWhileOneIsUpOpensAfterItAndBothGetTheirAnswer) {
  std::vector<std::string> answers;
  AlertPopup::Open("^first", "", "", [&] { answers.push_back("first"); });
  Settle();
  AlertPopup::Open("^second", "", "", [&] { answers.push_back("second"); });
  Settle();
  EXPECT_EQ(Alert()._titleText->GetText(), "^first");
  // The count covers boxes still waiting, not the one on the screen: two were asked for, one is
  // shown, one is pending.
  EXPECT_EQ(AlertPopup::PendingCount(), 1u);
  // Answering the first box is what lets the second open. The settle that follows has to cover
  // both the closing and the next opening.
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(Alert()._titleText->GetText(), "^second");
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(MessageBoxTest, TwoBoxesAskedForBeforeTheFirstHasLoadedBothGetTheirAnswer) {
  std::vector<std::string> answers;
  AlertPopup::Open("^first", "", "", [&] { answers.push_back("first"); });
  // No time passes between the two calls, so there is no first page to look at yet. The second
  // request must be queued on the strength of the first request alone.
  AlertPopup::Open("^second", "", "", [&] { answers.push_back("second"); });
  Settle();
  EXPECT_EQ(Alert()._titleText->GetText(), "^first");
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(Alert()._titleText->GetText(), "^second");
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(AlertPopup::PendingCount(), 0u);
}

TEST_F(MessageBoxTest, ABoxDestroyedWithItsSceneStillLetsTheQueuedBoxesOpen) {
  std::vector<std::string> answers;
  AlertPopup::Open("^first", "", "", [&] { answers.push_back("first"); });
  Settle();
  AlertPopup::Open("^second", "", "", [&] { answers.push_back("second"); });
  // The first box goes without being answered or closed through the module, so its action never
  // runs and "first" is absent from the answers.
  engine::Destroy(&Alert().GetGameObject());  // as when its scene goes
  Settle();
  AlertPopup::Open("^third", "", "", [&] { answers.push_back("third"); });
  Settle();
  ASSERT_EQ(Module().CurrentTopUI(), UIPageType::AlertPopup);
  // The order of asking is kept across the loss: the second box comes before the third. The checks
  // follow the third request, so they do not depend on whether the second box opened before it.
  EXPECT_EQ(Alert()._titleText->GetText(), "^second");
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(Alert()._titleText->GetText(), "^third");
  input.Tap(kConfirm);
  Settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"second", "third"}));
}

TEST_F(MessageBoxTest, ABoxWhoseTemplateFailedLetsTheNextBoxesOpen) {
  auto& resources = assets::BuiltinResources::Current();
  // A template that builds an object without the popup component, so the load succeeds but yields
  // no usable page.
  resources.RegisterPrefab("UI/AlertPopup",
                           engine::Prefab("AlertPopup", [](engine::GameObject&) {}));  // no page
  std::vector<std::string> answers;
  AlertPopup::Open("^lost", "", "", [&] { answers.push_back("lost"); });
  Settle();
  EXPECT_EQ(Module().OpenUICount(), 0);
  resources.RegisterPrefab("UI/AlertPopup", game::PageTemplates::AlertPopup());
  // The asset has already been loaded once, so it is unloaded after the real template is
  // registered; a kept copy of the empty one could otherwise be handed out again.
  game::GameCore::Resource()->UnloadAsset("UI/AlertPopup");
  AlertPopup::Open("^next", "", "", [&] { answers.push_back("next"); });
  Settle();
  ASSERT_EQ(Module().CurrentTopUI(), UIPageType::AlertPopup);
  EXPECT_EQ(Alert()._titleText->GetText(), "^next");
  input.Tap(kConfirm);
  Settle();
  // The action of the failed box is dropped rather than run late, and nothing remains in the
  // queue.
  EXPECT_EQ(answers, std::vector<std::string>{"next"});
  EXPECT_EQ(AlertPopup::PendingCount(), 0u);
}

// One page serves three boxes in a row with 1, 3 and 1 items and 4, 2 and 0 info lines. Rows left
// from a larger box must be hidden, so the visible counts follow the current box while the made
// counts stay at the maxima, 3 and 4.
TEST_F(MessageBoxTest, ItemBadgesAndInfoLinesFollowTheLatestBox) {
  struct Row {
    size_t items;
    size_t infos;
  };
  for (const Row& row : {Row{1, 4}, Row{3, 2}, Row{1, 0}}) {
    // Icons and amounts are matched lists of equal length, one entry of each per badge.
    std::vector<std::string> icons(row.items, "coin");
    std::vector<std::string> amounts(row.items, "1,000");
    std::vector<std::string> infos(row.infos, "^info");
    AlertPopup::OpenWithInfoAndItems(infos, icons, amounts, "^title", "", "", nullptr);
    Settle();
    EXPECT_EQ(ShownRows(Children("PopupGroup/AlertPopup/Box/ItemGrid")),
              static_cast<int>(row.items));
    EXPECT_EQ(ShownRows(Children("PopupGroup/AlertPopup/Box/InfoList")),
              static_cast<int>(row.infos));
    input.Tap(kConfirm);
    Settle();
  }
  EXPECT_EQ(Alert().ItemRowCount(), 3u);  // rows are made as needed and kept
  EXPECT_EQ(Alert().InfoRowCount(), 4u);
}

TEST_F(MessageBoxTest, ItemRecordsShowTheirShortAmountsAndNoItemsOpenNothing) {
  // The element type is spelled out to pick the overload that takes item records. With no records
  // the call opens no box at all, rather than one without badges.
  AlertPopup::OpenWithInfoAndItems(std::vector<game::ItemSchema>{}, {}, "^title", "", "", nullptr);
  Settle();
  EXPECT_EQ(Module().OpenUICount(), 0);
  game::ItemSchema coins;
  coins.icon = "coin";
  coins.amount = 12500;
  AlertPopup::OpenWithInfoAndItems(std::vector<game::ItemSchema>{coins}, {}, "^title", "", "",
                                   nullptr);
  Settle();
  // A single item is shown by the template row itself, so its label can be read there. The amount
  // 12500 is shortened to "12.5K".
  EXPECT_EQ(Alert()._itemTemplate->_itemAmount->GetText(), "12.5K");
  EXPECT_EQ(Alert()._itemTemplate->RequestedImageKey(), "coin");
}

TEST_F(MessageBoxTest, TheCloseButtonRunsOnlyTheCancelAction) {
  engine::GameObject& host = ui::CreateUiObject(*engine::GameObject::Find("Canvas"), "Offer");
  host.AddComponent<ui::Image>();
  auto& offer = host.AddComponent<ui::Button>();
  host.SetActive(false);
  int confirmed = 0, cancelled = 0, offered = 0;
  // Counts presses of the offer's own listener, which must stay at 0 when the box is left through
  // its close button.
  offer.onClick.Add([&] { ++offered; });
  AlertPopup::OpenWithCustomButtonsAndInfo(
      {"^line"}, &offer, "^title", "", "", [&] { ++confirmed; }, [&] { ++cancelled; });
  Settle();
  EXPECT_EQ(ui::Find(kConfirm), nullptr);  // replaced
  events.clear();
  EXPECT_TRUE(input.Tap(kClose)) << input.LastError();
  Settle();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(offered, 0);
  // Unlike a confirmation, this way out raises no CloseAlert and plays no click sound; the stack
  // still reports that its last popup is gone.
  EXPECT_EQ(events, std::vector<std::string>{"ClosedAllPopups"});
  EXPECT_EQ(ButtonClicksPlayed(), 0);
}

TEST_F(MessageBoxTest, TheReplacingButtonRunsItsOwnListenersThenTheConfirmPath) {
  engine::GameObject& host = ui::CreateUiObject(*engine::GameObject::Find("Canvas"), "Offer");
  host.AddComponent<ui::Image>();
  auto& offer = host.AddComponent<ui::Button>();
  host.SetActive(false);
  std::vector<std::string> order;
  offer.onClick.Add([&] { order.push_back("offer"); });
  // The confirm action is null on purpose: the confirm path then shows itself by its CloseAlert
  // event and click sound, while the cancel callback must stay out of the order list.
  AlertPopup::OpenWithCustomButtonsAndInfo({}, &offer, "^title", "", "", nullptr,
                                           [&] { order.push_back("cancel"); });
  Settle();
  ASSERT_NE(Alert().GeneratedButton(), nullptr);
  events.clear();
  // The tap goes to the box's own copy, which carries the listener added to the original. The
  // reference is good only until the box has closed, as the copy is destroyed then.
  engine::GameObject& copy = Alert().GeneratedButton()->GetGameObject();
  EXPECT_TRUE(input.Tap(copy)) << input.LastError();
  EXPECT_TRUE(input.Tap(copy)) << input.LastError();  // during the closing animation
  Settle();
  EXPECT_EQ(order, std::vector<std::string>{"offer"});
  EXPECT_EQ(events, (std::vector<std::string>{"CloseAlert", "ClosedAllPopups"}));
  EXPECT_EQ(ButtonClicksPlayed(), 1);
  EXPECT_EQ(Alert().GeneratedButton(), nullptr);  // destroyed on close
}

TEST_F(MessageBoxTest, OpenDataOfAnotherTypeClosesTheBox) {
  // Opens the page through the module, past the typed helpers, so that the payload does not match
  // what the page reads. The page must then leave the stack by itself.
  Module().OpenUI(UIPageType::AlertPopup, std::string("not alert data"), true,
                  game::UIPauseMode::StayAndNotFocus);
  Settle();
  EXPECT_EQ(Module().OpenUICount(), 0);
}

// The captions passed in, followed by the ones expected on the two buttons. Each row leaves out
// one caption, so one default is tested at a time.
struct CaptionCase {
  const char* yes;
  const char* no;
  const char* shownYes;
  const char* shownNo;
};

// Derives from the message box fixture, so the queue clearing and event recording apply to these
// cases too.
class OptionsCaptionTest : public MessageBoxTest,
                           public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(OptionsCaptionTest, EmptyCaptionsFallBackToTheDefaults) {
  const CaptionCase& row = GetParam();
  OptionsPopup::Open("^title", "^note", row.yes, row.no, nullptr, nullptr, false);
  Settle();
  EXPECT_EQ(Options()._yesBtnDescription->GetText(), row.shownYes);
  EXPECT_EQ(Options()._noBtnDescription->GetText(), row.shownNo);
}

INSTANTIATE_TEST_SUITE_P(Captions, OptionsCaptionTest,
                         ::testing::Values(CaptionCase{"^buy", "", "^buy", "^text_close"},
                                           CaptionCase{"", "^later", "^text_yeah!", "^later"}));

TEST_F(MessageBoxTest, YesAndNoEachRunTheirOwnActionOnce) {
  int yes = 0, no = 0;
  OptionsPopup::Open(
      "^title", "^note", "", "", [&] { ++yes; }, [&] { ++no; }, true);
  Settle();
  EXPECT_TRUE(input.Tap("PopupGroup/OptionsPopup/Box/YesButton")) << input.LastError();
  // The tap lands, but the box already has its answer, so the other action must not run as well.
  EXPECT_TRUE(input.Tap("PopupGroup/OptionsPopup/Box/NoButton"));  // while it closes
  Settle();
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(Module().OpenUICount(), 0);

  OptionsPopup::Open(
      "^title", "^note", "", "", [&] { ++yes; }, [&] { ++no; }, false);
  Settle();
  input.TapAt({10, 10});  // beside the box: nothing
  Settle();
  EXPECT_EQ(Module().OpenUICount(), 1);
  input.Tap("PopupGroup/OptionsPopup/Box/NoButton");
  Settle();
  // The counters carry over from the first box: yes stays at 1 from that round and no reaches 1 in
  // this one.
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
  // One click for each answered box; neither the tap during the closing nor the one beside the box
  // adds a sound.
  EXPECT_EQ(ButtonClicksPlayed(), 2);
}

TEST_F(MessageBoxTest, DerivedOptionDataOpensThroughASharedPointer) {
  struct PurchaseData : game::OptionPopupData {
    int productId = 7;
  };
  auto data = std::make_shared<PurchaseData>();
  data->TitleKey = "^buy_title";
  // The pointer is converted to the base type, so the payload's type is the one the popup knows,
  // while the object behind it remains the derived one.
  Module().OpenUI(UIPageType::OptionsPopup, std::shared_ptr<game::OptionPopupData>(data), true,
                  game::UIPauseMode::Hide);
  Settle();
  EXPECT_EQ(Options()._titleText->GetText(), "^buy_title");
}

}  // namespace
}  // namespace dialogtest
