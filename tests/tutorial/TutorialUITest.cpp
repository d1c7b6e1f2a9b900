/*
 * Runs a TutorialUI overlay on a simulated clock and checks its two parts, the hint mask over a
 * marked control and the NPC dialog. The fixture builds a small screen with two buttons, puts the
 * overlay on a canvas sorted above it and opens it, so a test starts with an open, idle overlay.
 * Taps go through the simulated input, and the buttons, the marker and the hint callback append
 * words to one shared log, whose content shows what ran and in which order. Dialog tests count
 * completions instead and step the clock to just before and just after an expected moment. Overlay
 * state carries over between the cases of a loop, so each loop ends or replaces what the last case
 * started.
 */
#include "src/tutorial/TutorialUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/Extension.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/tutorial/TutorialStepBase.h"

namespace game {
namespace {

// A marked control whose action the test chooses.
class TestMarker : public TutorialStepBase {
 public:
  // May stay empty: GetAction then returns an empty function, which is how a test describes a
  // control without an action.
  std::function<void()> action;
  std::function<void()> GetAction() override { return action; }
};

// The transparent comparator std::less<> lets the lookup search with a string_view key directly,
// without building a std::string first.
const std::map<std::string, std::string, std::less<>>& Texts() {
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"^hint_build", "Tap here to build"},
      {"^hint_coins", "You won {0} coins"},
      {"^guide", "Kenta"},
      {"^hello", "Hello"},
      // 39 code points, most of them three bytes long.
      {"^long_jp",
       "ようこそ！この街を一緒に大きくしよう。まずは家を建ててみよう。下のボタンを押し"},
  };
  return texts;
}

