/*
 * Feeds short play scripts to the parser and runs them frame by frame against a small UI tree,
 * checking which step a script waits on, when it finishes and what makes it stop. Parsing yields a
 * script or an error text; a parsed script is then advanced with a shared world that holds the
 * scenes, the UI and the hooks a step may need. Tests fill in just the hooks their steps use, so
 * an absent hook is itself a case to check. Requests to the test controls go to an in-memory
 * transport whose replies the test queues, which lets a step be held unanswered for as long as
 * needed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/PlayScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

TEST(PlayScriptTest, ReadsEveryStepAndNamesTheLineOfABadOne) {
  std::string error;
  auto script = app::PlayScript::Parse(
      "# a comment\n"
      "\n"
      "wait-scene Game\n"
      "  tap   Canvas/Buttons/Start  \n"
      "tap-at 180 320.5\n"
      "type Guest ネーム\n"
      "frames 30\n"
      "back\n"
      "wait-delivered\n"
      "screenshot out.png\n"
      "wait-text Top/Coins/Amount  1,980,000 coins \n"
      "tap-step  SlotMachine Step10\n"
      "drag 10 20 30.5 40 12\n"
      "admin /admin/game/credit {\"uid\": \"$uid\", \"coins\": 5}\n"
      "admin /admin/clock\n"
      "wait-balances\n"
      "restart\n",
      error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 15u);
  // Of the five arguments of `drag 10 20 30.5 40 12`, the third lands in x2 and the fifth, a whole
  // number, in count.
  EXPECT_FLOAT_EQ(steps[10].x2, 30.5f);
  EXPECT_EQ(steps[10].count, 12);
  EXPECT_EQ(steps[11].text, "/admin/game/credit");
  // The body is kept as written, `$uid` included; the account replaces it when the step runs, so a
  // script can be parsed before anyone has signed in.
  EXPECT_EQ(steps[11].shown, "{\"uid\": \"$uid\", \"coins\": 5}");
  EXPECT_EQ(steps[12].shown, "{}") << "an empty body by default";
  EXPECT_EQ(steps[14].kind, app::PlayScript::Kind::Restart);
  // SlotMachine is stored as part 3, the same number the tutorial tests below expect the
  // marked-control hook to be asked for.
  EXPECT_EQ(steps[9].part, 3);
  EXPECT_EQ(steps[9].tutorialStep, 10);
  EXPECT_EQ(steps[8].text, "Top/Coins/Amount");
  // Spaces around the awaited text are dropped, while the one before "coins" stays because it
  // belongs to the text.
  EXPECT_EQ(steps[8].shown, "1,980,000 coins");
  EXPECT_EQ(steps[1].text, "Canvas/Buttons/Start");
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_FLOAT_EQ(steps[2].y, 320.5f);
  EXPECT_EQ(steps[3].text, "Guest ネーム");
  EXPECT_EQ(steps[4].count, 30);
  EXPECT_TRUE(script->NeedsDrawing());

  struct Bad {
    const char* text;
    // Looked for as a substring, so a row can pin the line number along with the words or the
    // words alone.
    const char* message;
  };
  const Bad cases[] = {{"jump 3", "line 1: unknown step \"jump\""},
                       {"frames\n", "line 1: frames needs an argument"},
                       {"wait-scene Home\nframes -2", "line 2: frames takes a whole number"},
                       {"frames 1.5", "whole number"},
                       {"tap-at 10", "two numbers"},
                       {"tap-at 10 20 30", "two numbers"},
                       {"back now", "back takes no argument"},
                       {"erase", "erase needs an argument"},
                       {"erase 0", "erase takes a whole number from 1"},
                       {"erase all", "erase takes a whole number from 1"},
                       {"wait-text Canvas/Coins", "a path and the text"},
                       {"wait-scene", "needs an argument"},
                       {"tap-step SlotMachine", "a tutorial part"},
                       {"tap-step Slot Step1", "a tutorial part"},
                       {"tap-step None Step1", "a tutorial part"},
                       {"tap-step NameChange Step11", "Step1 to Step10"},
                       {"tap-step NameChange Step0", "Step1 to Step10"},
                       {"tap-step NameChange Step2 now", "a tutorial part"},
                       {"drag 1 2 3", "four numbers"},
                       {"drag 1 2 3 4 0", "four numbers"},
                       {"drag 1 2 3 4 5 6", "four numbers"},
                       {"admin /api/v1/player {}", "a route of the test controls"},
                       {"admin /admin/game/credit {\"uid\":$uid}", "not JSON"},
                       {"admin /admin/game/credit {\"uid\":", "not JSON"},
                       {"restart now", "restart takes no argument"},
                       {"wait-balances coins", "takes no argument"}};
  for (const Bad& bad : cases) {
    // Emptied for each row, or a message left by the row before could satisfy the search below.
    error.clear();
    EXPECT_FALSE(app::PlayScript::Parse(bad.text, error)) << bad.text;
    EXPECT_NE(error.find(bad.message), std::string::npos) << bad.text << " -> " << error;
  }
}

class PlayScriptRunTest : public uitest::UiFixture {
 protected:
  // The values are positional and must follow the order of World's members. Apart from the scenes
  // and the UI everything is empty, null or false; a test that needs the tutorial, the admin
  // transport or the balances assigns that member before it plays.
  app::PlayScript::World world{
      runtime.GetEngine().Scenes(), ui, {}, nullptr, false, nullptr, nullptr, {}, nullptr, nullptr};

  // Advances the script once a frame, as the game's loop does.
  void Play(app::PlayScript& script, int frames) {
    // The frame count is an upper limit, since the loop ends early once the script is finished. A
    // script that failed or asked for a restart does not count as finished, so it goes on being
    // advanced until the limit.
    for (int i = 0; i < frames && !script.Finished(); ++i) {
      script.Advance(world);
      runtime.StepFrames(1);
    }
  }
};

// A tap waits, as a player would, until nothing covers the button, and clicks it once.
TEST_F(PlayScriptRunTest, ATapWaitsUntilItsTargetTakesTapsAndClicksItOnce) {
  engine::GameObject& target = Box(canvasObject, "Start", {0, 0}, {120, 60});
  int clicks = 0;
  target.AddComponent<ui::Button>().onClick.Add([&clicks] { ++clicks; });
  // Added after the button under the same canvas and large enough to hide it, so it takes the taps
  // until it is switched off.
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  std::string error;
  // The two frames after the tap keep the script running a little longer, so a second click would
  // show up in the count.
  auto script = app::PlayScript::Parse("tap Canvas/Start\nframes 2\n", error);
  ASSERT_TRUE(script) << error;

  Play(*script, 20);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(script->Waiting(), "line 1: tap Canvas/Start");

  // The same script goes on from the step it was waiting at; nothing is parsed again.
  cover.SetActive(false);
  Play(*script, 20);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(clicks, 1);
}

// A page sliding in beside the screen is covered by nothing drawn, yet no player can reach it: the
// tap waits until the button is on the screen, then clicks once.
TEST_F(PlayScriptRunTest, ATapWaitsUntilItsButtonIsOnTheScreen) {
  engine::GameObject& page = Box(canvasObject, "Page", {0, 0}, {360, 640});
  engine::GameObject& target = Box(page, "Start", {0, 0}, {120, 60});
  ui::Button& button = target.AddComponent<ui::Button>();
  int clicks = 0;
  button.onClick.Add([&clicks] { ++clicks; });
  struct Case {
    const char* name;
    ui::Vector2 offScreen;
  };
  // The page is 360 by 640, so a shift of 400 sideways or 700 down leaves no part of it over its
  // former place.
  const Case cases[] = {{"beside the screen", {-400, 0}}, {"below the screen", {0, -700}}};
  for (const Case& c : cases) {
    // Both cases share one button and its handler, so the count starts again for each.
    clicks = 0;
    ui::RectOf(page).SetAnchoredPosition(c.offScreen);
    std::string error;
    auto script = app::PlayScript::Parse("tap Canvas/Page/Start\nframes 2\n", error);
    ASSERT_TRUE(script) << error;
    Play(*script, 10);
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_FALSE(script->Finished()) << c.name;

    ui::RectOf(page).SetAnchoredPosition({0, 0});
    Play(*script, 10);
    EXPECT_TRUE(script->Finished()) << c.name;
    EXPECT_EQ(clicks, 1) << c.name;
  }
}

// A tutorial step's tap waits until the step's control is marked and reachable at its
// centre, itself or through the overlay's copy of it; the cover alone takes no tap.
TEST_F(PlayScriptRunTest, ATutorialStepsTapGoesToItsMarkedControlOrTheOverlaysCopy) {
  engine::GameObject& control = Box(canvasObject, "Spin", {40, -200}, {100, 60});
  int controlClicks = 0;
  control.AddComponent<ui::Button>().onClick.Add([&controlClicks] { ++controlClicks; });
  engine::GameObject* marked = nullptr;
  engine::GameObject* copy = nullptr;
  int askedPart = 0, askedStep = 0;
  // Returns whatever `marked` holds at the time of the call. Null means the step has no control
  // yet, and the script keeps waiting instead of failing.
  world.markedControl = [&](int part, int step) {
    askedPart = part;
    askedStep = step;
    return marked;
  };
  // Captured by reference, so assigning `copy` later is enough for the running script to find it.
  world.overlayCopy = [&copy] { return copy; };
  std::string error;
  auto script = app::PlayScript::Parse("tap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;

  Play(*script, 10);
  EXPECT_FALSE(script->Finished()) << "nothing is marked yet";
  EXPECT_EQ(askedPart, 3);
  EXPECT_EQ(askedStep, 2);
  marked = &control;
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(controlClicks, 1) << "with no overlay the control itself takes the tap";

  // Under the overlay's cover only its copy, at the control's place, takes the tap.
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  engine::GameObject& copyObject = Box(cover, "Copy", {40, -200}, {100, 60});
  int copyClicks = 0;
  copyObject.AddComponent<ui::Button>().onClick.Add([&copyClicks] { ++copyClicks; });
  // Hidden at first, so the second script meets a marked control under the cover with no copy to
  // tap in its place.
  copyObject.SetActive(false);
  runtime.StepFrames(1);
  script = app::PlayScript::Parse("tap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  EXPECT_FALSE(script->Finished()) << "the cover lies over the control";
  copyObject.SetActive(true);
  copy = &copyObject;
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(copyClicks, 1);
  // Still the one click from the first script: the second tap went to the copy and did not reach
  // the control as well.
  EXPECT_EQ(controlClicks, 1);
}

// Two steps on one control in a row: the first tap hides the copy, as the overlay does, and
// the second waits until the copy is shown again rather than tapping the cover.
TEST_F(PlayScriptRunTest, ASecondTutorialStepWaitsForTheCopyToComeBack) {
  engine::GameObject& control = Box(canvasObject, "Spin", {40, -200}, {100, 60});
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  engine::GameObject& copyObject = Box(cover, "Copy", {40, -200}, {100, 60});
  int copyClicks = 0;
  copyObject.AddComponent<ui::Button>().onClick.Add([&] {
    ++copyClicks;
    copyObject.SetActive(false);
  });
  // The control stays marked for both steps, so the copy being shown or hidden is what decides
  // whether the second tap can go ahead.
  world.markedControl = [&control](int, int) { return &control; };
  world.overlayCopy = [&copyObject] { return &copyObject; };
  runtime.StepFrames(1);
  std::string error;
  auto script = app::PlayScript::Parse(
      "tap-step SlotMachine Step2\ntap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  // Ten frames are more than the first tap needs; a second step that tapped the hidden copy or the
  // cover would finish the script here.
  EXPECT_EQ(copyClicks, 1);
  EXPECT_FALSE(script->Finished());
  EXPECT_EQ(script->Waiting(), "line 2: tap-step SlotMachine Step2");
  copyObject.SetActive(true);
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(copyClicks, 2);
}

// The marked-control hook is left empty here. That differs from a hook returning null: no later
// frame could supply a marker, so the step fails at once and names its line.
TEST_F(PlayScriptRunTest, ATutorialStepsTapInARunWithoutTheTutorialStopsTheScript) {
  std::string error;
  auto script = app::PlayScript::Parse("tap-step NameChange Step1\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 3);
  EXPECT_NE(script->Failure().find("line 1: this run has no tutorial markers"), std::string::npos)
      << script->Failure();
}

TEST_F(PlayScriptRunTest, AWaitForATextHoldsUntilTheLabelShowsItExactly) {
  engine::GameObject& box = Box(canvasObject, "Coins", {0, 0}, {120, 40});
  ui::TextLabel& label = box.AddComponent<ui::TextLabel>();
  // "1,000" is the beginning of the awaited text, and "1,000,0000" further down begins with it.
  // Holding on both shows that a prefix match in either direction is not enough.
  label.SetText("1,000");
  std::string error;
  auto script = app::PlayScript::Parse("wait-text Canvas/Coins 1,000,000\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 5);
  EXPECT_FALSE(script->Finished());
  label.SetText("1,000,0000");
  Play(*script, 5);
  EXPECT_FALSE(script->Finished());
  label.SetText("1,000,000");
  Play(*script, 5);
  EXPECT_TRUE(script->Finished());
}

// A field that opens full with the current name (at its limit) takes no typed letter: the
// script erases it first, and erasing more than is there leaves it empty.
TEST_F(PlayScriptRunTest, ErasedLettersMakeRoomForTheTypedOnesInAFullField) {
  engine::GameObject& box = Box(canvasObject, "Name", {0, 0}, {200, 40});
  ui::InputField& field = box.AddComponent<ui::InputField>();
  // "Guest451935W" has exactly twelve characters, so the field starts full.
  field.characterLimit = 12;
  struct Case {
    const char* steps;
    const char* text;
  };
  // Typing into the full field changes nothing. Erasing 3 takes "35W" off the end and leaves
  // "Guest4519"; erasing 20, more than the twelve present, empties the field and makes room for
  // the whole new name.
  const Case cases[] = {{"type Wanderer\n", "Guest451935W"},
                        {"erase 3\n", "Guest4519"},
                        {"erase 20\ntype Wanderer\n", "Wanderer"}};
  for (const Case& c : cases) {
    // Refilled for each case, because the one before may have shortened or replaced the text in
    // the shared field.
    field.SetText("Guest451935W");
    std::string error;
    auto script =
        app::PlayScript::Parse(std::string("tap Canvas/Name\n") + c.steps + "frames 2\n", error);
    ASSERT_TRUE(script) << error;
    Play(*script, 20);
    EXPECT_TRUE(script->Finished()) << c.steps;
    EXPECT_EQ(field.GetText(), c.text) << c.steps;
  }
}

// A bot's frames come back to back: kept to the clock, `frames 30` also lasts half a second, as
// in a game paced at 60 frames a second; otherwise it is over after its thirty frames.
TEST_F(PlayScriptRunTest, FramesKeptToTheClockLastAsLongAsAtSixtyASecond) {
  std::string error;
  auto paced = app::PlayScript::Parse("frames 30\n", error);
  ASSERT_TRUE(paced) << error;
  // One advance more than the thirty frames, so the script has a turn in which to notice that the
  // wait is over.
  Play(*paced, 31);
  EXPECT_TRUE(paced->Finished());

  auto bot = app::PlayScript::Parse("frames 30\n", error);
  ASSERT_TRUE(bot) << error;
  bot->KeepFramesToTheClock(true);
  // Thirty frames at sixty a second are 500 ms. Forty advances exceed the frame count, so what
  // still holds the script is the clock; the check rests on those frames taking less than that in
  // real time.
  Play(*bot, 40);
  EXPECT_FALSE(bot->Finished()) << "forty quick frames are not half a second";
  // Longer than the 500 ms by itself, so the outcome does not depend on how long the forty frames
  // took.
  std::this_thread::sleep_for(std::chrono::milliseconds(520));
  Play(*bot, 2);
  EXPECT_TRUE(bot->Finished());
}

TEST_F(PlayScriptRunTest, AScreenshotInARunThatDrawsNothingStopsTheScript) {
  std::string error;
  // The screenshot parses without complaint and fails when its turn comes, after the first step
  // has passed. The last step is not reached, so the script ends up failed and not finished.
  auto script = app::PlayScript::Parse("frames 1\nscreenshot a.png\nframes 5\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  EXPECT_FALSE(script->Finished());
  EXPECT_NE(script->Failure().find("line 2: cannot save a.png: this run draws nothing"),
            std::string::npos)
      << script->Failure();
}

// The devserver's test controls as a transport: each request is kept and answered at the next
// pump with the next canned reply.
class FakeAdmin : public net::Transport {
 public:
  RequestId Send(net::HttpRequest request, Completion done) override {
    sent.push_back(std::move(request));
    m_waiting.push_back(std::move(done));
    // The size after the push, so ids start at 1 and stay distinct as long as `sent` is not
    // cleared.
    return sent.size();
  }
  void Pump() override {
    // Replies are matched to requests in the order sent. With no reply queued a request stays in
    // flight, which is how the tests hold a step at its wait.
    while (!m_waiting.empty() && !replies.empty()) {
      net::HttpResponse response;
      response.outcome = net::HttpOutcome::Completed;
      response.status = replies.front().first;
      response.body = replies.front().second;
      replies.pop_front();
      // Taken off the queue before it is called, so a completion that sends another request finds
      // the queue in order. That new request may be answered in this same pump if a reply is left.
      Completion done = std::move(m_waiting.front());
      m_waiting.pop_front();
      done(std::move(response));
    }
  }
  size_t InFlight() const override { return m_waiting.size(); }

  // Grows over a whole test, across several scripts, so an index counts from the first request of
  // the test.
  std::vector<net::HttpRequest> sent;
  std::deque<std::pair<long, std::string>> replies;

 private:
  std::deque<Completion> m_waiting;
};

class PlayScriptAdminTest : public PlayScriptRunTest {
 protected:
  PlayScriptAdminTest() {
    // The transport, the base put before each route, and the token expected back as "Bearer
    // secret".
    world.admin = {&admin, "http://127.0.0.1:9", "secret"};
    // Reads the member at each call, so a test can change or empty `account` after the fixture is
    // built.
    world.accountId = [this] { return account; };
  }
  std::optional<app::PlayScript> Parse(const std::string& text) {
    std::string error;
    auto script = app::PlayScript::Parse(text, error);
    EXPECT_TRUE(script) << error;
    return script;
  }

  FakeAdmin admin;
  std::string account = "guest-7";
};

// An admin step posts its body with the account put in, waits for the answer and goes on
// only on a 200; anything else stops the script with the answer.
TEST_F(PlayScriptAdminTest, AnAdminStepPostsWithTheAccountAndWaitsForA200) {
  auto script = Parse(
      "admin /admin/game/force-spins {\"uid\":\"$uid\",\"also\":[\"$uid\"]}\n"
      "admin /admin/clock {\"advanceMs\":5}\nframes 1\n");
  // No reply is queued yet. Five frames with a single request sent show that a waiting step does
  // not post again.
  Play(*script, 5);
  ASSERT_EQ(admin.sent.size(), 1u);
  EXPECT_FALSE(script->Finished()) << "no answer yet";
  EXPECT_EQ(admin.sent[0].url, "http://127.0.0.1:9/admin/game/force-spins");
  EXPECT_EQ(admin.sent[0].method, net::HttpMethod::Post);
  // Both places holding `$uid` are filled in, the one inside the array too.
  EXPECT_EQ(admin.sent[0].body, R"({"uid":"guest-7","also":["guest-7"]})");
  EXPECT_EQ(admin.sent[0].headers.Find("Authorization"), "Bearer secret");
  // The first reply answers the request already waiting, the second the clock step that follows
  // it.
  admin.replies = {{200, "{}"}, {200, "{}"}};
  Play(*script, 5);
  EXPECT_TRUE(script->Finished());
  ASSERT_EQ(admin.sent.size(), 2u) << "each step sends once";
  EXPECT_EQ(admin.sent[1].body, R"({"advanceMs":5})");

  script = Parse("admin /admin/game/credit {\"uid\":\"$uid\"}\nframes 1\n");
  admin.replies = {{404, "no such player"}};
  Play(*script, 5);
  EXPECT_NE(script->Failure().find("line 1: admin /admin/game/credit answered 404: no such player"),
            std::string::npos)
      << script->Failure();
}

TEST_F(PlayScriptAdminTest, AnAdminStepWithoutTheListenerOrAnAccountStopsTheScript) {
  struct Case {
    const char* what;
    bool listener;
    const char* account;
    const char* failure;
  };
  const Case cases[] = {
      {"no test controls", false, "guest-7", "needs the devserver's test controls"},
      {"not signed in yet", true, "", "$uid needs a signed-in account"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case takes away one thing the step needs and keeps the other, so the message shows
    // which check stopped it.
    world.admin.transport = c.listener ? &admin : nullptr;
    account = c.account;
    auto script = Parse("admin /admin/game/player {\"uid\":\"$uid\"}\nframes 1\n");
    Play(*script, 3);
    EXPECT_NE(script->Failure().find(c.failure), std::string::npos) << script->Failure();
    // Both conditions are checked before anything is sent, so a request with an empty account does
    // not go out.
    EXPECT_TRUE(admin.sent.empty());
  }
}

// The balances are compared every frame with the last record read, and the record is read
// again while they differ; what differed is in the step's description.
TEST_F(PlayScriptAdminTest, WaitBalancesHoldsUntilHeldAndShownAmountsEqualTheServers) {
  int64_t held = 10;
  std::optional<int64_t> shown = 9;
  // Captures both amounts by reference, so changes made between plays are seen on the next frame.
  // Each entry has a name for the description, a JSON pointer into the server's record, the amount
  // held and the amount shown; the city level has nothing shown and is compared by the held value
  // alone.
  world.balances = [&] {
    return std::vector<app::PlayScript::Balance>{{"coins", "/coinCount", held, shown},
                                                 {"city level", "/city/cityLevel", 2, {}}};
  };
  auto script = Parse("wait-balances\nframes 1\n");
  // The single reply queued in this test, so every later comparison uses this record: 10 coins and
  // city level 2.
  admin.replies = {{200, R"({"coinCount":10,"city":{"cityLevel":2}})"}};
  Play(*script, 5);
  EXPECT_FALSE(script->Finished());
  EXPECT_EQ(script->Waiting(), "line 1: wait-balances (coins: server 10, client shows 9)");
  ASSERT_EQ(admin.sent.size(), 1u);
  EXPECT_EQ(admin.sent[0].url, "http://127.0.0.1:9/admin/game/player");
  EXPECT_EQ(admin.sent[0].body, R"({"uid":"guest-7"})");

  shown = 10;
  // Now the shown 10 agrees and the held 11 does not, so the description changes from "shows" to
  // "holds".
  held = 11;
  Play(*script, 2);
  EXPECT_EQ(script->Waiting(), "line 1: wait-balances (coins: server 10, client holds 11)");
  shown.reset();  // a bar off the screen shows nothing to compare
  held = 10;
  // Finishes with no further reply: the record already read is enough once the amounts agree with
  // it.
  Play(*script, 5);
  EXPECT_TRUE(script->Finished());
}

// A restart step ends the run's steps; the next start begins at the line after it.
TEST_F(PlayScriptAdminTest, ARestartEndsTheRunAndTheNextStartGoesOnAfterIt) {
  const std::string text = "frames 1\n\nrestart\n# again\nframes 2\nrestart\n";
  auto script = Parse(text);
  Play(*script, 10);
  EXPECT_TRUE(script->RestartRequested());
  EXPECT_FALSE(script->Finished());
  EXPECT_EQ(script->ResumeLine(), 5);

  auto next = Parse(text);
  // Line numbers refer to the whole text, so the next start parses the same script in full and
  // skips ahead, instead of parsing what is left.
  next->StartAtLine(script->ResumeLine());
  EXPECT_EQ(next->Waiting(), "line 5: frames");
  Play(*next, 10);
  EXPECT_TRUE(next->RestartRequested());
  EXPECT_EQ(next->ResumeLine(), 7) << "past the last step: the next start has nothing to do";
  auto last = Parse(text);
  last->StartAtLine(next->ResumeLine());
  EXPECT_TRUE(last->Finished());
}

}  // namespace
