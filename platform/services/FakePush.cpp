/*
 * Records what the app registers and answers its requests through the script, so results arrive
 * from the main-thread queue and not inside the call.
 */
#include "platform/services/FakePush.h"

namespace services {

FakePush::FakePush(engine::MainThreadQueue& mainThread)
    : m_mainThread(mainThread), m_script(mainThread) {}

FakePush::~FakePush() = default;

void FakePush::Start(PushStartOptions options, MessageHandler onReceived) {
  m_started = std::move(options);
  m_handler = std::move(onReceived);
}

void FakePush::RequestPermission(Completion<bool> done) {
  // Set at the call, so it holds even if the script fails or holds the answer.
  m_permissionRequested = true;
  m_script.Answer<bool>(
      Call::RequestPermission, [this] { return Outcome<bool>::Succeeded(m_permissionAnswer); },
      std::move(done), m_lifetime);
}

void FakePush::SetExternalUserId(std::string externalUserId, std::string idToken,
                                 Completion<Nothing> done) {
  // The ids are stored only when an ordinary answer runs; a scripted failure or cancel replaces
  // this function and leaves the old ones.
  auto compute = [this, externalUserId = std::move(externalUserId), idToken = std::move(idToken)] {
    m_externalUserId = externalUserId;
    m_idToken = idToken;
    return Outcome<Nothing>::Succeeded({});
  };
  m_script.Answer<Nothing>(Call::SetExternalUserId, std::move(compute), std::move(done),
                           m_lifetime);
}

void FakePush::Deliver(PushMessage message) {
  m_mainThread.Post(engine::Owner(m_lifetime).Bind([this, message = std::move(message)] {
    // Checked on delivery, so a message posted before Start still reaches a handler set meanwhile.
    if (m_handler)
      m_handler(message);
  }));
}

}  // namespace services