// The overlay from its template on a canvas of its own above a screen with one marked
// control (an image, a horizontal layout, a label and an icon) and one other button.
class TutorialUITest : public ::testing::Test {
 protected:
  // The order matters: the text lookup is in place before the overlay exists, the screen is built
  // before the canvas that covers it, and the overlay gets a frame after its creation and another
  // after opening before a test body runs.
  TutorialUITest() {
    // An unknown key comes back as "missing <key>" instead of an empty text, so a wrong key, or a
    // plain word looked up by mistake, shows in the compared string.
    Extension::SetTextLookup([](std::string_view key) {
      auto found = Texts().find(key);
      return found != Texts().end() ? found->second : std::string("missing ") + std::string(key);
    });
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& screen = scene.CreateGameObject("Screen");
    ui::RectOf(screen);
    screen.AddComponent<ui::Canvas>();

    control = &ui::CreateUiObject(screen, "Control");
    ui::RectTransform& rect = ui::RectOf(*control);
    rect.SetSizeDelta({120.0f, 50.0f});
    // The control lies at y -200 and the other button at y 200, so the 50 high highlight over the
    // first leaves the second free to be tapped on its own.
    rect.SetAnchoredPosition({-60.0f, -200.0f});
    control->AddComponent<ui::Image>().SetColor({0.9f, 0.5f, 0.1f, 1.0f});
    layout = &control->AddComponent<ui::HorizontalLayoutGroup>();
    // The spacing is nonzero so that a copy with spacing 0 proves it was left out, and the four
    // padding values differ so that swapped sides would be noticed.
    layout->SetSpacing(7.0f);
    layout->SetPadding(ui::Padding{3.0f, 4.0f, 5.0f, 6.0f});
    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandHeight(false);
    auto& button = control->AddComponent<ui::Button>();
    // The button's click and the marker's action write the same word. A log with a single
    // "control" therefore also shows that a tap on the highlight did not run both.
    button.onClick.Add([this] { log.push_back("control"); });
    ui::CreateUiObject(*control, "Label").AddComponent<ui::TextLabel>().SetText("Build");
    ui::CreateUiObject(*control, "Icon").AddComponent<ui::Image>();
    marker = &control->AddComponent<TestMarker>();
    marker->action = [this] { log.push_back("control"); };

    outside = &ui::CreateUiObject(screen, "Outside");
    ui::RectOf(*outside).SetAnchoredPosition({0.0f, 200.0f});
    outside->AddComponent<ui::Image>();
    outside->AddComponent<ui::Button>().onClick.Add([this] { log.push_back("outside"); });

    engine::GameObject& canvas = scene.CreateGameObject("TutorialCanvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>().SetSortingOrder(15);
    overlay = engine::Instantiate(PageTemplates::Get("UI/Parts/TutorialUI"), canvas)
                  .GetComponent<TutorialUI>();
    runtime.StepFrames(1);
    overlay->OpenTutorial();
    runtime.StepFrames(1);
  }

  // The lookup is set through a static function and so outlives the fixture; clearing it keeps one
  // test's texts from reaching the next.
  ~TutorialUITest() override { Extension::SetTextLookup(nullptr); }

  // Highlights the fixture's control with a callback that logs "clicked", then lets one frame pass
  // before the caller measures or taps the highlight.
  void ShowHint(bool showBlack = true, bool duplicate = true) {
    overlay->ShowHintMask(
        marker, [this] { log.push_back("clicked"); }, showBlack, duplicate);
    runtime.StepFrames(1);
  }
  engine::GameObject& Tap() { return overlay->m_interactButton->GetGameObject(); }
  engine::GameObject& ImageCopy() { return overlay->m_interactAreaImage->GetGameObject(); }
  float CoverAlpha() { return overlay->m_backgroundCover->GetColor().a; }
  float PictureAlpha() { return overlay->m_npcCanvas->GetAlpha(); }
  float PanelAlpha() { return overlay->m_npcTextArea->GetAlpha(); }
  std::string DialogText() { return overlay->m_npcDialog->GetText(); }
  ui::Vector2 PicturePosition() {
    return overlay->m_npcImage->GetRectTransform().GetAnchoredPosition();
  }
  float PanelHeight() { return overlay->m_npcTextAreaRect->GetSizeDelta().y; }
  bool NameShown() { return overlay->m_npcName->GetGameObject().ActiveSelf(); }
  // The index must be below SubCircles().size(), and the ripple must carry a CanvasGroup of its
  // own, since neither is checked here.
  float RippleAlpha(size_t i) {
    return overlay->SubCircles()[i]->GetGameObject().GetComponent<ui::CanvasGroup>()->GetAlpha();
  }

  // The UI system, the tweens and the input hold on to this runtime or its engine, so it must be
  // declared before them: members are built in this order and destroyed in reverse.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  // These raw pointers refer to objects and components living in the runtime's scene; the fixture
  // does not own them and they are null until the constructor body fills them.
  engine::GameObject* control = nullptr;
  engine::GameObject* outside = nullptr;
  ui::HorizontalLayoutGroup* layout = nullptr;
  TestMarker* marker = nullptr;
  TutorialUI* overlay = nullptr;
  std::vector<std::string> log;
};

// Goes through all four combinations to show that the two switches are independent: showBlack
// alone sets the cover's alpha (0.4 or 0), and the interactable state alone decides whether a tap
// beside the highlight reaches the screen. A clear cover can still block, and a dark one can let
// taps through.
TEST_F(TutorialUITest, CoverDimsOrNotAndBlocksOrPassesTapsOutsideTheHighlight) {
  struct Case {
    bool showBlack;
    bool interactable;
    float coverAlpha;
    bool outsideReached;
  };
  for (const Case& c : {Case{true, true, 0.4f, false}, Case{false, true, 0.0f, false},
                        Case{false, false, 0.0f, true}, Case{true, false, 0.4f, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "black " << c.showBlack << " interactable " << c.interactable);
    // The previous case ended with a tap on the highlight, so its words have to go before the
    // exact comparison below.
    log.clear();
    if (c.interactable)
      overlay->OpenInteractable();
    else
      overlay->CloseInteractable();
    ShowHint(c.showBlack);
    EXPECT_FLOAT_EQ(CoverAlpha(), c.coverAlpha);
    // Tap returns whether the tap arrived at the given object, so a blocked tap is an expected
    // false here and not an error.
    EXPECT_EQ(input.Tap(*outside), c.outsideReached) << input.LastError();
    EXPECT_EQ(log,
              c.outsideReached ? std::vector<std::string>{"outside"} : std::vector<std::string>{});
    ASSERT_TRUE(input.Tap(Tap())) << input.LastError() << ": the highlight takes taps either way";
    // Only the last word is compared, because "outside" may already be in the log and the
    // control's own action writes before the callback.
    EXPECT_EQ(log.back(), "clicked");
  }
}

TEST_F(TutorialUITest, TheHighlightCopiesTheControlAtItsPlace) {
  auto* image = control->GetComponent<ui::Image>();
  // The image settings are changed before the hint is shown, because the copy is made from the
  // control's state at that moment.
  image->SetType(ui::ImageType::Sliced);
  image->SetPixelsPerUnitMultiplier(2.0f);
  image->SetPreserveAspect(true);
  ShowHint();
  const ui::RectTransform& source = ui::RectOf(*control);
  const ui::RectTransform& area = *overlay->m_interactArea;
  EXPECT_EQ(area.GetSizeDelta(), (ui::Vector2{120.0f, 50.0f}));
  // Corners are compared in world space because the control and the highlight hang under different
  // canvases, where equal local positions would not prove equal places.
  const auto want = source.GetWorldCorners();
  const auto got = area.GetWorldCorners();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.01f) << "corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 0.01f) << "corner " << i;
  }
  ui::Image& copy = *overlay->m_interactAreaImage;
  EXPECT_EQ(copy.GetColor(), control->GetComponent<ui::Image>()->GetColor());
  EXPECT_EQ(copy.GetRectTransform().GetSizeDelta(), (ui::Vector2{120.0f, 50.0f}));
  EXPECT_EQ(copy.GetType(), ui::ImageType::Sliced);
  EXPECT_FLOAT_EQ(copy.GetPixelsPerUnitMultiplier(), 2.0f);
  EXPECT_TRUE(copy.GetPreserveAspect());

