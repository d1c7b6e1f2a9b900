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
  m_permissionRequested = true;
  m_script.Answer<bool>(
      Call::RequestPermission, [this] { return Outcome<bool>::Succeeded(m_permissionAnswer); },
      std::move(done), m_alive);
}

void FakePush::SetExternalUserId(std::string externalUserId, std::string idToken,
                                 Completion<Nothing> done) {
  auto compute = [this, externalUserId = std::move(externalUserId), idToken = std::move(idToken)] {
    m_externalUserId = externalUserId;
    m_idToken = idToken;
    return Outcome<Nothing>::Succeeded({});
  };
  m_script.Answer<Nothing>(Call::SetExternalUserId, std::move(compute), std::move(done), m_alive);
}

void FakePush::Deliver(PushMessage message) {
  m_mainThread.Post([this, message = std::move(message), alive = std::weak_ptr<int>(m_alive)] {
    if (!alive.expired() && m_handler)
      m_handler(message);
  });
}

}  // namespace services
