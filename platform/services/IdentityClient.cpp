/*
 * Signs accounts in and out over HTTP, with the session split in two: the secrets in Shared, under
 * a mutex, and the visible account in MainSide, touched by the main thread alone. A request notes
 * the generation on the main thread, a worker job sends it, Adopt stores the reply's tokens, and
 * Answer posts the outcome back, where the account changes just before the completion runs.
 * SignOut raises the generation, so replies to earlier calls end as Cancelled. Worker jobs keep
 * Shared alive and can outlast the client.
 */
#include "platform/services/IdentityClient.h"

#include <unistd.h>

#include <chrono>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/net/Transport.h"
#include "platform/services/IdentityRecords.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

namespace {

// A held ID token is handed out without asking the service while it has this long to live.
constexpr int64_t kTokenReuseMarginMs = 5 * 60 * 1000;

int64_t WallNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The names given to visit become the JSON keys of the request. Callers fill the fields by
// position, so email must stay before password; swapped strings would still compile.
struct EmailBody {
  std::string email;
  std::string password;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("email", self.email);
    visit("password", self.password);
  }
};
struct AccessTokenBody {
  std::string accessToken;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("accessToken", self.accessToken);
  }
};
struct RefreshBody {
  std::string refreshToken;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("refreshToken", self.refreshToken);
  }
};

}  // namespace

// What the worker and the main thread share: the settings and the session's secrets. The
// generation counts sign-outs, so that an answer to a call made before one is not applied.
struct IdentityClient::MainSide {
  std::optional<IdentityAccount> current;
};

// Owned jointly by the client and its jobs. The mutex guards the tokens, the expiry and the
// generation; the other fields are set once in the constructor, before a job can see them, and are
// read without it.
struct IdentityClient::Shared {
  // Must outlive the jobs that hold Shared, since Answer posts through it.
  engine::MainThreadQueue* mainThread = nullptr;
  // Weak, so that destroying the client ends MainSide; answers posted for it then drop their
  // completions uncalled.
  std::weak_ptr<MainSide> main;
  ServiceSettings settings;
  std::filesystem::path sessionFile;
  std::filesystem::path dataDir;
  std::mutex mutex;
  std::string refreshToken;
  std::string idToken;
  int64_t idTokenExpiresAtMs = 0;
  uint64_t generation = 0;

  std::string Url(const std::string& route) const { return settings.identityBaseUrl + route; }

  // Worker: takes a session reply as the signed-in one unless a sign-out came in between.
  bool Adopt(const SessionRecord& session, uint64_t callGeneration) {
    // The lock is held through the file write, so SignOut cannot slip in between the check and the
    // write. Either the sign-out comes first and nothing is written, or the write is finished
    // before the sign-out queues its removal of the file.
    std::lock_guard lock(mutex);
    if (callGeneration != generation)
      return false;
    refreshToken = session.refreshToken;
    idToken = session.idToken;
    // expiresIn counts seconds: 3600 puts the expiry 3,600,000 ms from now. GetIdToken then reuses
    // the token while more than 300,000 ms remain, so for about the first 55 minutes.
    idTokenExpiresAtMs = WallNowMs() + session.expiresIn * 1000;
    StoredSessionRecord stored{refreshToken, session.account};
    // The ID token is not stored, so an account restored in the next run has to ask the service
    // for its first one. A failed write costs only that restoring; the session still counts as
    // adopted.
    if (!PrivateFile::Write(sessionFile, json::Writer::Write(stored)))
      engine::Log::Warning("the sign-in is not kept for the next run");
    return true;
  }

  // Worker: the service no longer knows the refresh token (revoked, account removed).
  void Forget(uint64_t callGeneration) {
    // The generation is left alone: raising it would make Answer report the service's error as
    // Cancelled. The expiry can stay too, because GetIdToken tests idToken for emptiness first.
    std::lock_guard lock(mutex);
    if (callGeneration != generation)
      return;
    refreshToken.clear();
    idToken.clear();
    PrivateFile::Remove(sessionFile);
  }
};