  // The label and icon come along as pictures only, laid out like the control's own.
  ASSERT_EQ(ImageCopy().ChildCount(), 2u);
  EXPECT_EQ(ImageCopy().GetChild(0).GetComponent<ui::TextLabel>()->GetText(), "Build");
  auto* group = ImageCopy().GetComponent<ui::HorizontalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetPadding(), layout->GetPadding());
  EXPECT_TRUE(group->GetChildControlWidth());
  EXPECT_FALSE(group->GetChildForceExpandHeight());
  EXPECT_FLOAT_EQ(group->GetSpacing(), 0.0f) << "spacing is not copied";
  // The copy must carry neither a step nor a button: a tap on it belongs to the overlay's own
  // button, which runs the marker's action exactly once.
  EXPECT_EQ(ImageCopy().GetComponentInChildren<TutorialStepBase>(true), nullptr);
  EXPECT_EQ(ImageCopy().GetComponentInChildren<ui::Button>(true), nullptr);
}

// The callback may well start the next tutorial step, so it has to find the mask already reset.
// The test records the hint text and the shown state from inside the callback, where a check after
// the tap could not tell which came first.
TEST_F(TutorialUITest, ATapRunsTheControlThenResetsTheMaskThenRunsTheCallback) {
  overlay->SetStringKey("^hint_build");
  // A height other than the default, 0.3 instead of 0.7 of the screen, makes the return to the
  // default visible after the tap: 0.7 * 640 = 448.
  overlay->SetCustomText(0.3f);
  std::vector<std::string> seenAtCallback;
  overlay->ShowHintMask(
      marker,
      [&] {
        log.push_back("clicked");
        seenAtCallback = {overlay->m_hintMessage->GetText(),
                          std::to_string(overlay->IsHintShown())};
      },
      true, true);
  runtime.StepFrames(1);
  ASSERT_TRUE(input.Tap(Tap())) << input.LastError();
  EXPECT_EQ(log, (std::vector<std::string>{"control", "clicked"}));
  EXPECT_EQ(seenAtCallback, (std::vector<std::string>{"", "0"})) << "reset before the callback";
  EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(overlay->m_hintMessage->GetRectTransform().GetAnchoredPosition().y,
                  0.7f * 640.0f);
  EXPECT_FALSE(overlay->m_hintTransform->GetGameObject().ActiveSelf());
  EXPECT_EQ(overlay->m_interactAreaImage->GetSprite(), nullptr);
  EXPECT_EQ(overlay->m_interactAreaImage->GetColor().a, 0.0f);
  EXPECT_EQ(ImageCopy().GetComponent<ui::HorizontalLayoutGroup>(), nullptr);
  // The layout group is already gone before this frame, while the copied children and the
  // overlay's own counts are read only after it.
  runtime.StepFrames(1);
  EXPECT_EQ(ImageCopy().ChildCount(), 0u) << "duplicated children are gone";
  EXPECT_EQ(overlay->CreatedObjectCount(), 0u);
  EXPECT_EQ(overlay->AddedComponentCount(), 0u);

  log.clear();
  // A hidden button cannot be hit by a simulated tap, so the click is raised directly to reach the
  // handler; neither the action nor the callback may run a second time.
  overlay->m_interactButton->onClick.Invoke();
  EXPECT_TRUE(log.empty()) << "a hidden hint ignores a late tap";
}

