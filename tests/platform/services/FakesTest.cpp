/*
 * Exercises the fake services through the same calls the game makes and checks their answers,
 * state and callbacks. A fake places its answer on a MainThreadQueue, so a test makes the call,
 * drains the queue and only then reads the result. Identity tests cover linking, dead owners and
 * scripted outcomes, while the others cover fetch states, link delivery and the set of fakes
 * installed as the current services. LaunchRequest and HostedServices are reached through static
 * accessors, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/TestRuntime.h"
#include "platform/services/FakeIdentity.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/FakeShortLinks.h"
#include "platform/services/HostedServices.h"
#include "platform/services/LaunchRequest.h"
#include "tests/platform/engine/DoomedOwners.h"

// The test doubles behave like the services they stand for, so the game's tests can rely on them.
namespace services {
namespace {

// Catches one asynchronous answer. The optional stays empty until the callback runs, which lets a
// test tell "not answered yet" from a success, a fault or a cancellation.
template <class T>
struct Answer {
  std::optional<Outcome<T>> outcome;
  // The callback captures this, so the Answer must stay at the same address and outlive the Drain
  // that delivers to it.
  Completion<T> Done() {
    return [this](Outcome<T> answer) { outcome = std::move(answer); };
  }
};

TEST(FakeIdentityTest, LinkingFollowsTheServiceRules) {
  engine::MainThreadQueue queue;
  FakeIdentity identity(queue);
  identity.AddSocialToken("owned", "111", "Owner");
  identity.AddSocialToken("fresh", "222", "Fresh");
  Answer<IdentityAccount> owner;
  identity.SignInWithCredential({"owned"}, owner.Done());
  queue.Drain();
  ASSERT_TRUE(owner.outcome->IsSucceeded());
  // Signing out does not delete the account made for "owned". That leftover account is what the
  // guest's link attempt collides with further down.
  identity.SignOut();

  Answer<IdentityAccount> guest;
  identity.SignInAnonymously(guest.Done());
  EXPECT_FALSE(guest.outcome) << "answers come through the queue";
  queue.Drain();
  ASSERT_TRUE(guest.outcome->IsSucceeded());

  Answer<IdentityAccount> inUse;
  identity.LinkWithCredential({"owned"}, inUse.Done());
  queue.Drain();
  ASSERT_TRUE(inUse.outcome->IsFaulted());
  EXPECT_EQ(inUse.outcome->Error().code, identity_errors::kCredentialAlreadyInUse);
  // A refused link must leave the guest as the current account, because the next step links
  // "fresh" to that same guest and expects the uid to stay the same while socialId becomes "222".
  EXPECT_EQ(identity.CurrentAccount()->uid, guest.outcome->Value().uid);

  Answer<IdentityAccount> linked;
  identity.LinkWithCredential({"fresh"}, linked.Done());
  queue.Drain();
  ASSERT_TRUE(linked.outcome->IsSucceeded());
  EXPECT_EQ(linked.outcome->Value().uid, guest.outcome->Value().uid);
  EXPECT_EQ(linked.outcome->Value().socialId, "222");
}

TEST(FakeIdentityTest, AnswersForAnOwnerGoneBeforeTheyArriveRunNothing) {
  engine::TestRuntime runtime;
  enginetest::DoomedOwners owners(runtime);
  engine::MainThreadQueue queue;
  FakeIdentity identity(queue);
  int ran = 0;
  for (const enginetest::OwnerKind kind : enginetest::kOwnerKinds) {
    const auto doomed = owners.Make(kind);
    // The completion is built from an owner and a function. The function captures calls by value
    // because doomed ends with each pass of the loop, long before the queue is drained.
    identity.SignInAnonymously(
        {doomed.owner, [&ran, calls = doomed.calls](const Outcome<IdentityAccount>&) {
           ++ran;
           ++*calls;
         }});
  }
  // This call has no owner that dies. Its answer proves that the drain did deliver, so ran staying
  // at 0 is down to the dead owners and not to an idle queue.
  Answer<IdentityAccount> kept;
  identity.SignInAnonymously(kept.Done());
  // The owners have to die after the calls are made and before the drain, since that gap is what
  // the test is about.
  owners.KillAll();
  queue.Drain();
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(kept.outcome);
}

TEST(FakeIdentityTest, ScriptFailsCancelsAndHoldsCalls) {
  engine::MainThreadQueue queue;
  FakeIdentity identity(queue);
  // Scripted results are used up in the order they were added: the first sign-in faults, the
  // second is cancelled and the third is held back.
  identity.Script().FailNext(FakeIdentity::Call::SignInAnonymously, {"NETWORK_ERROR", "down"});
  identity.Script().CancelNext(FakeIdentity::Call::SignInAnonymously);
  identity.Script().HoldNext(FakeIdentity::Call::SignInAnonymously);
  std::vector<std::string> kinds;
  auto record = [&](Outcome<IdentityAccount> outcome) {
    // Error() is read only after IsFaulted() has said there is one.
    kinds.push_back(outcome.IsFaulted()     ? outcome.Error().code
                    : outcome.IsCancelled() ? "cancelled"
                                            : "signed in");
  };
  for (int i = 0; i < 3; ++i)
    identity.SignInAnonymously(record);
  queue.Drain();
  // Three calls but two entries, because the held one has not answered. It must not have signed
  // anyone in either.
  EXPECT_EQ(kinds, (std::vector<std::string>{"NETWORK_ERROR", "cancelled"}));
  EXPECT_FALSE(identity.CurrentAccount());
  // Releasing only lets the held answer go on to the queue, so another drain is needed before it
  // is seen.
  ASSERT_TRUE(identity.Script().ReleaseHeld());
  queue.Drain();
  EXPECT_EQ(kinds.back(), "signed in");
  EXPECT_TRUE(identity.CurrentAccount());

  Answer<std::string> token;
  identity.SignOut();
  identity.GetIdToken(true, token.Done());
  queue.Drain();
  EXPECT_EQ(token.outcome->Error().code, errors::kNotSignedIn);
}

// State, status and reason are separate values. Pending ends its task as Completed while the
// status stays Pending, whereas TimeOut leaves the task Running.
TEST(FakeRemoteConfigTest, EachScriptedOutcomeEndsItsTask) {
  struct Case {
    FakeRemoteConfig::FetchOutcome outcome;
    FetchTaskState state;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  using O = FakeRemoteConfig::FetchOutcome;
  const std::vector<Case> cases = {
      {O::Completed, FetchTaskState::Completed, LastFetchStatus::Success, FetchFailureReason::None},
      {O::Error, FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {O::Throttled, FetchTaskState::Faulted, LastFetchStatus::Failure,
       FetchFailureReason::Throttled},
      {O::Invalid, FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {O::Pending, FetchTaskState::Completed, LastFetchStatus::Pending, FetchFailureReason::None},
      {O::TimeOut, FetchTaskState::Running, LastFetchStatus::Pending, FetchFailureReason::None},
  };
  engine::MainThreadQueue queue;
  FakeRemoteConfig config(queue);
  config.SetRemoteValues({{"login_menu_type", "B"}});
  for (const Case& c : cases) {
    // The outcome is scripted before Fetch. The same config serves all the cases, so each pass
    // also shows that the status and reason of the pass before were replaced.
    config.ScriptFetch(c.outcome);
    auto task = config.Fetch(0);
    queue.Drain();
    EXPECT_EQ(task->State(), c.state);
    EXPECT_EQ(config.LastStatus(), c.status);
    EXPECT_EQ(config.LastFailureReason(), c.reason);
  }
  // The TimeOut case comes last and leaves its fetch running, so it is finished here before the
  // values are activated.
  config.FinishRunningFetches();
  std::optional<bool> changed;
  config.Activate([&](Outcome<bool> outcome) { changed = outcome.Value(); });
  queue.Drain();
  EXPECT_TRUE(*changed);
  EXPECT_EQ(config.GetString("login_menu_type"), "B");
}

TEST(FakeShortLinksTest, LaunchLinkReachesHandlersUntilOneRemovesIt) {
  engine::MainThreadQueue queue;
  FakeShortLinks links(queue);
  Answer<ShortLink> made;
  links.CreateShortLink(
      {"https://store.example/store/&inviter=u1/", "links.example", "p", "t", "d", true},
      made.Done());
  queue.Drain();
  ASSERT_TRUE(made.outcome->IsSucceeded());

  // The launch link is in place before a handler is added, so adding the handlers is enough for it
  // to be delivered on the next drain.
  LaunchRequest::Current().SetExtra(LaunchRequest::kDynamicLinkData, made.outcome->Value().url);
  std::vector<std::string> received;
  // This handler takes the launch link away while handling it, so the second handler, though
  // already added, must not receive it.
  links.AddLinkHandler([&](const ReceivedLink& link) {
    received.push_back("first " + link.url);
    LaunchRequest::Current().RemoveExtra(LaunchRequest::kDynamicLinkData);
  });
  auto second = links.AddLinkHandler(
      [&](const ReceivedLink& link) { received.push_back("second " + link.url); });
  queue.Drain();
  EXPECT_EQ(received, std::vector<std::string>{"first https://store.example/store/&inviter=u1/"});

  // With the second handler removed, a link that arrives while running must reach the first one
  // only.
  links.RemoveLinkHandler(second);
  links.Receive({"https://store.example/other", ""});
  queue.Drain();
  EXPECT_EQ(received.back(), "first https://store.example/other");
  // The launch request outlives this test, so leftover extras could reach later tests in the same
  // process.
  LaunchRequest::Current().Clear();
}

TEST(HostedServicesTest, FakesFillEveryService) {
  engine::MainThreadQueue queue;
  HostedServices::SetCurrent(HostedServices::WithFakes(queue));
  const HostedServices& current = HostedServices::Current();
  EXPECT_TRUE(current.identity && current.social && current.remoteConfig && current.analytics &&
              current.crashAgent && current.push && current.notifications && current.shortLinks);
  HostedServices::Reset();
  EXPECT_FALSE(HostedServices::Current().identity);
}

}  // namespace
}  // namespace services
