/*
 * Exercises the event bus: handles are subscribed under an event type, as permanent or one-shot
 * entries, and a raise calls them in list order with one shared argument object. The fixture's
 * listeners append their names to a common list, so comparing that list checks both who ran and in
 * what order. Later tests cover changes to the list during a raise, a throwing handler, and
 * targets destroyed while their handles are still subscribed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/DailyLoginRewardArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/Int1Args.h"
#include "src/framework/LeaderboardDataArgs.h"

namespace {

using game::EventArgs;
using game::EventModule;
using game::EventType;
using Handle = EventModule::EventHandle;

// Raise uses kType unless told otherwise; kOther shows that a raise leaves entries of another type
// alone.
constexpr auto kType = EventType::OnReceivedMails;
constexpr auto kOther = EventType::OnSpin;

// A free function has no object to record into, so its calls go to a global. Nothing clears it,
// and DataArgumentsReachTheirHandlersByType expects exactly one entry: another test that invokes
// FreeHandler could break that.
std::vector<std::string> g_freeCalls;
void FreeHandler(const EventArgs&) {
  g_freeCalls.push_back("free");
}

struct Listener {
  std::vector<std::string>* calls = nullptr;
  std::string name;
  void OnEvent(const EventArgs&) { calls->push_back(name); }
  void OnOther(const EventArgs&) { calls->push_back(name + ".other"); }
};

class ListeningComponent : public engine::Component {
 public:
  int calls = 0;
  void OnEvent(const EventArgs&) { ++calls; }
};

class EventModuleTest : public ::testing::Test {
 protected:
  // Builds a new handle on each call. Unsubscribing with it works because handles compare by
  // method and object, not by identity.
  Handle HandleOf(Listener& listener) { return Handle::Bind<&Listener::OnEvent>(&listener); }
  void Raise(EventType type = kType) { bus.Invoke(type, EventArgs::Empty()); }

  EventModule bus;
  std::vector<std::string> calls;
  Listener a{&calls, "a"};
  Listener b{&calls, "b"};
};

TEST_F(EventModuleTest, OneShotEntriesGoAfterTheirFirstRaisePermanentOnesStay) {
  Raise();  // nobody listens: nothing happens
  // The last argument of Subscribe is true for a one-shot entry and false for a permanent one.
  bus.Subscribe(kType, HandleOf(a), false);
  bus.Subscribe(kType, HandleOf(b), true);
  bus.Subscribe(kOther, Handle::Bind<&Listener::OnOther>(&b), true);

  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(bus.HandlerCount(kOther), 1u) << "only a raise of its own type removes a one-shot";
}

TEST_F(EventModuleTest, DuplicatesRunTwiceAndUnsubscribeRemovesOnlyTheFirst) {
  bus.Subscribe(kType, HandleOf(a), false);
  bus.Subscribe(kType, HandleOf(a), true);
  Raise();
  EXPECT_EQ(calls.size(), 2u);

  // The first raise used up the one-shot duplicate, so the list now holds the permanent entry
  // followed by this new one-shot.
  bus.Subscribe(kType, HandleOf(a), true);
  bus.Unsubscribe(kType, HandleOf(a));  // the permanent entry, first in the list
  calls.clear();
  Raise();
  Raise();
  // Two raises give one call: the one-shot runs in the first and is gone for the second. Had
  // Unsubscribe removed the later entry, the permanent one would have run twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  bus.Unsubscribe(kType, HandleOf(b));  // not subscribed: nothing changes
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
}

TEST_F(EventModuleTest, HandlesAreEqualWhenTheyBindTheSameMethodOnTheSameObject) {
  // A function handle equals its copies but not a handle made from another lambda, even one that
  // does the same. Code that wants to unsubscribe a lambda must therefore keep the handle or a
  // copy of it.
  const auto lambda = Handle::FromFunction([](const EventArgs&) {});
  const auto copy = lambda;
  struct Case {
    const char* name;
    Handle left;
    Handle right;
    bool equal;
  };
  const Case cases[] = {
      {"same method, same object", HandleOf(a), HandleOf(a), true},
      {"same method, other object", HandleOf(a), HandleOf(b), false},
      {"other method, same object", HandleOf(a), Handle::Bind<&Listener::OnOther>(&a), false},
      {"copies of a function handle", lambda, copy, true},
      {"two function handles", lambda, Handle::FromFunction([](const EventArgs&) {}), false},
      {"absent and bound", Handle(), HandleOf(a), false},
      {"same free function", Handle::Bind<&FreeHandler>(), Handle::Bind<&FreeHandler>(), true},
      {"free function and method", Handle::Bind<&FreeHandler>(), HandleOf(a), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.left == c.right, c.equal) << c.name;

  bus.Subscribe(kType, lambda, false);
  bus.Unsubscribe(kType, copy);
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
}

TEST_F(EventModuleTest, AbsentHandlersAreSkippedAndOneShotOnesStillRemoved) {
  bus.Subscribe(kType, Handle(), true);
  bus.Subscribe(kType, Handle(), false);
  bus.Subscribe(kType, HandleOf(a), false);
  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // Left are the absent permanent entry and a; the absent one-shot was removed although it had
  // nothing to call.
  EXPECT_EQ(bus.HandlerCount(kType), 2u);
}

TEST_F(EventModuleTest, TheWalkIsOverASnapshotOfTheList) {
  // Added during the walk: waits for the next raise. Removed during the walk: not called.
  bus.Subscribe(kType, Handle::FromFunction([&](const EventArgs&) {
                  calls.push_back("adder");
                  bus.Subscribe(kType, HandleOf(b), true);
                  // a is already in the snapshot being walked, so the walk must also check that an
                  // entry is still subscribed before calling it.
                  bus.Unsubscribe(kType, HandleOf(a));
                }),
                true);
  bus.Subscribe(kType, HandleOf(a), false);
  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b"}));
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
}

TEST_F(EventModuleTest, AOneShotHandlerThatRaisesItsOwnTypeRunsOnce) {
  int runs = 0;
  bus.Subscribe(kType, Handle::FromFunction([&](const EventArgs&) {
                  ++runs;
                  // Must not reach this handler again: if the one-shot entry could still be called
                  // at this point, the nested raise would recurse without end.
                  Raise();
                }),
                true);
  Raise();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
}

TEST_F(EventModuleTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  engine::LogCapture log;
  bus.Subscribe(
      kType, Handle::FromFunction([](const EventArgs&) { throw std::runtime_error("x"); }), true);
  bus.Subscribe(kType, HandleOf(a), true);
  // The exception must stay inside the bus. If it escaped, this call would throw and a, second in
  // the list, would not run.
  Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "threw"));
}

TEST_F(EventModuleTest, EveryHandlerGetsTheSameArgumentObject) {
  // Stores addresses, which stay valid for the checks below because flag is a local that outlives
  // the raise.
  std::vector<const EventArgs*> seen;
  const auto record = Handle::FromFunction([&](const EventArgs& args) { seen.push_back(&args); });
  bus.Subscribe(kType, record, false);
  bus.Subscribe(kType, record, false);
  const game::BoolArgs flag(true);
  bus.Invoke(kType, flag);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], &flag);
  EXPECT_EQ(seen[1], &flag);
  const auto* typed = dynamic_cast<const game::BoolArgs*>(seen[0]);
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(typed->Value());
}

TEST_F(EventModuleTest, DataArgumentsReachTheirHandlersByType) {
  std::vector<std::string> seen;
  bus.Subscribe(EventType::OnTakeDailyRewards, Handle::FromFunction([&](const EventArgs& args) {
                  if (const auto* daily = dynamic_cast<const game::DailyLoginRewardArgs*>(&args))
                    seen.push_back("daily " + std::to_string(daily->LastTookBonusIndex()) +
                                   (daily->ExchangedItems() ? " items" : " none"));
                }),
                true);
  bus.Subscribe(EventType::OnReceivedLeaderboard, Handle::FromFunction([&](const EventArgs& args) {
                  if (const auto* board = dynamic_cast<const game::LeaderboardDataArgs*>(&args))
                    seen.push_back(board->Success() ? "board ok" : "board failed");
                }),
                true);
  bus.Subscribe(EventType::OnSpin, Handle::Bind<&FreeHandler>(), true);
  // The argument objects are temporaries that die at the end of each statement. That is enough
  // because the handlers run before Invoke returns, and these copy what they need into strings.
  bus.Invoke(EventType::OnTakeDailyRewards, game::DailyLoginRewardArgs(true, -1, nullptr, nullptr));
  bus.Invoke(EventType::OnReceivedLeaderboard, game::LeaderboardDataArgs(false, nullptr));
  bus.Invoke(EventType::OnSpin, game::Int1Args(3));
  EXPECT_EQ(seen, (std::vector<std::string>{"daily -1 none", "board failed"}));
  EXPECT_EQ(g_freeCalls, (std::vector<std::string>{"free"}));
}

TEST_F(EventModuleTest, AHandlerOfADestroyedComponentIsNeverCalled) {
  engine::TestRuntime runtime;
  auto& scene = runtime.GetEngine().Scenes().CreateScene("Game");
  auto& page = scene.CreateGameObject("Page").AddComponent<ListeningComponent>();
  const auto handle = Handle::Bind<&ListeningComponent::OnEvent>(&page);
  // Permanent, so the entry stays in the list after the page is destroyed and later raises have to
  // skip it.
  bus.Subscribe(kType, handle, false);
  Raise();
  EXPECT_EQ(page.calls, 1);

  engine::Destroy(page.GetGameObject());
  Raise();  // destroyed but not yet reaped: still must not run
  EXPECT_EQ(page.calls, 1);
  // After this frame page is a dangling reference, so its counter is not read again.
  runtime.StepFrames(1);
  Raise();  // reaped: the handle must not touch freed memory
  bus.Unsubscribe(kType, handle);
  EXPECT_EQ(bus.HandlerCount(kType), 0u);
}

// A model's handlers, given the model's lifetime: equal to the plain binding for Unsubscribe,
// and skipped, never touching the freed model, once it is gone.
TEST_F(EventModuleTest, HandlersOfAPlainObjectGoneBeforeTheRaiseAreNeverCalled) {
  struct Model {
    engine::Lifetime lifetime;
    int calls = 0;
    void OnEvent(const EventArgs&) { ++calls; }
  };
  auto model = std::make_unique<Model>();
  // Counts outside the model, because the model's own counter cannot be read once it is freed.
  int ran = 0;
  const auto bound = Handle::Bind<&Model::OnEvent>(model.get(), model->lifetime);
  EXPECT_EQ(bound, Handle::Bind<&Model::OnEvent>(model.get()));
  bus.Subscribe(kType, bound, false);
  bus.Subscribe(kType,
                Handle::FromFunction(model->lifetime,
                                     [&ran, calls = &model->calls](const EventArgs&) {
                                       ++ran;
                                       // Writes through a pointer into the model, so running this
                                       // after the reset would touch freed memory. The lifetime
                                       // passed to FromFunction is what keeps it from being
                                       // called.
                                       ++*calls;
                                     }),
                true);
  // Raises another type while the model is alive, so both entries are still listed when it goes.
  Raise(kOther);
  model.reset();
  Raise();
  EXPECT_EQ(ran, 0);
  bus.Unsubscribe(kType, bound);
  EXPECT_EQ(bus.HandlerCount(kType), 0u) << "the skipped one-shot entry went with the raise";
}

}  // namespace
