/*
 * Checks that work tied to an owner stops once that owner is gone, whether it is an event
 * listener, a waiting task or a wrapped function. The tests attach work to an owner, end the owner
 * and trigger the work or let its due time pass, then read counters that only running work can
 * raise.
 */
#include "platform/engine/Owner.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Event.h"
#include "platform/engine/Task.h"
#include "platform/engine/WaitAwaiter.h"
#include "tests/platform/engine/DoomedOwners.h"

namespace {

using enginetest::DoomedOwners;
using enginetest::OwnerKind;

class OwnerTest : public ::testing::Test {
 protected:
  engine::TestRuntime runtime;
  DoomedOwners owners{runtime};
  int ran = 0;
};

TEST_F(OwnerTest, ListenersOfAnOwnerGoneBeforeTheEventNeverRunAndAreDisconnected) {
  for (const OwnerKind kind : enginetest::kOwnerKinds) {
    SCOPED_TRACE(NameOf(kind));
    engine::Event<int> event;
    int bareCalls = 0;
    const auto doomed = owners.Make(kind);
    const auto id = event.Add(doomed.owner, [this, calls = doomed.calls](int value) {
      ++ran;
      *calls += value;
    });
    event.Add([&](int) { ++bareCalls; });
    event.Invoke(1);
    EXPECT_EQ(*doomed.calls, 1);
    EXPECT_EQ(event.Count(), 2u);

    // The first Invoke raised this to 1, so it is cleared to count only calls made after the owner
    // dies.
    ran = 0;
    owners.KillAll();
    EXPECT_EQ(event.Count(), 1u);
    event.Invoke(1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(bareCalls, 2);
    EXPECT_FALSE(event.Remove(id)) << "dropped with its owner";
  }
}

TEST_F(OwnerTest, AListenerWhoseOwnerDiesDuringTheWalkIsNotCalled) {
  engine::Event<> event;
  engine::Lifetime later;
  engine::Lifetime first;
  // Runs first and ends the next listener's owner, so Invoke has to look at an owner just before
  // calling its listener; a check made once before the walk would still call the second one.
  event.Add(first, [&] { later.End(); });
  event.Add(later, [this] { ++ran; });
  event.Invoke();
  EXPECT_EQ(ran, 0);
}

engine::Task<> CountAfter(int* calls, int* ran, double ms) {
  co_await engine::Delay(ms);
  ++*calls;
  ++*ran;
}

TEST_F(OwnerTest, TimersOfAnOwnerGoneBeforeTheyAreDueNeverRun) {
  for (const OwnerKind kind : enginetest::kOwnerKinds) {
    SCOPED_TRACE(NameOf(kind));
    const auto doomed = owners.Make(kind);
    CountAfter(doomed.calls, &ran, 100).Forget(doomed.owner);
    engine::Task<> bound = CountAfter(doomed.calls, &ran, 100).BindTo(doomed.owner);
    // Half of the 100 ms wait is over when the owners die. The next 200 ms pass the due time, so a
    // surviving timer would show in ran.
    runtime.Step(50);
    owners.KillAll();
    runtime.Step(200);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(bound.IsDone());
  }
}

TEST_F(OwnerTest, BindAndCallbackSkipOnceTheOwnerIsGone) {
  engine::Lifetime lifetime;
  auto doubled = engine::Owner(lifetime).Bind([](int x) { return 2 * x; });
  engine::Callback<void(int)> counted{lifetime, [this](int x) { ran += x; }};
  EXPECT_EQ(doubled(4), 8);
  counted(3);
  EXPECT_EQ(ran, 3);

  lifetime.End();
  EXPECT_EQ(doubled(4), 0) << "a default value once the owner is gone";
  counted(3);
  EXPECT_EQ(ran, 3);
}

TEST_F(OwnerTest, OwnersOfAbsentOrDestroyedObjectsAreDeadFromTheStart) {
  auto& object = runtime.GetEngine().Scenes().CreateScene("Scene").CreateGameObject("Gone");
  const engine::Ref<engine::GameObject> gone(object);
  engine::Destroy(object);
  // No frame is stepped after Destroy, so both the earlier Ref and the object itself must count as
  // dead at once.
  const engine::Owner owners[] = {engine::Owner(static_cast<const engine::Object*>(nullptr)),
                                  engine::Owner(gone), engine::Owner(object)};
  for (const engine::Owner& owner : owners) {
    EXPECT_FALSE(owner.IsAlive());
    engine::Callback<void()> callback{owner, [this] { ++ran; }};
    ASSERT_TRUE(callback) << "a bound callback is still a callback; it just does nothing";
    callback();
  }
  EXPECT_EQ(ran, 0);
}

TEST_F(OwnerTest, AnEmptyFunctionStaysEmptyWhenGivenAnOwner) {
  engine::Lifetime lifetime;
  // Emptiness has to survive the wrapping, or a caller that tests the callback first would take it
  // for a real one.
  const engine::Callback<void()> fromEmpty{lifetime, std::function<void()>()};
  const engine::Callback<void()> fromNull{lifetime, static_cast<void (*)()>(nullptr)};
  EXPECT_FALSE(fromEmpty);
  EXPECT_FALSE(fromNull);
}

}  // namespace