// Each case leaves out one of the three things a tap relies on. The others must still happen in
// their usual order, and the hint must close every time.
TEST_F(TutorialUITest, MissingImageActionOrCallbackLeaveTheRestOfTheTap) {
  struct Case {
    const char* name;
    bool withImage;
    bool withAction;
    bool withCallback;
    std::vector<std::string> log;
  };
  for (const Case& c : {Case{"no image", false, true, true, {"control", "clicked"}},
                        Case{"no action", true, false, true, {"clicked"}},
                        Case{"no callback", true, true, false, {"control"}}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    control->GetComponent<ui::Image>()->SetEnabled(c.withImage);
    // Every case highlights a new object with its own marker under the screen, so no image or
    // action is left over from the case before.
    engine::GameObject& object = ui::CreateUiObject(*control->GetParent(), c.name);
    ui::RectOf(object).SetSizeDelta({90.0f, 40.0f});
    if (c.withImage)
      object.AddComponent<ui::Image>().SetColor({0.1f, 0.8f, 0.3f, 1.0f});
    ui::CreateUiObject(object, "Badge").AddComponent<ui::Image>();
    auto& step = object.AddComponent<TestMarker>();
    if (c.withAction)
      step.action = [this] { log.push_back("control"); };
    // Left empty in the "no callback" case, so the overlay is handed a function that must not be
    // called.
    std::function<void()> onClicked;
    if (c.withCallback)
      onClicked = [this] { log.push_back("clicked"); };
    overlay->ShowHintMask(&step, onClicked, false, true);
    runtime.StepFrames(1);
    if (!c.withImage) {
      EXPECT_EQ(overlay->m_interactAreaImage->GetSprite(), nullptr);
      // Without an image the copy turns transparent but still takes the object's 90 by 40 size, so
      // the highlight keeps an area that can be tapped.
      EXPECT_EQ(overlay->m_interactAreaImage->GetColor(), overlay->m_defaultAlphaZero);
      EXPECT_EQ(overlay->m_interactAreaImage->GetRectTransform().GetSizeDelta(),
                (ui::Vector2{90.0f, 40.0f}));
      EXPECT_EQ(ImageCopy().ChildCount(), 1u) << "the children still show";
    }
    ASSERT_TRUE(input.Tap(Tap())) << input.LastError();
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(overlay->IsHintShown());
  }
}

// The first cycle's moment (since the hint showed) at which each ripple first shows.
std::vector<double> RippleStarts(engine::TestRuntime& runtime, TutorialUI& overlay,
                                 const std::function<float(size_t)>& alpha, double untilMs) {
  // -1 marks a ripple not seen yet; a ripple that stays invisible for the whole time keeps it.
  std::vector<double> starts(overlay.SubCircles().size(), -1.0);
  // Alpha is read before the clock moves, so t is the time since the hint showed, to within 10 ms.
  // The last sample is followed by a step too: with untilMs 900 there are 91 rounds and the clock
  // ends 910 ms on.
  for (double t = 0.0; t <= untilMs; t += 10.0) {
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] < 0.0 && alpha(i) > 0.0f)
        starts[i] = t;
    }
    runtime.Step(10.0);
  }
  return starts;
}

