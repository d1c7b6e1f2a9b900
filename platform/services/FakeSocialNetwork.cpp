/*
 * Answers the social calls from a list of test users and one current token. Each call hands the
 * script a function that looks at users and token only when the answer runs, so changes made while
 * it waits count. LogInAs sets the token that GraphGet later needs; listing users and downloading
 * pictures work without a login.
 */
#include "platform/services/FakeSocialNetwork.h"

#include <algorithm>

namespace services {

FakeSocialNetwork::FakeSocialNetwork(engine::MainThreadQueue& mainThread) : m_script(mainThread) {}

FakeSocialNetwork::~FakeSocialNetwork() = default;

void FakeSocialNetwork::AddUser(SocialTestUser user, std::string meJson,
                                net::DecodedImage picture) {
  m_users.push_back(User{std::move(user), std::move(meJson), std::move(picture)});
}

void FakeSocialNetwork::Init(Completion<Nothing> done) {
  m_script.Answer<Nothing>(
      Call::Init,
      [this] {
        // Set by the ordinary answer only, so a scripted failure leaves the network uninitialized.
        m_initialized = true;
        return Outcome<Nothing>::Succeeded({});
      },
      std::move(done), m_lifetime);
}

void FakeSocialNetwork::TestUsers(Completion<std::vector<SocialTestUser>> done) {
  m_script.Answer<std::vector<SocialTestUser>>(
      Call::TestUsers,
      [this] {
        std::vector<SocialTestUser> users;
        for (const User& user : m_users)
          users.push_back(user.user);
        return Outcome<std::vector<SocialTestUser>>::Succeeded(std::move(users));
      },
      std::move(done), m_lifetime);
}

void FakeSocialNetwork::LogInAs(std::string userId, std::vector<std::string> permissions,
                                Completion<SocialAccessToken> done) {
  // Recorded at the call, even if the login then fails.
  m_lastPermissions = permissions;
  auto compute = [this, userId = std::move(userId), permissions = std::move(permissions)] {
    auto found = std::find_if(m_users.begin(), m_users.end(),
                              [&](const User& user) { return user.user.id == userId; });
    // An unknown user leaves an earlier login in place.
    if (found == m_users.end())
      return Outcome<SocialAccessToken>::Faulted("UNKNOWN_USER", "No such test user.");
    // User "42" gets the token "fake-social-token-42" with every requested permission granted.
    m_token = SocialAccessToken{TokenFor(userId), userId, 0, permissions};
    return Outcome<SocialAccessToken>::Succeeded(*m_token);
  };
  m_script.Answer<SocialAccessToken>(Call::LogInAs, std::move(compute), std::move(done),
                                     m_lifetime);
}

void FakeSocialNetwork::GraphGet(std::string pathAndQuery, Completion<std::string> done) {
  m_graphQueries.push_back(pathAndQuery);
  // The query itself is only recorded: whatever its path or fields, the answer is the logged-in
  // user's whole profile text.
  auto compute = [this] {
    // A logout between the call and its answer ends up here.
    if (!m_token)
      return Outcome<std::string>::Faulted(errors::kNotLoggedIn, "Not logged in.");
    for (const User& user : m_users) {
      if (user.user.id == m_token->userId)
        return Outcome<std::string>::Succeeded(user.meJson);
    }
    // Reached when the token names a user who was never added, as SetLoggedIn allows.
    return Outcome<std::string>::Faulted("OAUTH_EXCEPTION", "Invalid OAuth access token.");
  };
  m_script.Answer<std::string>(Call::GraphGet, std::move(compute), std::move(done), m_lifetime);
}

void FakeSocialNetwork::DownloadPicture(std::string userId, std::string /*type*/,
                                        Completion<net::DecodedImage> done) {
  auto compute = [this, userId = std::move(userId)] {
    for (const User& user : m_users) {
      // A picture without width counts as none. The search goes on past such an entry, so a later
      // user with the same id can still supply one.
      if (user.user.id == userId && user.picture.width > 0)
        return Outcome<net::DecodedImage>::Succeeded(user.picture);
    }
    return Outcome<net::DecodedImage>::Faulted("HTTP_404", "No picture.");
  };
  m_script.Answer<net::DecodedImage>(Call::DownloadPicture, std::move(compute), std::move(done),
                                     m_lifetime);
}

}  // namespace services
