/*
 * Builds a state machine for each sign-in attempt, runs it and decides whether its end leads into
 * the game. CreateLoginSequence must come first, as it makes the machine that StartLoginSequence
 * awaits and compares with the latest one. Callbacks and the coroutine reach this object through
 * m_self, which the destructor empties.
 */
#include "src/startup/SignInSequence.h"

#include "src/framework/FiniteStateMachine.h"
#include "src/startup/AnonymousLoginTask.h"
#include "src/startup/FacebookLoginTask.h"
#include "src/startup/GetAccountDataTask.h"
#include "src/startup/GetActivityTask.h"
#include "src/startup/GetSystemInfoTask.h"

namespace game {

SignInSequence::SignInSequence(Options options)
    : m_options(std::move(options)), m_self(std::make_shared<SignInSequence*>(this)) {}

SignInSequence::~SignInSequence() {
  *m_self = nullptr;
  if (m_loginFSM)
    m_loginFSM->ForceStopFSM();
}

std::shared_ptr<FiniteStateMachine> SignInSequence::CreateLoginSequence(bool fromFB) {
  if (m_loginFSM)
    m_loginFSM->ForceStopFSM();
  m_hasTriedLogin = true;
  // A step may call cancel after this object is destroyed; the weak pointer then fails to lock or
  // leads to null, and the call does nothing.
  const std::weak_ptr<SignInSequence*> self = m_self;
  const auto cancel = [self] {
    if (auto owner = self.lock(); owner && *owner)
      (*owner)->Cancel();
  };
  auto fsm = std::make_shared<FiniteStateMachine>();
  fsm->CreateFSM();
  if (fromFB)
    fsm->EnqueueState(std::make_shared<FacebookLoginTask>(m_options.isFacebookLoginReady));
  else
    fsm->EnqueueState(std::make_shared<AnonymousLoginTask>(m_options.isAnonymousLoginReady));
  fsm->EnqueueState(std::make_shared<GetSystemInfoTask>(m_options.modules));
  fsm->EnqueueState(
      std::make_shared<GetAccountDataTask>(cancel, m_options.modules, m_options.links));
  fsm->EnqueueState(std::make_shared<GetActivityTask>(m_options.modules));
  m_loginFSM = fsm;
  return fsm;
}

engine::Task<bool> SignInSequence::StartLoginSequence(std::shared_ptr<FiniteStateMachine> fsm) {
  if (!fsm)
    co_return false;
  // Taken before the wait, because this object may be destroyed while the machine runs and its
  // members must not be touched afterwards until the pointer is checked.
  const std::weak_ptr<SignInSequence*> self = m_self;
  co_await fsm->StartFSM();
  auto owner = self.lock();
  if (!owner || !*owner)
    co_return false;
  // A machine stopped by a cancel ends at its next poll, possibly after a newer attempt
  // started: only the latest machine, not stopped, may enter the game.
  SignInSequence& sequence = **owner;
  const bool latest = fsm == sequence.m_loginFSM && !fsm->IsForceStopped();
  // The flag alone is not enough: a new attempt sets it to true again while a cancelled machine is
  // still ending.
  const bool enter = latest && sequence.m_hasTriedLogin;
  co_return enter;
}

void SignInSequence::Cancel() {
  m_hasTriedLogin = false;
  if (m_loginFSM)
    m_loginFSM->ForceStopFSM();
  if (m_options.onCancelled)
    m_options.onCancelled();
}

}  // namespace game
