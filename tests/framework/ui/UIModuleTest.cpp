/*
 * Tests the stack of open pages: its order, the shared block panel behind it, the events raised
 * when it fills or empties, and which pages are visible and in focus. A table of cases sets up a
 * stack, makes one call and compares the whole observable state; separate tests cover loading,
 * page lifetime, throwing pages, delayed closing and pause modes. Pages load from templates on
 * their first opening and may be kept after closing, so whether a page is already cached decides
 * how soon an opening takes effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/engine/WaitAwaiter.h"
#include "tests/framework/ui/DialogFixture.h"

namespace dialogtest {
namespace {

using game::UICloseMode;
using game::UIPageType;
using game::UIPauseMode;
using Type = UIPageType;

// Three arbitrary page types; the tests rely on their being distinct, not on what the real pages
// do.
constexpr Type A = Type::BuildListPopup;
constexpr Type B = Type::NameChangePopup;
constexpr Type C = Type::MailUI;

// The flag asks for a dimmed panel. The module keeps one such flag for each open page, even while
// another page's flag sets the colour.
struct Opening {
  Type type;
  bool showBackPanel;
};

// One row: the stack before (opened in order), a call, and everything observable after it.
struct StackCase {
  const char* name;
  std::vector<Opening> before;
  std::function<void(game::UIModule&)> call;
  std::vector<Type> after;
  std::vector<std::string> events;  // raised by the call
  bool panelShown;
  // Compared only when the panel is shown, so the value has no effect in rows where it is hidden.
  bool panelDimmed;
  std::vector<Type> focused;
};

class UIModuleStackTest : public DialogFixture, public ::testing::WithParamInterface<StackCase> {
 protected:
  UIModuleStackTest() {
    for (Type type : {A, B, C})
      RegisterPage({type});
  }
};

TEST_P(UIModuleStackTest, CallLeavesTheStackPanelEventsAndFocusAsExpected) {
  const StackCase& row = GetParam();
  for (const Opening& opening : row.before)
    Open(opening.type, opening.showBackPanel);
  // The openings in the setup raise events too; clearing them leaves those of the tested call.
  events.clear();
  row.call(Module());
  // A first opening has to load its page, so the call's effect is complete only after some frames.
  runtime.StepFrames(2);
  EXPECT_EQ(Module().OpenUITypes(), row.after);
  EXPECT_EQ(Module().OpenUICount(), static_cast<int>(row.after.size()));
  // The flags must stay as many as the pages, or a later recolouring would read the flag of
  // another page.
  EXPECT_EQ(Module().BackPanelOpenStyles().size(), row.after.size());
  EXPECT_EQ(events, row.events);
  EXPECT_EQ(BlockPanelShown(), row.panelShown);
  if (row.panelShown) {
    EXPECT_EQ(BlockPanelDimmed(), row.panelDimmed);
  }
  EXPECT_EQ(InFocus(), row.focused);
}

auto OpenCall(Type type, bool showBackPanel) {
  return [type, showBackPanel](game::UIModule& module) {
    module.OpenUI(type, {}, showBackPanel, UIPauseMode::Hide);
  };
}
auto CloseCall(Type type) {
  return [type](game::UIModule& module) { module.CloseUI(type, UICloseMode::Hide); };
}

// The colour follows the bottom page's flag and is set when a page becomes the bottom one. With A
// clear, B dimmed and C clear, closing A puts B at the bottom and the panel turns dimmed; opening
// B over a clear A changes nothing. Opening onto an empty stack raises OpenedFirstPopup, and so
// does reopening the sole page.
const StackCase kStackCases[] = {
    {"FirstOpeningShowsTheDimmedPanelAndAnnouncesItself",
     {},
     OpenCall(A, true),
     {A},
     {"OpenedFirstPopup"},
     true,
     true,
     {A}},
    {"FirstOpeningWithoutBackPanelShowsItClear",
     {},
     OpenCall(A, false),
     {A},
     {"OpenedFirstPopup"},
     true,
     false,
     {A}},
    {"SecondOpeningDoesNotRecolourThePanel",
     {{A, false}},
     OpenCall(B, true),
     {A, B},
     {},
     true,
     false,
     {B}},
    {"ReopeningALowerPageMovesItToTheTop",
     {{A, true}, {B, true}},
     OpenCall(A, true),
     {B, A},
     {},
     true,
     true,
     {A}},
    {"ReopeningTheOnlyPageAnnouncesAndRecoloursAgain",
     {{A, false}},
     OpenCall(A, true),
     {A},
     {"OpenedFirstPopup"},
     true,
     true,
     {A}},
    {"ClosingTheTopResumesThePageBelow",
     {{A, true}, {B, true}},
     CloseCall(B),
     {A},
     {},
     true,
     true,
     {A}},
    {"ClosingTheBottomOfThreeRecoloursByTheNewBottom",
     {{A, false}, {B, true}, {C, false}},
     CloseCall(A),
     {B, C},
     {},
     true,
     true,
     {C}},
    {"ClosingTheMiddleChangesNothingElse",
     {{A, true}, {B, false}, {C, false}},
     CloseCall(B),
     {A, C},
     {},
     true,
     true,
     {C}},
    {"NotSetClosesTheTopOfOne",
     {{A, true}},
     CloseCall(Type::NotSet),
     {},
     {"ClosedAllPopups"},
     false,
     false,
     {}},
    {"NotSetClosesTheTopOfTwo",
     {{A, true}, {B, true}},
     CloseCall(Type::NotSet),
     {A},
     {},
     true,
     true,
     {A}},
    {"ClosingATypeThatIsNotOpenDoesNothing", {{A, true}}, CloseCall(B), {A}, {}, true, true, {A}},
    {"ClosingOnAnEmptyStackDoesNothing", {}, CloseCall(Type::NotSet), {}, {}, false, false, {}},
    {"RemoveAllDestroysEverythingSilently",
     {{A, true}, {B, true}},
     [](game::UIModule& module) { module.RemoveAllUIs(); },
     {},
     {},
     false,
     false,
     {}},
    {"RemoveAllThenAnOpeningStartsAFreshStack",
     {{A, false}, {B, true}},
     [](game::UIModule& module) {
       // Removal itself raises nothing, so the one expected event comes from the opening after it,
       // which also takes its colour from its own flag instead of the old bottom's.
       module.RemoveAllUIs();
       module.OpenUI(A, {}, true, UIPauseMode::Hide);
     },
     {A},
     {"OpenedFirstPopup"},
     true,
     true,
     {A}},
    {"CloseAllAsksEveryPageBottomFirst",
     {{A, true}, {B, true}, {C, true}},
     [](game::UIModule& module) { module.CloseAllUIs(); },
     {},
     {"ClosedAllPopups"},
     false,
     false,
     {}},
};

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UIModuleStackTest, ::testing::ValuesIn(kStackCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UIModuleTest : public DialogFixture {};

TEST_F(UIModuleTest, CurrentTopIsNotSetOnAnEmptyStackAndTheTopTypeOtherwise) {
  RegisterPage({A});
  EXPECT_EQ(Module().CurrentTopUI(), Type::NotSet);
  Open(A);
  EXPECT_EQ(Module().CurrentTopUI(), A);
}

TEST_F(UIModuleTest, HideModeKeepsThePageForTheNextOpeningAndDestroyModeMakesANewOne) {
  RegisterPage({A});
  Open(A);
  // A reference that notices destruction: it compares equal while the same page is reused and
  // turns false once the page is destroyed.
  engine::Ref<game::UIPageBase> first(Module().GetUI(A));
  Module().CloseUI(A, UICloseMode::Hide);
  Open(A);
  EXPECT_TRUE(first.SameAs(engine::Ref<game::UIPageBase>(Module().GetUI(A))));
  Module().CloseUI(A, UICloseMode::Destroy);
  EXPECT_FALSE(first);
  // Closing by type in destroy mode also removes the entry, unlike a close through NotSet, which
  // the next test covers.
  EXPECT_FALSE(Module().HasUI(A));
  Open(A);
  ASSERT_NE(Module().GetUI(A), nullptr);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
}

TEST_F(UIModuleTest, ClosingTheTopOnlyByNotSetKeepsTheDestroyedPagesEntryAsAbsent) {
  RegisterPage({A});
  Open(A);
  Module().CloseUI(Type::NotSet, UICloseMode::Destroy);
  // The stack entry and the page lookup are separate: after this step the type is still known, but
  // the lookup gives null.
  runtime.StepFrames(1);
  EXPECT_TRUE(Module().HasUI(A));  // the entry stays, naming a page that is gone
  EXPECT_EQ(Module().GetUI(A), nullptr);
  Open(A);  // the dead entry counts as absent: the template loads again
  ASSERT_NE(Page(A), nullptr);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
}

TEST_F(UIModuleTest, TwoFirstOpeningsInOneFrameBothOpen) {
  RegisterPage({A});
  RegisterPage({B});
  Module().OpenUI(A, {}, true, UIPauseMode::Hide);
  // Asked for before the first load has finished. Neither request may replace the other, and the
  // stack keeps the order of the calls.
  Module().OpenUI(B, {}, true, UIPauseMode::Hide);
  runtime.StepFrames(3);
  EXPECT_EQ(Module().OpenUITypes(), (std::vector<Type>{A, B}));
}

TEST_F(UIModuleTest, TwoFirstOpeningsOfOneTypeShareOneLoadAndOnePage) {
  RegisterPage({A});
  Module().OpenUI(A, {}, true, UIPauseMode::Hide);
  Module().OpenUI(A, {}, false, UIPauseMode::Hide);
  runtime.StepFrames(3);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
  int pages = 0;
  // Counts page objects in the hierarchy, since a duplicate page would not show in the stack.
  // Children already destroyed are skipped before their components are looked up.
  for (size_t i = 0; i < Group().ChildCount(); ++i)
    pages += Group().GetChild(i).IsAlive() && Group().GetChild(i).GetComponent<RecordingPage>();
  EXPECT_EQ(pages, 1);
}

// A page closed while its first opening still loads (the loading overlay closed at once) must
// not come up afterwards and stay; an opening asked for after the close still opens.
TEST_F(UIModuleTest, AClosingWhileTheFirstLoadRunsCancelsThatOpeningOnly) {
  RegisterPage({A});
  RegisterPage({B});
  Module().OpenUI(A, {}, true, UIPauseMode::Hide);
  // The page is not on the stack yet, so the close has to act on the pending opening. For B, the
  // later request must survive the close before it.
  Module().CloseUI(A, UICloseMode::Hide);
  Module().OpenUI(B, {}, true, UIPauseMode::Hide);
  Module().CloseUI(B, UICloseMode::Hide);
  Module().OpenUI(B, {}, true, UIPauseMode::Hide);
  runtime.StepFrames(3);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{B});
  // The cancellation belonged to that one opening and does not block the type afterwards.
  Open(A);
  EXPECT_EQ(Module().OpenUITypes(), (std::vector<Type>{B, A}));
}

TEST_F(UIModuleTest, AMissingTemplateOpensNothingAndPausesNothing) {
  RegisterPage({A});
  Open(A);
  engine::LogCapture log;
  Open(Type::InvitationPopup);  // no template registered
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
  // The page below keeps its focus, so it must not be paused before the new page is known to
  // exist.
  EXPECT_EQ(InFocus(), std::vector<Type>{A});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "InvitationPopup"));
}

TEST_F(UIModuleTest, APageThatThrowsFromItsOwnStepsLeavesTheStackInStep) {
  RegisterPage({A});
  RegisterPage({B});
  Open(A);
  // Opens B once without faults, because the throw flags can be set only on an existing page.
  // Closing in hide mode keeps that page, flags included, for the openings below.
  Module().OpenUI(B, {}, false, UIPauseMode::Hide);
  runtime.StepFrames(1);
  ASSERT_NE(Page(B), nullptr);
  Page(B)->throwOnOpen = true;
  Page(B)->throwOnClose = true;
  Module().CloseUI(B, UICloseMode::Hide);
  Module().CloseUI(A, UICloseMode::Hide);
  events.clear();

  // Started after the preparatory closes, so errors from those do not enter the count.
  engine::LogCapture log;
  Open(B, false);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{B});
  // The page is on the stack with its flag although its own opening step threw.
  EXPECT_EQ(Module().BackPanelOpenStyles(), std::vector<bool>{false});
  Open(A, true);
  EXPECT_EQ(Module().OpenUITypes(), (std::vector<Type>{B, A}));
  Module().CloseUI(B, UICloseMode::Hide);  // the bottom, whose OnClose throws
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
  EXPECT_TRUE(BlockPanelDimmed());  // re-coloured by A's flag
  Module().CloseUI(A, UICloseMode::Hide);
  EXPECT_EQ(events, (std::vector<std::string>{"OpenedFirstPopup", "ClosedAllPopups"}));
  EXPECT_FALSE(BlockPanelShown());
  // One error for B's opening and one for its closing; A contributes none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST_F(UIModuleTest, APageDestroyedWithItsSceneLeavesTheStack) {
  RegisterPage({A});
  RegisterPage({B});
  Open(A);
  Open(B);
  // Bypasses the module altogether. The count is read straight afterwards, so the stack must
  // notice the loss without a frame or a close call.
  engine::Destroy(&Module().GetUI(B)->GetGameObject());
  EXPECT_EQ(Module().OpenUICount(), 1);
  EXPECT_EQ(Module().CurrentTopUI(), A);
  Module().CloseTopUI();
  runtime.StepFrames(1);
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(UIModuleTest, AClosedAllListenerThatOpensAPageKeepsItsBlockPanel) {
  RegisterPage({A});
  RegisterPage({B});
  Open(A);
  Open(B);
  // B has to be cached because the listener opens it inside the closing of A and no frame is
  // stepped before the checks.
  Module().CloseUI(B, UICloseMode::Hide);  // B is cached now
  Module().CloseUI(A, UICloseMode::Hide);
  game::GameCore::Event()->Subscribe(
      game::EventType::ClosedAllPopups,
      game::EventModule::EventHandle::FromFunction(
          [this](const game::EventArgs&) { Module().OpenUI(B, {}, true, UIPauseMode::Hide); }),
      true);
  Open(A);
  Module().CloseUI(A, UICloseMode::Hide);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{B});
  // The close that raised the event must not hide the panel afterwards, as it now belongs to B.
  EXPECT_TRUE(BlockPanelShown());
}

TEST_F(UIModuleTest, CloseAsyncWaitsForItsTaskAndAFailedTaskClosesNothing) {
  RegisterPage({A});
  Open(A);
  auto delayed = []() -> engine::Task<void> { co_await engine::Delay(100); };
  Module().CloseUIAsync(A, UICloseMode::Hide, delayed());
  // At 50 ms of the 100 ms task the page must still be open; the next step brings the total to 150
  // and the close has happened.
  runtime.Step(50);
  EXPECT_EQ(Module().OpenUICount(), 1);
  runtime.Step(100);
  EXPECT_EQ(Module().OpenUICount(), 0);

  Open(A);
  auto failing = []() -> engine::Task<void> {
    co_await engine::Delay(10);
    throw std::runtime_error("fade failed");
  };
  // The task throws after 10 ms, well within the time stepped, and the page must remain open
  // instead of closing halfway.
  Module().CloseUIAsync(A, UICloseMode::Hide, failing());
  runtime.Step(100);
  EXPECT_EQ(Module().OpenUICount(), 1);
}

// Own pause mode x the opener's mode -> visible, in focus, per-frame updates, OnPause.
struct PauseCase {
  UIPauseMode own;
  // The mode given by the page that opens on top. It matters only when the lower page's own mode
  // is DecideFromTopUI.
  UIPauseMode passed;
  bool visible;
  bool focused;
};

class UIModulePauseTest : public DialogFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(UIModulePauseTest, ThePageBelowIsPausedByItsOwnModeUnlessItDefers) {
  const PauseCase& row = GetParam();
  RegisterPage({A, row.own});
  RegisterPage({B});
  Open(A);
  Open(B, true, row.passed);
  RecordingPage& below = *Page(A);
  // Taken after the second page has opened, so updates from before the pause do not count.
  const int updatesBefore = below.updates;
  runtime.StepFrames(5);
  EXPECT_EQ(below.GetGameObject().ActiveSelf(), row.visible);
  EXPECT_EQ(below.InFocus(), row.focused);
  // Updates need both conditions: a visible page out of focus gets none, and neither does a hidden
  // one.
  EXPECT_EQ(below.updates > updatesBefore, row.focused && row.visible);
  // The page is told of the pause in every mode, even when it stays visible and in focus.
  EXPECT_EQ(below.calls.back(), "OnPause");

  Module().CloseUI(B, UICloseMode::Hide);
  // Closing the upper page brings back both visibility and focus, whichever mode applied.
  EXPECT_EQ(below.calls.back(), "OnResume");
  EXPECT_TRUE(below.GetGameObject().ActiveSelf());
  EXPECT_TRUE(below.InFocus());
}

// The first three rows pass a mode that differs from the page's own, so obeying the wrong one
// fails. The next two defer to the opener. When both sides defer, the page is hidden and loses
// focus, as with Hide.
INSTANTIATE_TEST_SUITE_P(
    Modes, UIModulePauseTest,
    ::testing::Values(
        PauseCase{UIPauseMode::Hide, UIPauseMode::StayAndInFocus, false, false},
        PauseCase{UIPauseMode::StayAndNotFocus, UIPauseMode::Hide, true, false},
        PauseCase{UIPauseMode::StayAndInFocus, UIPauseMode::Hide, true, true},
        PauseCase{UIPauseMode::DecideFromTopUI, UIPauseMode::StayAndNotFocus, true, false},
        PauseCase{UIPauseMode::DecideFromTopUI, UIPauseMode::StayAndInFocus, true, true},
        PauseCase{UIPauseMode::DecideFromTopUI, UIPauseMode::DecideFromTopUI, false, false}));

TEST_F(UIModuleTest, APagePlacedUnderTheGroupRegistersAtTheNextOpening) {
  // Placed before the stack first looks at the group, as a scene's own page would be.
  engine::GameObject& placed =
      ui::CreateUiObject(*engine::GameObject::Find("Canvas/PopupGroup"), "PlacedPage");
  placed.SetActive(false);
  placed.AddComponent<RecordingPage>(A, UICloseMode::Hide, UIPauseMode::Hide);
  // The placed page is not known to the module until an opening asks for it.
  EXPECT_FALSE(Module().HasUI(A));
  Open(A);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<Type>{A});
  // The very component placed above is used. No page was registered for this type in the test, so
  // the placed object has to supply it.
  EXPECT_EQ(Module().GetUI(A), placed.GetComponent<RecordingPage>());
}

}  // namespace
}  // namespace dialogtest