// Ripple i of n first shows at 250 * (i + 1) / n ms: five ripples start at 50, 100, 150, 200 and
// 250 ms, a single one at 250 ms. A count of 0 still leaves the template as the one ripple, but
// nothing animates it. The repeated last case checks that the set grows again after it has shrunk.
TEST_F(TutorialUITest, RippleCountAndStartsFollowTheCircleCount) {
  // With straight curves a ripple's alpha leaves zero as soon as it starts, so the first visible
  // sample marks its start.
  overlay->m_fadeEaseCurve = tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  overlay->m_shrinkCurve = tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  struct Case {
    int count;
    size_t ripples;
    std::vector<double> startsMs;  // D = 1 s; -1: never shows
  };
  for (const Case& c : {Case{5, 5, {50, 100, 150, 200, 250}}, Case{1, 1, {250}}, Case{0, 1, {-1}},
                        Case{5, 5, {50, 100, 150, 200, 250}}}) {
    SCOPED_TRACE(c.count);
    // The count has to be set before ShowHintMask, which brings the list of ripples to that size;
    // it is checked right after the call.
    overlay->m_subCircleCount = c.count;
    overlay->ShowHintMask(marker, {}, true, false);
    ASSERT_EQ(overlay->SubCircles().size(), c.ripples);
    EXPECT_EQ(overlay->SubCircles().front().Get(), overlay->m_subCircleTemplate.Get());
    const std::vector<double> starts = RippleStarts(
        runtime, *overlay, [this](size_t i) { return RippleAlpha(i); }, 900.0);
    for (size_t i = 0; i < c.ripples; ++i) {
      if (c.startsMs[i] < 0.0)
        EXPECT_LT(starts[i], 0.0) << "ripple " << i << " never animates";
      else
        EXPECT_NEAR(starts[i], c.startsMs[i], 20.0) << "ripple " << i;
    }
    // Together with the 910 ms spent sampling this makes 1010 ms, so the tap falls just after the
    // first 1 s cycle.
    runtime.Step(100.0);
    ASSERT_TRUE(input.Tap(Tap())) << input.LastError();
    runtime.StepFrames(1);
    EXPECT_EQ(overlay->m_subCircleTemplate->GetGameObject().GetParent()->ChildCount() - 1,
              c.ripples)
        << "circles beyond the count are gone (the main circle is their sibling)";
  }
}

// One cycle lasts 1 s. With straight curves the finger is about halfway at 480 ms, 5 of its 10
// units, and nearly at the end at 960 ms. At 1020 ms a new cycle has begun: the finger is back
// near its start and the main circle, at scale 2 halfway through, is large again.
TEST_F(TutorialUITest, TheHintCycleRestartsTheFingerAndTheCircles) {
  overlay->m_fadeEaseCurve = tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  overlay->m_shrinkCurve = tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  const float x0 = overlay->DefaultAnchorX();
  const float y0 = overlay->DefaultAnchorY();
  ShowHint();
  ui::RectTransform& finger = overlay->m_finger->GetRectTransform();
  runtime.Step(480.0);
  const ui::Vector2 mid = finger.GetAnchoredPosition();
  EXPECT_NEAR(mid.x, x0 - 5.0f, 0.3f);
  EXPECT_NEAR(mid.y, y0 + 5.0f, 0.3f);
  EXPECT_NEAR(overlay->m_mainCircle->GetRectTransform().GetLocalScale().x, 2.0f, 0.05f);
  runtime.Step(480.0);
  EXPECT_NEAR(finger.GetAnchoredPosition().x, x0 - 10.0f, 0.5f) << "up and left by 10";
  runtime.Step(60.0);
  EXPECT_NEAR(finger.GetAnchoredPosition().x, x0, 0.6f) << "back at the next cycle";
  EXPECT_GT(overlay->m_mainCircle->GetRectTransform().GetLocalScale().x, 2.8f);
}

