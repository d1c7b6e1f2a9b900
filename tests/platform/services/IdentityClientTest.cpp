/*
 * Drives the identity client through sign-in, linking, sign-out and failures, and checks both its
 * answers and what it keeps on disk. Calls go out through a shared ServiceWorker and their answers
 * return on the main-thread queue, which the fixture's helpers wait on. A second client on the
 * same data directory plays the next run of the game, so whatever it knows came from the session
 * file. The server's admin and token calls give an independent view of the accounts, and a log
 * recorder catches secrets that leak.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceWorker.h"
#include "tests/platform/services/support/LogRecorder.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// The identity client against the fixture's identity emulator over real HTTPS. Each test makes
// its own accounts and data directories, so they run side by side.
namespace services {
namespace {

using testing::Await;
using testing::LogRecorder;
using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

// Members are destroyed in reverse order: the fixture's hold on the worker goes first, then the
// queue, the server and the log. Clients are locals of the test bodies, so they are gone before
// any of these.
class IdentityClientTest : public ::testing::Test {
 protected:
  // Clients made here share the queue and worker, and differ only by directory. Passing the same
  // directory twice imitates a restart, and passing two directories imitates two installations.
  std::unique_ptr<IdentityClient> NewClient(const TempDataDir& dir) {
    return std::make_unique<IdentityClient>(server.Settings(), dir.Path(), queue, worker);
  }

  // The wrappers below turn a callback call into a returned Outcome. They wait for the answer, so
  // a test that has to act while a call is under way must call the client directly.
  Outcome<IdentityAccount> Guest(IdentityClient& client) {
    return Await<IdentityAccount>(queue, [&](auto done) { client.SignInAnonymously(done); });
  }
  Outcome<std::string> Token(IdentityClient& client) {
    return Await<std::string>(queue, [&](auto done) { client.GetIdToken(true, done); });
  }
  Outcome<IdentityAccount> Link(IdentityClient& client, const std::string& accessToken) {
    return Await<IdentityAccount>(
        queue, [&](auto done) { client.LinkWithCredential(SocialCredential{accessToken}, done); });
  }
  Outcome<IdentityAccount> SignInSocial(IdentityClient& client, const std::string& accessToken) {
    return Await<IdentityAccount>(queue, [&](auto done) {
      client.SignInWithCredential(SocialCredential{accessToken}, done);
    });
  }

  // Every secret a test handled; none may reach the log.
  void ExpectLogFreeOf(const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
      // An empty secret means the test failed to obtain it, and searching the log for it would
      // prove nothing. The assertion leaves only this helper, not the calling test.
      ASSERT_FALSE(secret.empty());
      EXPECT_FALSE(log.Contains(secret)) << "a secret reached the log";
    }
  }

  LogRecorder log;
  ServicesDevServer server;
  engine::MainThreadQueue queue;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
};

TEST_F(IdentityClientTest, NewGuestStaysSignedInForTheNextRunWithoutANewAccount) {
  TempDataDir dir;
  std::string uid;
  std::string firstToken;
  {
    // The inner scope destroys this client before the next one opens the directory, so the second
    // run can learn of the account only from the file.
    auto client = NewClient(dir);
    EXPECT_FALSE(client->CurrentAccount());
    auto guest = Guest(*client);
    ASSERT_TRUE(guest.IsSucceeded()) << guest.Error().code;
    uid = guest.Value().uid;
    EXPECT_TRUE(guest.Value().isAnonymous);
    EXPECT_EQ(guest.Value().providers, std::vector<std::string>{providers::kAnonymous});
    // The time is in milliseconds. The same moment in seconds would be a thousand times smaller
    // and fall below this bound.
    EXPECT_GT(guest.Value().createdAtMs, 1700000000000);
    ASSERT_TRUE(client->CurrentAccount());
    EXPECT_EQ(client->CurrentAccount()->uid, uid);
    auto token = Token(*client);
    ASSERT_TRUE(token.IsSucceeded());
    firstToken = token.Value();
    // The server resolves the token to a uid itself, so this does not rely on what the client says
    // about its account.
    EXPECT_EQ(server.UidOfIdToken(firstToken), uid);
  }
  const auto sessionFile = dir.Path() / IdentityClient::kSessionFileName;
  struct stat info {};
  ASSERT_EQ(::stat(sessionFile.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions. 0600 lets only the file's owner
  // read and write it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The next run: a new client on the same data directory.
  const size_t accountsBefore = server.AdminGet("/admin/identity/accounts")["accounts"].size();
  auto returning = NewClient(dir);
  // No sign-in is made on this client. The account must be there straight after construction.
  ASSERT_TRUE(returning->CurrentAccount());
  EXPECT_EQ(returning->CurrentAccount()->uid, uid);
  auto token = Token(*returning);
  ASSERT_TRUE(token.IsSucceeded()) << token.Error().code;
  EXPECT_EQ(server.UidOfIdToken(token.Value()), uid);
  const nlohmann::json accounts = server.AdminGet("/admin/identity/accounts")["accounts"];
  // Counting the entries with this uid stays exact even when other tests add accounts to the same
  // server. The total can grow for that reason, so it is only checked not to have shrunk.
  EXPECT_EQ(std::count_if(accounts.begin(), accounts.end(),
                          [&](const nlohmann::json& account) { return account["uid"] == uid; }),
            1);
  EXPECT_GE(accounts.size(), accountsBefore);

  // This is the text of the whole session file, not a single token. Finding the uid in it shows
  // that the file belongs to this account.
  const std::string refreshToken = PrivateFile::Read(sessionFile).value_or("");
  ExpectLogFreeOf({firstToken, token.Value()});
  EXPECT_FALSE(log.Contains("refreshToken"));
  EXPECT_NE(refreshToken.find(uid), std::string::npos);
}

TEST_F(IdentityClientTest, EmailAccountSignsInOnlyWithItsPassword) {
  TempDataDir dir;
  auto client = NewClient(dir);
  const std::string email = "player-" + std::to_string(::getpid()) + "-" +
                            std::to_string(reinterpret_cast<uintptr_t>(&dir) % 100000) +
                            "@example.com";
  const std::string password = "correct horse 42";
  auto created = Await<IdentityAccount>(
      queue, [&](auto done) { client->CreateUserWithEmail(email, password, done); });
  ASSERT_TRUE(created.IsSucceeded()) << created.Error().code;
  EXPECT_EQ(created.Value().providers, std::vector<std::string>{providers::kPassword});

  struct Case {
    std::string email;
    std::string password;
    std::string code;  // "" = signs in
  };
  const std::vector<Case> cases = {
      {email, "wrong password", identity_errors::kWrongPassword},
      {"nobody-" + email, password, identity_errors::kEmailNotFound},
      {"not an address", password, identity_errors::kInvalidEmail},
      {email, password, ""},
  };
  for (const Case& c : cases) {
    // The directory still holds a session, either from the account creation above or from an
    // earlier pass. Signing out first means that an account seen after a refused sign-in could not
    // be a leftover.
    auto other = NewClient(dir);
    other->SignOut();
    auto signedIn = Await<IdentityAccount>(
        queue, [&](auto done) { other->SignInWithEmail(c.email, c.password, done); });
    if (c.code.empty()) {
      ASSERT_TRUE(signedIn.IsSucceeded()) << signedIn.Error().code;
      EXPECT_EQ(signedIn.Value().uid, created.Value().uid);
    } else {
      ASSERT_TRUE(signedIn.IsFaulted()) << c.email;
      EXPECT_EQ(signedIn.Error().code, c.code);
      EXPECT_FALSE(other->CurrentAccount());
    }
  }
  // The address stays taken even for the client that registered it with the very same password.
  auto again = Await<IdentityAccount>(
      queue, [&](auto done) { client->CreateUserWithEmail(email, password, done); });
  ASSERT_TRUE(again.IsFaulted());
  EXPECT_EQ(again.Error().code, identity_errors::kEmailExists);
  ExpectLogFreeOf({password});
}

TEST_F(IdentityClientTest, SocialCredentialSignsInTheSameAccountEachTime) {
  const std::string socialId = server.NewSocialUser("Robin");
  const std::string accessToken = server.SocialLogin(socialId);
  TempDataDir first;
  // Two directories keep the clients from sharing a session, so the matching uid can only come
  // from the service recognising the social user.
  TempDataDir second;
  auto a = NewClient(first);
  auto b = NewClient(second);
  auto made = SignInSocial(*a, accessToken);
  ASSERT_TRUE(made.IsSucceeded()) << made.Error().code;
  EXPECT_EQ(made.Value().socialId, socialId);
  EXPECT_EQ(made.Value().providers, std::vector<std::string>{providers::kSocial});
  // A fresh login is made for the same social user, so the account is matched by who the user is
  // and not by reusing one access token.
  auto found = SignInSocial(*b, server.SocialLogin(socialId));
  ASSERT_TRUE(found.IsSucceeded());
  EXPECT_EQ(found.Value().uid, made.Value().uid);

  auto forged = SignInSocial(*b, "not-a-token");
  ASSERT_TRUE(forged.IsFaulted());
  EXPECT_EQ(forged.Error().code, identity_errors::kInvalidSocialToken);
  ExpectLogFreeOf({accessToken});
}

TEST_F(IdentityClientTest, GuestLinksANewSocialAccountAndKeepsItsUid) {
  TempDataDir dir;
  auto client = NewClient(dir);
  auto guest = Guest(*client);
  ASSERT_TRUE(guest.IsSucceeded());
  const std::string socialId = server.NewSocialUser("Sam");
  auto linked = Link(*client, server.SocialLogin(socialId));
  ASSERT_TRUE(linked.IsSucceeded()) << linked.Error().code;
  EXPECT_EQ(linked.Value().uid, guest.Value().uid);
  EXPECT_EQ(linked.Value().socialId, socialId);
  // The link must update the account the client holds, not just the one in the answer.
  EXPECT_EQ(client->CurrentAccount()->socialId, socialId);

  // Linked accounts survive the run like any other.
  auto next = NewClient(dir);
  ASSERT_TRUE(next->CurrentAccount());
  EXPECT_EQ(next->CurrentAccount()->socialId, socialId);
}

TEST_F(IdentityClientTest, LinkFailuresKeepTheGuestSignedIn) {
  // A social account that already has an account of its own.
  const std::string taken = server.NewSocialUser("Taken");
  {
    // The owner's client and directory vanish at the end of this scope, but the account stays on
    // the server and keeps the social user taken.
    TempDataDir owner;
    auto ownerClient = NewClient(owner);
    ASSERT_TRUE(SignInSocial(*ownerClient, server.SocialLogin(taken)).IsSucceeded());
  }
  const std::string second = server.NewSocialUser("Second");
  const std::string third = server.NewSocialUser("Third");

  TempDataDir dir;
  auto client = NewClient(dir);
  auto guest = Guest(*client);
  ASSERT_TRUE(guest.IsSucceeded());
  // The guest already has a social account when the failures are tried, which is what makes the
  // third case fail with "provider already linked".
  ASSERT_TRUE(Link(*client, server.SocialLogin(second)).IsSucceeded());

  struct Case {
    const char* what;
    std::string accessToken;
    std::string code;
  };
  // The order of the service's checks shows here. The guest is already linked in all three cases,
  // yet a credential in use and a forged token are reported as such, and only a valid, unclaimed
  // one gives "provider already linked".
  const std::vector<Case> cases = {
      {"credential in use", server.SocialLogin(taken), identity_errors::kCredentialAlreadyInUse},
      {"forged token", "forged", identity_errors::kInvalidSocialToken},
      {"second social account", server.SocialLogin(third), identity_errors::kProviderAlreadyLinked},
  };
  // One client goes through all the cases, so a failure that damaged its account would also show
  // in the cases after it.
  for (const Case& c : cases) {
    auto linked = Link(*client, c.accessToken);
    ASSERT_TRUE(linked.IsFaulted()) << c.what;
    EXPECT_EQ(linked.Error().code, c.code) << c.what;
    ASSERT_TRUE(client->CurrentAccount()) << c.what;
    EXPECT_EQ(client->CurrentAccount()->uid, guest.Value().uid) << c.what;
    EXPECT_EQ(client->CurrentAccount()->socialId, second) << c.what;
  }
  // Having an account object is not enough: the session behind it must still get a token for the
  // same uid.
  auto token = Token(*client);
  ASSERT_TRUE(token.IsSucceeded());
  EXPECT_EQ(server.UidOfIdToken(token.Value()), guest.Value().uid);
}

TEST_F(IdentityClientTest, SignOutForgetsTheAccountHereAndForTheNextRun) {
  TempDataDir dir;
  auto client = NewClient(dir);
  ASSERT_TRUE(Guest(*client).IsSucceeded());
  const std::string session =
      PrivateFile::Read(dir.Path() / IdentityClient::kSessionFileName).value_or("");
  // Without a file beforehand, the wait for its removal below would pass at once and prove
  // nothing.
  ASSERT_FALSE(session.empty());
  client->SignOut();
  EXPECT_FALSE(client->CurrentAccount());
  auto token = Token(*client);
  ASSERT_TRUE(token.IsFaulted());
  EXPECT_EQ(token.Error().code, errors::kNotSignedIn);
  // The account is gone as soon as SignOut returns, but the file may take longer, so its removal
  // is waited for. The last check needs that too, as a client opened earlier could still find the
  // session.
  ASSERT_TRUE(RunUntil(queue, [&] {
    return !std::filesystem::exists(dir.Path() / IdentityClient::kSessionFileName);
  }));
  EXPECT_FALSE(NewClient(dir)->CurrentAccount());
}

TEST_F(IdentityClientTest, AnAnswerToACallMadeBeforeSignOutIsCancelled) {
  TempDataDir dir;
  auto client = NewClient(dir);
  std::optional<Outcome<IdentityAccount>> answer;
  // Called directly and not through Guest, which would wait for the answer and leave no moment to
  // sign out in between. The queue has not run yet, so the answer cannot have been delivered when
  // SignOut is called.
  client->SignInAnonymously([&](Outcome<IdentityAccount> outcome) { answer = std::move(outcome); });
  client->SignOut();
  // The caller must still hear back. A dropped answer would let this wait fail, and a late success
  // would sign the player in again after signing out.
  ASSERT_TRUE(RunUntil(queue, [&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->IsCancelled());
  EXPECT_FALSE(client->CurrentAccount());
  // The late answer must not leave a session on disk for the next run either.
  EXPECT_FALSE(NewClient(dir)->CurrentAccount());
}

TEST_F(IdentityClientTest, DependencyCheckNeedsTheAddressesAndTheDataDirectory) {
  TempDataDir dir;
  auto configured = NewClient(dir);
  auto status =
      Await<DependencyStatus>(queue, [&](auto done) { configured->CheckDependencies(done); });
  ASSERT_TRUE(status.IsSucceeded());
  EXPECT_EQ(status.Value(), DependencyStatus::Available);

  ServiceSettings missing = server.Settings();
  // Only the identity address is removed from this copy of the settings, so that one gap is enough
  // to report missing configuration.
  missing.identityBaseUrl.clear();
  IdentityClient unconfigured(missing, dir.Path(), queue, worker);
  status = Await<DependencyStatus>(queue, [&](auto done) { unconfigured.CheckDependencies(done); });
  EXPECT_EQ(status.Value(), DependencyStatus::MissingConfiguration);
  EXPECT_EQ(DependencyStatusName(status.Value()), "UnavailableMissingConfiguration");

  // The path lies inside the temporary directory but is never created. The settings are complete,
  // so the directory is the only thing at fault.
  IdentityClient nowhere(server.Settings(), dir.Path() / "missing", queue, worker);
  status = Await<DependencyStatus>(queue, [&](auto done) { nowhere.CheckDependencies(done); });
  EXPECT_EQ(status.Value(), DependencyStatus::NoDataDirectory);
}

TEST_F(IdentityClientTest, ServiceOutOfReachFaultsWithANetworkError) {
  TempDataDir dir;
  ServiceSettings unreachable = server.Settings();
  // Port 1 on the loopback address normally has no listener, so the connection is refused quickly
  // and without leaving the machine.
  unreachable.identityBaseUrl = "https://127.0.0.1:1/identity/v1";
  IdentityClient client(unreachable, dir.Path(), queue, worker);
  auto guest = Guest(client);
  ASSERT_TRUE(guest.IsFaulted());
  EXPECT_EQ(guest.Error().code, errors::kNetwork);
  EXPECT_FALSE(client.CurrentAccount());
}

}  // namespace
}  // namespace services
