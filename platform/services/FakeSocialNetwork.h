/*
 * Declares the social network double: tests add users and choose a login, then the app calls the
 * interface. Calls with a completion are answered through the script, while logout, activation and
 * the state getters act at once. The current token links them, since being logged in means nothing
 * more than holding one.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/FakeScript.h"
#include "platform/services/SocialNetwork.h"

namespace services {

// A scriptable social network for tests: test users with profiles and pictures in memory;
// a login hands out the token "fake-social-token-<id>".
class FakeSocialNetwork final : public SocialNetwork {
 public:
  enum class Call { Init, TestUsers, LogInAs, GraphGet, DownloadPicture };

  explicit FakeSocialNetwork(engine::MainThreadQueue& mainThread);
  ~FakeSocialNetwork() override;

  FakeScript<Call>& Script() { return m_script; }
  // A user; `meJson` is the whole answer of "/me" for that user (all fields).
  void AddUser(SocialTestUser user, std::string meJson, net::DecodedImage picture = {});
  // Only reported back by UnattendedUserId; it logs nobody in, and no check is made that the user
  // was added.
  void SetUnattendedUserId(std::optional<std::string> id) { m_unattended = std::move(id); }
  // A login kept from an earlier run.
  void SetLoggedIn(SocialAccessToken token) { m_token = std::move(token); }
  // Static, so a test can work out the expected token before any login or without a double.
  static std::string TokenFor(const std::string& userId) { return "fake-social-token-" + userId; }

  int ActivateCount() const { return m_activateCount; }
  const std::vector<std::string>& GraphQueries() const { return m_graphQueries; }
  const std::vector<std::string>& LastPermissions() const { return m_lastPermissions; }

  void Init(Completion<Nothing> done) override;
  bool IsInitialized() const override { return m_initialized; }
  void ActivateApp() override { ++m_activateCount; }
  // Turns true when the login answer runs, not when LogInAs is called, and does not depend on
  // Init.
  bool IsLoggedIn() const override { return m_token.has_value(); }
  std::optional<SocialAccessToken> CurrentAccessToken() const override { return m_token; }
  void TestUsers(Completion<std::vector<SocialTestUser>> done) override;
  std::optional<std::string> UnattendedUserId() const override { return m_unattended; }
  void LogInAs(std::string userId, std::vector<std::string> permissions,
               Completion<SocialAccessToken> done) override;
  void GraphGet(std::string pathAndQuery, Completion<std::string> done) override;
  void DownloadPicture(std::string userId, std::string type,
                       Completion<net::DecodedImage> done) override;
  // A login answer still waiting is not withdrawn and sets the token again when it runs.
  void LogOut() override { m_token.reset(); }

 private:
  struct User {
    SocialTestUser user;
    std::string meJson;
    net::DecodedImage picture;
  };

  FakeScript<Call> m_script;
  // Answers capture this object and are bound to this lifetime, so none runs after the double is
  // destroyed.
  engine::Lifetime m_lifetime;
  std::vector<User> m_users;
  std::optional<SocialAccessToken> m_token;
  std::optional<std::string> m_unattended;
  // Queries in call order, including those that fail or are never answered.
  std::vector<std::string> m_graphQueries;
  // Replaced by each LogInAs, so only the latest request is kept.
  std::vector<std::string> m_lastPermissions;
  bool m_initialized = false;
  int m_activateCount = 0;
};

}  // namespace services