TEST_F(TutorialUITest, HintLineTextsAndHeights) {
  // The parts are joined without a separator. Only the one with the leading ^ goes through the
  // lookup; "now" would otherwise read "missing now".
  overlay->SetStringKeys({"^hint_build", "\n\n", "now"});
  EXPECT_EQ(overlay->m_hintMessage->GetText(), "Tap here to build\n\nnow");
  // The argument replaces {0} as plain digits, without a thousands separator.
  overlay->SetStringKey("^hint_coins", {FormatArg(int64_t{1500})});
  EXPECT_EQ(overlay->m_hintMessage->GetText(), "You won 1500 coins");
  overlay->SetStringKey("plain words");
  EXPECT_EQ(overlay->m_hintMessage->GetText(), "plain words");

  ui::RectTransform& line = overlay->m_hintMessage->GetRectTransform();
  const float x = line.GetAnchoredPosition().x;
  // Red makes it visible that placing the line also sets its colour back to white.
  overlay->m_hintMessage->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  // The height is the fraction of 640, limited to 0 to 1: 0.25 gives 160, 1.5 is held at 640 and
  // -1 at 0. The x position stays as it was.
  for (auto [fraction, y] :
       std::vector<std::pair<float, float>>{{0.25f, 160.0f}, {1.5f, 640.0f}, {-1.0f, 0.0f}}) {
    overlay->SetCustomText(fraction);
    EXPECT_FLOAT_EQ(line.GetAnchoredPosition().y, y) << fraction;
    EXPECT_FLOAT_EQ(line.GetAnchoredPosition().x, x);
    EXPECT_EQ(overlay->m_hintMessage->GetColor(), ui::Color::White());
  }
  overlay->SetDefaultText();
  EXPECT_FLOAT_EQ(line.GetAnchoredPosition().y, 448.0f);
  EXPECT_EQ(overlay->m_hintMessage->GetText(), "plain words") << "placing keeps the text";
}

TEST_F(TutorialUITest, DialogTextNameAndTheWholeTextAtOnceWithoutTypewriter) {
  // No delay per character turns the typewriter off, so the whole text is there from the call on,
  // even while the picture is still transparent.
  overlay->m_characterDelayTime = 0.0f;
  int done = 0;
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Encourage, TutorialNPCAnimationType::Fade_In, false,
                         [&] { ++done; }, "^guide", {"^hello", "friend"});
  EXPECT_EQ(DialogText(), "Hello friend ") << "key, space, word, final space";
  // The name is wrapped in brackets and a colour tag; the visible text is what remains once the
  // tag is taken out.
  EXPECT_EQ(overlay->m_npcName->GetVisibleText(), "[Kenta]");
  EXPECT_EQ(overlay->m_npcName->GetText(), "<color=#F67B10>[Kenta]</color>");
  EXPECT_FLOAT_EQ(PictureAlpha(), 0.0f);
  runtime.Step(500.0);
  EXPECT_EQ(DialogText(), "Hello friend ") << "during the entrance";
  EXPECT_GT(PictureAlpha(), 0.0f);
  EXPECT_LT(PictureAlpha(), 1.0f);
  // Entrance 1 s, then 1 s and 2 s of pauses.
  runtime.Step(3400.0);
  // The clock stands at 500 + 3400 = 3900 ms, just short of the 4 s that the entrance and the two
  // pauses add up to; the next step takes it to 4050 ms.
  EXPECT_EQ(done, 0);
  runtime.Step(150.0);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(PictureAlpha(), 1.0f);
  EXPECT_FALSE(overlay->InDialogSequence());

  overlay->ShowNPCDialogDirect(TutorialNPCIcon::Boy_1_Greet, false, TutorialNPCAnimationType::None,
                               "^guide", {});
  EXPECT_EQ(DialogText(), "") << "no keys, no text";
}

