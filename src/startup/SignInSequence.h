#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Task.h"
#include "src/startup/GetAccountDataTask.h"
#include "src/startup/StartupModules.h"

namespace game {

class FiniteStateMachine;

// The sign-in attempts of the loading screen. Every attempt builds a new machine: the
// provider step, the system parameters, the player's record with the start-up reads, the
// timed events. Only the latest attempt, ended without a cancel, enters the game; a cancel
// (from a provider, the version dialog, or a failed read of the player's record) ends it.
class SignInSequence {
 public:
  struct Options {
    // Runs after every cancel (the loading screen shows its buttons again).
    std::function<void()> onCancelled;
    StartupModules modules;
    // The providers' ready flags and the sign-in links; absent ones are StartupServices'.
    std::function<bool()> isAnonymousLoginReady;
    std::function<bool()> isFacebookLoginReady;
    GetAccountDataTask::SignInLinks links;
  };

  explicit SignInSequence(Options options = {});
  ~SignInSequence();
  SignInSequence(const SignInSequence&) = delete;
  SignInSequence& operator=(const SignInSequence&) = delete;

  // A new attempt: the previous machine, if any, is stopped and replaced.
  std::shared_ptr<FiniteStateMachine> CreateLoginSequence(bool fromFB);
  // Runs the machine to its end: true when the game is to be entered, false after a cancel
  // or when a newer attempt has replaced this one meanwhile.
  engine::Task<bool> StartLoginSequence(std::shared_ptr<FiniteStateMachine> fsm);
  // Ends the current attempt without entering the game.
  void Cancel();

  bool HasTriedLogin() const { return m_hasTriedLogin; }
  const std::shared_ptr<FiniteStateMachine>& CurrentMachine() const { return m_loginFSM; }

 private:
  Options m_options;
  std::shared_ptr<FiniteStateMachine> m_loginFSM;
  bool m_hasTriedLogin = false;
  // Steps that outlive this object find it gone.
  std::shared_ptr<SignInSequence*> m_self;
};

}  // namespace game