// Restores the kept sign-in without a network call, so CurrentAccount can answer as soon as the
// client exists. The record counts only with both a refresh token and an account uid; otherwise
// the client starts signed out.
IdentityClient::IdentityClient(ServiceSettings settings, std::filesystem::path dataDir,
                               engine::MainThreadQueue& mainThread,
                               std::shared_ptr<ServiceWorker> worker)
    : m_main(std::make_shared<MainSide>()),
      m_shared(std::make_shared<Shared>()),
      m_worker(std::move(worker)) {
  m_shared->mainThread = &mainThread;
  m_shared->main = m_main;
  m_shared->settings = std::move(settings);
  m_shared->dataDir = dataDir;
  m_shared->sessionFile = dataDir / kSessionFileName;
  std::optional<StoredSessionRecord> stored;
  std::optional<std::string> text = PrivateFile::Read(m_shared->sessionFile);
  if (text && json::Reader::Read(*text, stored) && stored && !stored->refreshToken.empty() &&
      stored->account && !stored->account->uid.empty()) {
    m_shared->refreshToken = stored->refreshToken;
    m_main->current = stored->account->ToAccount();
  } else if (text) {
    engine::Log::Warning("the kept sign-in could not be read; no account is signed in");
  }
}

IdentityClient::~IdentityClient() = default;

// The generation is compared here although Adopt has done so, because SignOut may run after the
// worker stored the reply and before this task starts. With 4 noted at the call and 5 now, the
// outcome becomes Cancelled and the account is not applied.
template <class T>
void IdentityClient::Answer(const std::shared_ptr<Shared>& shared, Completion<T> done,
                            Outcome<T> outcome, std::optional<IdentityAccount> account,
                            uint64_t generation) {
  shared->mainThread->Post([shared, done = std::move(done), outcome = std::move(outcome),
                            account = std::move(account), generation]() mutable {
    // Held to the end of the task, so MainSide survives even if done destroys the client.
    std::shared_ptr<MainSide> main = shared->main.lock();
    if (!main)
      return;  // the client is gone
    // Only the main thread changes the generation, so it reads it without the lock here.
    if (generation != shared->generation)
      outcome = Outcome<T>::Cancelled();
    // Set before done runs, so that the completion already sees the new account through
    // CurrentAccount. An answer without an account leaves the current one as it is.
    if (outcome.IsSucceeded() && account)
      main->current = std::move(account);
    if (done)
      done(std::move(outcome));
  });
}

uint64_t IdentityClient::Generation() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->generation;
}

// A bad status still arrives as Succeeded, so callers must look at the value. Configuration is
// judged before the directory: when both fail, MissingConfiguration is reported. An empty caFile
// passes.
void IdentityClient::CheckDependencies(Completion<DependencyStatus> done) {
  const uint64_t generation = Generation();
  m_worker->Run([shared = m_shared, done = std::move(done), generation](net::Transport&) mutable {
    DependencyStatus status = DependencyStatus::Available;
    const ServiceSettings& settings = shared->settings;
    const bool addresses = settings.identityBaseUrl.starts_with("https://") &&
                           settings.remoteConfigUrl.starts_with("https://") &&
                           settings.analyticsBaseUrl.starts_with("https://");
    const bool caReadable = settings.caFile.empty() || ::access(settings.caFile.c_str(), R_OK) == 0;
    if (!addresses || !caReadable) {
      status = DependencyStatus::MissingConfiguration;
    } else if (::access(shared->dataDir.c_str(), W_OK) != 0) {
      status = DependencyStatus::NoDataDirectory;
    }
    Answer<DependencyStatus>(shared, std::move(done), Outcome<DependencyStatus>::Succeeded(status),
                             std::nullopt, generation);
  });
}