// Fading out at the end adds 1 s, 6300 instead of 5300 ms. Completion is pinned to a window of 60
// ms on either side of the end, for the first case between 5240 and 5360 ms.
TEST_F(TutorialUITest, SlideInDialogLastsItsTimeOnTheClock) {
  struct Case {
    bool autoFadeOut;
    double endMs;
  };
  for (const Case& c : {Case{false, 5300.0}, Case{true, 6300.0}}) {
    SCOPED_TRACE(c.autoFadeOut);
    int done = 0;
    overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::Slide_In_Left,
                           c.autoFadeOut, [&] { ++done; }, "^guide", {"^long_jp"});
    EXPECT_FLOAT_EQ(PicturePosition().x, -140.0f) << "starts one picture width to the left";
    EXPECT_FLOAT_EQ(PicturePosition().y, -13.0f);
    EXPECT_FLOAT_EQ(PanelAlpha(), 0.0f);
    EXPECT_EQ(DialogText(), "");
    runtime.Step(c.endMs - 60.0);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(overlay->InDialogSequence());
    runtime.Step(120.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(overlay->InDialogSequence());
    // The typed text ends in a space because one follows each key, the last one included.
    EXPECT_EQ(DialogText(), Texts().find("^long_jp")->second + " ");
    EXPECT_FLOAT_EQ(PicturePosition().x, 0.0f);
    EXPECT_FLOAT_EQ(PictureAlpha(), c.autoFadeOut ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(PanelAlpha(), c.autoFadeOut ? 0.0f : 1.0f);
  }
}

// Samples the text while it is typed. Each sample must be a prefix of the full text, no shorter
// than the one before, and must end between two characters, since a UTF-8 string cut inside one is
// not valid text.
TEST_F(TutorialUITest, TheTypewriterShowsWholeCodePoints) {
  const std::string full = Texts().find("^long_jp")->second + " ";
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::None, false, {},
                         "^guide", {"^long_jp"});
  runtime.Step(200.0);
  EXPECT_EQ(DialogText(), "") << "nothing typed during the 0.3 s pause";
  size_t previous = 0;
  // 25 steps of 80 ms after the first 200 ms bring the clock to 2200 ms, by when the whole text
  // must be there.
  for (int i = 0; i < 25; ++i) {
    runtime.Step(80.0);
    const std::string shown = DialogText();
    ASSERT_EQ(full.compare(0, shown.size(), shown), 0) << "a prefix";
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the first byte not yet shown
    // must not be one. The first character here is E3 82 88: a cut after one byte would leave 82
    // next, and 82 & C0 is 80. The size test comes first so that a complete text is not indexed
    // past its end.
    ASSERT_TRUE(shown.size() == full.size() ||
                (static_cast<unsigned char>(full[shown.size()]) & 0xC0) != 0x80)
        << "cut inside a character at byte " << shown.size();
    EXPECT_GE(shown.size(), previous);
    previous = shown.size();
  }
  EXPECT_EQ(DialogText(), full);
}

// A tap on the cover ends a running dialog only while the cover takes taps. The completion then
// runs once and at once, picture and panel jump to their final state, but the text is not filled
// in.
TEST_F(TutorialUITest, ASkipRunsTheCompletionAtOnceAndKeepsWhatWasShown) {
  struct Case {
    bool autoFadeOut;
    bool interactable;
  };
  for (const Case& c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message()
                 << "fade " << c.autoFadeOut << " interactable " << c.interactable);
    c.interactable ? overlay->OpenInteractable() : overlay->CloseInteractable();
    int done = 0;
    overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Celebrate,
                           TutorialNPCAnimationType::Slide_In_Left, c.autoFadeOut, [&] { ++done; },
                           "^guide", {"^long_jp"});
    runtime.Step(1800.0);  // into the typewriter
    // The result of the tap is left unchecked because the last case expects the cover to let it
    // through.
    input.Tap(overlay->m_backgroundCover->GetGameObject());
    const std::string partial = DialogText();
    ASSERT_FALSE(partial.empty());
    ASSERT_LT(partial.size(), Texts().find("^long_jp")->second.size());
    if (!c.interactable) {
      EXPECT_EQ(done, 0) << "a cover that lets taps through skips nothing";
      EXPECT_TRUE(overlay->InDialogSequence());
      // This dialog is still running, so it is dropped here and not left to go on after the case.
      overlay->ClearNPCDialog();
      continue;
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(overlay->InDialogSequence());
    EXPECT_EQ(DialogText(), partial) << "half typed stays half typed";
    EXPECT_FLOAT_EQ(PicturePosition().x, 0.0f);
    // With autoFadeOut the final state is the faded one, so the skip leaves the picture invisible.
    EXPECT_FLOAT_EQ(PictureAlpha(), c.autoFadeOut ? 0.0f : 1.0f);
    // Longer than what is left of either dialog, at most 6300 - 1800 = 4500 ms, so a sequence that
    // had survived the skip would complete a second time here.
    runtime.Step(6000.0);
    EXPECT_EQ(done, 1) << "the discarded sequence finishes nothing";
    EXPECT_EQ(DialogText(), partial);
    input.Tap(overlay->m_backgroundCover->GetGameObject());
    EXPECT_EQ(done, 1) << "a tap without a running dialog does nothing";
  }
}

