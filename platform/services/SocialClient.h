/*
 * Declares the client that holds one social-network login and runs its requests on a shared
 * worker. Methods taking a Completion report through it, while the others work on the members
 * directly, so a new login shows in CurrentAccessToken once its answer is delivered.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnswerPoster.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/SocialNetwork.h"

namespace services {

class ServiceWorker;

// The social network over HTTPS to the social emulator. The login (its access token) is kept in
// a private file of the data directory (kLoginFileName) until LogOut or until it expires.
class SocialClient final : public SocialNetwork {
 public:
  static constexpr const char* kLoginFileName = "social-login.json";

  SocialClient(ServiceSettings settings, std::filesystem::path dataDir,
               engine::MainThreadQueue& mainThread, std::shared_ptr<ServiceWorker> worker);
  ~SocialClient() override;

  // Counts the ActivateApp calls of this object; it starts at 0 and is not stored.
  int ActivationCount() const { return m_activations; }

  void Init(Completion<Nothing> done) override;
  bool IsInitialized() const override { return m_initialized; }
  void ActivateApp() override;
  bool IsLoggedIn() const override;
  std::optional<SocialAccessToken> CurrentAccessToken() const override;
  void TestUsers(Completion<std::vector<SocialTestUser>> done) override;
  std::optional<std::string> UnattendedUserId() const override;
  void LogInAs(std::string userId, std::vector<std::string> permissions,
               Completion<SocialAccessToken> done) override;
  void GraphGet(std::string pathAndQuery, Completion<std::string> done) override;
  void DownloadPicture(std::string userId, std::string type,
                       Completion<net::DecodedImage> done) override;
  void LogOut() override;

 private:
  // Must stay declared before m_poster, which is constructed from it.
  engine::Lifetime m_lifetime;
  AnswerPoster m_poster;
  ServiceSettings m_settings;
  std::filesystem::path m_loginFile;
  // Shared ownership keeps the worker alive at least as long as this client.
  std::shared_ptr<ServiceWorker> m_worker;
  // May hold an expired login; read it through CurrentAccessToken, which checks the time.
  std::optional<SocialAccessToken> m_token;
  bool m_initialized = false;
  int m_activations = 0;
};

}  // namespace services