// Common path of sign-up, sign-in and linking. An HTTP error or an incomplete reply is answered
// before Adopt is reached, so a failed attempt leaves the earlier session and account in place.
void IdentityClient::StartSession(const std::string& route, std::string body,
                                  Completion<IdentityAccount> done) {
  const uint64_t generation = Generation();
  m_worker->Run([shared = m_shared, route, body = std::move(body), done = std::move(done),
                 generation](net::Transport& http) mutable {
    std::string bearer;
    // Only linking acts for an account already signed in. The token is read when the job runs, so
    // it is the latest one held, and it is copied out so that the lock is not kept during the
    // request.
    if (route == "/link/social") {
      std::lock_guard lock(shared->mutex);
      bearer = shared->idToken;
    }
    http.Send(ServiceHttp::PostJson(shared->settings, shared->Url(route), std::move(body), bearer),
              [shared, done = std::move(done), generation](net::HttpResponse response) mutable {
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  Answer<IdentityAccount>(shared, std::move(done),
                                          Outcome<IdentityAccount>::Faulted(*error), std::nullopt,
                                          generation);
                  return;
                }
                std::optional<SessionRecord> session;
                // Both tokens and the account are required, as Adopt would otherwise overwrite a
                // working session with empty values.
                if (!json::Reader::Read(response.body, session) || !session || !session->account ||
                    session->refreshToken.empty() || session->idToken.empty()) {
                  Answer<IdentityAccount>(
                      shared, std::move(done),
                      Outcome<IdentityAccount>::Faulted(
                          errors::kBadReply, "The identity service's answer is unreadable."),
                      std::nullopt, generation);
                  return;
                }
                if (!shared->Adopt(*session, generation)) {
                  Answer<IdentityAccount>(shared, std::move(done),
                                          Outcome<IdentityAccount>::Cancelled(), std::nullopt,
                                          generation);
                  return;
                }
                IdentityAccount account = session->account->ToAccount();
                Answer<IdentityAccount>(shared, std::move(done),
                                        Outcome<IdentityAccount>::Succeeded(account), account,
                                        generation);
              });
  });
}

void IdentityClient::SignInAnonymously(Completion<IdentityAccount> done) {
  StartSession("/signup/anonymous", "{}", std::move(done));
}

void IdentityClient::CreateUserWithEmail(std::string email, std::string password,
                                         Completion<IdentityAccount> done) {
  StartSession("/signup/email",
               json::Writer::Write(EmailBody{std::move(email), std::move(password)}),
               std::move(done));
}

void IdentityClient::SignInWithEmail(std::string email, std::string password,
                                     Completion<IdentityAccount> done) {
  StartSession("/signin/email",
               json::Writer::Write(EmailBody{std::move(email), std::move(password)}),
               std::move(done));
}

void IdentityClient::SignInWithCredential(SocialCredential credential,
                                          Completion<IdentityAccount> done) {
  StartSession("/signin/social",
               json::Writer::Write(AccessTokenBody{std::move(credential.accessToken)}),
               std::move(done));
}

// Chains GetIdToken and StartSession. The token given to the callback serves only as a sign of
// success; the job of StartSession reads the held one itself. Capturing `this` relies on Answer
// dropping completions once the client is gone.
void IdentityClient::LinkWithCredential(SocialCredential credential,
                                        Completion<IdentityAccount> done) {
  if (!m_main->current) {
    Answer<IdentityAccount>(
        m_shared, std::move(done),
        Outcome<IdentityAccount>::Faulted(errors::kNotSignedIn, "No account is signed in."),
        std::nullopt, Generation());
    return;
  }
  // The link is made with a current ID token: get one first (the held one when still fresh).
  GetIdToken(false, [this, credential = std::move(credential),
                     done = std::move(done)](Outcome<std::string> token) mutable {
    if (!token.IsSucceeded()) {
      if (done)
        done(token.IsCancelled() ? Outcome<IdentityAccount>::Cancelled()
                                 : Outcome<IdentityAccount>::Faulted(token.Error()));
      return;
    }
    StartSession("/link/social",
                 json::Writer::Write(AccessTokenBody{std::move(credential.accessToken)}),
                 std::move(done));
  });
}