// ShowNPCDialogDirect shows its text at once. With the fade-out flag it hides the name and runs
// the exit, during which the panel goes from 140 to 80 high while text and opacity stay. The
// second call shows that a new dialog brings back the name and the full panel height.
TEST_F(TutorialUITest, SlideOutExitEndsOnePictureLeftWithTheSmallPanelAndNoName) {
  overlay->ShowNPCDialogDirect(TutorialNPCIcon::Boy_1_Greet, true,
                               TutorialNPCAnimationType::Slide_Out_Left, "^guide", {"^hello"});
  EXPECT_EQ(DialogText(), "Hello ");
  EXPECT_FALSE(NameShown());
  EXPECT_TRUE(overlay->InDialogSequence());
  EXPECT_FLOAT_EQ(PanelHeight(), 140.0f);
  runtime.Step(1100.0);
  EXPECT_FALSE(overlay->InDialogSequence());
  EXPECT_FLOAT_EQ(PicturePosition().x, -140.0f);
  EXPECT_FLOAT_EQ(PicturePosition().y, -13.0f);
  EXPECT_FLOAT_EQ(PanelHeight(), 80.0f);
  EXPECT_FLOAT_EQ(PictureAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(PanelAlpha(), 1.0f);
  EXPECT_EQ(DialogText(), "Hello ") << "the text stays in the smaller panel";

  overlay->ShowNPCDialogDirect(TutorialNPCIcon::Boy_1_Greet, false,
                               TutorialNPCAnimationType::Slide_Out_Left, "^guide", {"^hello"});
  EXPECT_TRUE(NameShown());
  EXPECT_FALSE(overlay->InDialogSequence()) << "no exit without the fade-out flag";
  EXPECT_FLOAT_EQ(PanelHeight(), 140.0f);
}

TEST_F(TutorialUITest, ANewDialogOrAClearDropsTheRunningOne) {
  int first = 0;
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::Fade_In, true,
                         [&] { ++first; }, "^guide", {"^hello"});
  runtime.Step(500.0);
  int second = 0;
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::None, false,
                         [&] { ++second; }, "^guide", {"^hello"});
  // Long enough for both dialogs to finish, so a first dialog that was still alive would be
  // counted.
  runtime.Step(8000.0);
  EXPECT_EQ(first, 0) << "a replaced dialog never completes";
  EXPECT_EQ(second, 1);

  // 400 ms catches each kind at a different point: past the 0.3 s pause without an entrance, in
  // the middle of the slide in, and in the middle of the slide out.
  for (auto type : {TutorialNPCAnimationType::None, TutorialNPCAnimationType::Slide_In_Left,
                    TutorialNPCAnimationType::Slide_Out_Left}) {
    // The slide out is an exit, which only ShowNPCDialogDirect with its fade-out flag set starts.
    if (type == TutorialNPCAnimationType::Slide_Out_Left)
      overlay->ShowNPCDialogDirect(TutorialNPCIcon::Boy_1_Greet, true, type, "^guide", {"^hello"});
    else
      overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, type, false, {}, "^guide", {"^hello"});
    runtime.Step(400.0);
    overlay->ClearNPCDialog();
    EXPECT_FLOAT_EQ(PictureAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(PanelAlpha(), 0.0f);
    EXPECT_EQ(DialogText(), "");
    // Waits on after the clear, since a leftover sequence would show itself only later by typing
    // or by raising the alpha again.
    runtime.Step(3000.0);
    EXPECT_EQ(DialogText(), "") << "nothing types on after the clear";
    EXPECT_FLOAT_EQ(PictureAlpha(), 0.0f);
  }
}

// Closing hides the overlay without stopping it: the dialog completes while closed, and the hint
// is still there, and can be tapped, after reopening.
TEST_F(TutorialUITest, CloseTutorialHidesEverythingAndTheDialogGoesOn) {
  int done = 0;
  overlay->ShowNPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::None, false,
                         [&] { ++done; }, "^guide", {"^hello"});
  ShowHint();
  overlay->CloseTutorial();
  EXPECT_FALSE(overlay->IsOpen());
  // A hidden highlight must not be reachable, while the button under the overlay must be.
  EXPECT_FALSE(input.Tap(Tap()));
  EXPECT_TRUE(input.Tap(*outside)) << input.LastError();
  runtime.Step(4000.0);
  EXPECT_EQ(done, 1);
  overlay->OpenTutorial();
  EXPECT_TRUE(overlay->IsHintShown());
  ASSERT_TRUE(input.Tap(Tap())) << input.LastError();
}

}  // namespace
}  // namespace game
