#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/IdentityService.h"
#include "platform/services/ServiceSettings.h"

namespace engine {
class MainThreadQueue;
}

namespace services {

class ServiceWorker;

// The identity service over HTTPS to the identity emulator. The requests run on the service
// worker; answers are posted to the main thread, where the signed-in account changes. The
// signed-in account's refresh token is kept in a private file of the data directory
// (kSessionFileName), so the account stays signed in across runs; it is never logged.
class IdentityClient final : public IdentityService {
 public:
  static constexpr const char* kSessionFileName = "identity-session.json";

  IdentityClient(ServiceSettings settings, std::filesystem::path dataDir,
                 engine::MainThreadQueue& mainThread, std::shared_ptr<ServiceWorker> worker);
  ~IdentityClient() override;

  void CheckDependencies(Completion<DependencyStatus> done) override;
  void SignInAnonymously(Completion<IdentityAccount> done) override;
  void CreateUserWithEmail(std::string email, std::string password,
                           Completion<IdentityAccount> done) override;
  void SignInWithEmail(std::string email, std::string password,
                       Completion<IdentityAccount> done) override;
  void SignInWithCredential(SocialCredential credential, Completion<IdentityAccount> done) override;
  void LinkWithCredential(SocialCredential credential, Completion<IdentityAccount> done) override;
  void SignOut() override;
  std::optional<IdentityAccount> CurrentAccount() const override;
  void GetIdToken(bool forceRefresh, Completion<std::string> done) override;

 private:
  struct Shared;
  struct MainSide;

  void StartSession(const std::string& route, std::string body, Completion<IdentityAccount> done);
  uint64_t Generation() const;
  // Worker or main thread: posts the answer, with the account it signed in, to the main thread.
  template <class T>
  static void Answer(const std::shared_ptr<Shared>& shared, Completion<T> done, Outcome<T> outcome,
                     std::optional<IdentityAccount> account, uint64_t generation);

  std::shared_ptr<MainSide> m_main;  // main thread only
  std::shared_ptr<Shared> m_shared;
  std::shared_ptr<ServiceWorker> m_worker;
};

}  // namespace services