// The account is gone for callers when this returns. Removing the file and telling the service
// follow on the worker, and a failed call to the service is only logged.
void IdentityClient::SignOut() {
  std::string refreshToken;
  {
    std::lock_guard lock(m_shared->mutex);
    // Raised in the same locked step that clears the tokens, so Adopt and Forget see either the
    // old session whole or none of it.
    ++m_shared->generation;
    refreshToken = std::move(m_shared->refreshToken);
    m_shared->refreshToken.clear();
    m_shared->idToken.clear();
    m_shared->idTokenExpiresAtMs = 0;
  }
  m_main->current.reset();
  m_worker->Run([shared = m_shared, refreshToken = std::move(refreshToken)](net::Transport& http) {
    PrivateFile::Remove(shared->sessionFile);
    if (refreshToken.empty())
      return;
    http.Send(ServiceHttp::PostJson(shared->settings, shared->Url("/signout"),
                                    json::Writer::Write(RefreshBody{refreshToken})),
              [](net::HttpResponse response) {
                if (ServiceHttp::ErrorOf(response))
                  engine::Log::Warning("the identity service was not told of the sign-out");
              });
  });
}

std::optional<IdentityAccount> IdentityClient::CurrentAccount() const {
  return m_main->current;
}

// Answers with the held token or trades the refresh token for a new session. That reply brings a
// refresh token as well, which Adopt stores, and its account becomes the current one.
void IdentityClient::GetIdToken(bool forceRefresh, Completion<std::string> done) {
  const uint64_t generation = Generation();
  if (!m_main->current) {
    Answer<std::string>(
        m_shared, std::move(done),
        Outcome<std::string>::Faulted(errors::kNotSignedIn, "No account is signed in."),
        std::nullopt, generation);
    return;
  }
  m_worker->Run([shared = m_shared, forceRefresh, done = std::move(done),
                 generation](net::Transport& http) mutable {
    std::string refreshToken;
    {
      std::lock_guard lock(shared->mutex);
      // The comparison is strict: with exactly 300,000 ms left a new token is fetched, and a token
      // issued for five minutes or less is never reused.
      if (!forceRefresh && !shared->idToken.empty() &&
          shared->idTokenExpiresAtMs - WallNowMs() > kTokenReuseMarginMs) {
        Answer<std::string>(shared, std::move(done),
                            Outcome<std::string>::Succeeded(shared->idToken), std::nullopt,
                            generation);
        return;
      }
      refreshToken = shared->refreshToken;
    }
    // The tokens can vanish between the main-thread check and this job. After a SignOut, Answer
    // turns this fault into Cancelled; after Forget it goes out as kNotSignedIn.
    if (refreshToken.empty()) {
      Answer<std::string>(
          shared, std::move(done),
          Outcome<std::string>::Faulted(errors::kNotSignedIn, "No account is signed in."),
          std::nullopt, generation);
      return;
    }
    http.Send(ServiceHttp::PostJson(shared->settings, shared->Url("/token"),
                                    json::Writer::Write(RefreshBody{refreshToken})),
              [shared, done = std::move(done), generation](net::HttpResponse response) mutable {
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  if (error->code == identity_errors::kInvalidRefreshToken) {
                    // The account is gone for good: nothing is signed in any more.
                    shared->Forget(generation);
                    // Posted ahead of the answer, so that with posts run in order the completion
                    // finds no current account. The generation check spares an account signed in
                    // after an intervening SignOut.
                    shared->mainThread->Post([shared, generation] {
                      std::shared_ptr<MainSide> main = shared->main.lock();
                      if (main && shared->generation == generation)
                        main->current.reset();
                    });
                  }
                  Answer<std::string>(shared, std::move(done),
                                      Outcome<std::string>::Faulted(*error), std::nullopt,
                                      generation);
                  return;
                }
                std::optional<SessionRecord> session;
                if (!json::Reader::Read(response.body, session) || !session || !session->account ||
                    session->idToken.empty() || session->refreshToken.empty()) {
                  Answer<std::string>(
                      shared, std::move(done),
                      Outcome<std::string>::Faulted(errors::kBadReply,
                                                    "The identity service's answer is unreadable."),
                      std::nullopt, generation);
                  return;
                }
                if (!shared->Adopt(*session, generation)) {
                  Answer<std::string>(shared, std::move(done), Outcome<std::string>::Cancelled(),
                                      std::nullopt, generation);
                  return;
                }
                Answer<std::string>(shared, std::move(done),
                                    Outcome<std::string>::Succeeded(session->idToken),
                                    session->account->ToAccount(), generation);
              });
  });
}

}  // namespace services
