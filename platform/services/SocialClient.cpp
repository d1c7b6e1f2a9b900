/*
 * Logs a user in to the social network, keeps the access token in memory and in a private file,
 * and fetches test users, Graph answers and pictures. A request is checked on the calling thread,
 * then a closure with its own copies of the settings runs on the worker, sends through the
 * transport and gives an Outcome to the AnswerPoster, which brings it back to the main thread. The
 * shared state is m_token: the constructor may fill it from the file, LogInAs replaces it, LogOut
 * clears it and GraphGet needs it. Test users, logins and pictures are requested without a token.
 */
#include "platform/services/SocialClient.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/Transport.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

namespace {

// Reads the system clock rather than a steady one, because the expiry it is compared with is Unix
// time and must still make sense after a restart.
int64_t WallNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The login answer, and the form the login file keeps it in.
struct LoginRecord {
  std::string accessToken;
  std::string userId;
  // Unix milliseconds; 0 stands for a login that does not expire.
  int64_t expiresAt = 0;
  std::vector<std::string> grantedPermissions;
  // Self is deduced, so the same list of keys serves a record being filled and one being written.
  // The keys are shared by the service's answer and the login file, so a change here affects both.
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("accessToken", self.accessToken);
    visit("userId", self.userId);
    visit("expiresAt", self.expiresAt);
    visit("grantedPermissions", self.grantedPermissions);
  }
  // The values are matched by position, so their order must follow the fields of
  // SocialAccessToken; swapping the two leading strings would still compile.
  SocialAccessToken ToToken() const {
    return SocialAccessToken{accessToken, userId, expiresAt, grantedPermissions};
  }
};

// The JSON body that LogInAs posts to "/login".
struct LoginBody {
  std::string userId;
  std::vector<std::string> permissions;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("userId", self.userId);
    visit("permissions", self.permissions);
  }
};

// The member names follow the JSON keys; TestUsers copies them into SocialTestUser by position.
struct TestUserRecord {
  std::string id;
  std::string name;
  std::string first_name;
  std::string last_name;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("name", self.name);
    visit("first_name", self.first_name);
    visit("last_name", self.last_name);
  }
};
struct TestUsersRecord {
  std::vector<TestUserRecord> data;
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("data", self.data);
  }
};

// Digits alone can be put into a URL path without escaping. "12/3" and "" are refused, and so is a
// number of 20 digits.
bool IsDecimalId(const std::string& id) {
  return !id.empty() && id.size() <= 19 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Graph path of our own making: "/..." on the configured host, nothing that could leave it.
bool IsGraphPath(const std::string& path) {
  // The checks cover the query as well as the path: "/me?fields=name" passes, while "//host/x",
  // "/a/../b" and "/me?q=a@b" do not. A caller that needs "@" or "#" in a value has to
  // percent-encode it.
  return path.starts_with("/") && !path.starts_with("//") && path.find("..") == std::string::npos &&
         path.find('@') == std::string::npos && path.find('#') == std::string::npos &&
         path.find("://") == std::string::npos;
}

template <class T>
Outcome<T> NotLoggedIn() {
  return Outcome<T>::Faulted(errors::kNotLoggedIn, "No social-network login.");
}

}  // namespace

// Reads the login file at once, so a stored login is available as soon as the client exists. A
// file that is absent, does not parse or has an empty token leaves the client logged out without
// an error. An expired login is still loaded, but CurrentAccessToken hides it.
SocialClient::SocialClient(ServiceSettings settings, std::filesystem::path dataDir,
                           engine::MainThreadQueue& mainThread,
                           std::shared_ptr<ServiceWorker> worker)
    : m_poster(mainThread, m_lifetime),
      m_settings(std::move(settings)),
      m_loginFile(dataDir / kLoginFileName),
      m_worker(std::move(worker)) {
  std::optional<LoginRecord> stored;
  std::optional<std::string> text = PrivateFile::Read(m_loginFile);
  if (text && json::Reader::Read(*text, stored) && stored && !stored->accessToken.empty())
    m_token = stored->ToToken();
}

SocialClient::~SocialClient() = default;

void SocialClient::Init(Completion<Nothing> done) {
  const bool configured = m_settings.socialBaseUrl.starts_with("https://");
  m_poster.Answer<Nothing>(
      std::move(done),
      configured ? Outcome<Nothing>::Succeeded({})
                 : Outcome<Nothing>::Faulted(errors::kNotConfigured,
                                             "The social network's address is not set."),
      [this](Outcome<Nothing>& outcome) { m_initialized = outcome.IsSucceeded(); });
}

void SocialClient::ActivateApp() {
  // Counted in memory for ActivationCount; nothing is sent.
  ++m_activations;
  engine::Log::Info("social network: app activated");
}

bool SocialClient::IsLoggedIn() const {
  // Asking CurrentAccessToken makes an expired login count as logged out here too.
  return CurrentAccessToken().has_value();
}

std::optional<SocialAccessToken> SocialClient::CurrentAccessToken() const {
  // The expiry moment itself already counts as expired: with expiresAtMs 1000, the token is
  // returned at 999 and withheld at 1000. The method is const, so the old token stays in m_token
  // until a login or LogOut replaces it.
  if (!m_token || (m_token->expiresAtMs != 0 && m_token->expiresAtMs <= WallNowMs()))
    return std::nullopt;
  return m_token;
}

void SocialClient::TestUsers(Completion<std::vector<SocialTestUser>> done) {
  using Users = std::vector<SocialTestUser>;
  // The closure takes copies of the poster and settings, so it does not read the client's members
  // from the worker. It is mutable because done has to be moved onward, first into the reply
  // handler and then into the answer.
  m_worker->Run([poster = m_poster, settings = m_settings,
                 done = std::move(done)](net::Transport& http) mutable {
    http.Send(ServiceHttp::Get(settings, settings.socialBaseUrl + "/test-users"),
              [poster, done = std::move(done)](net::HttpResponse response) mutable {
                // Failures of the request are sorted out first; the body is read as test users
                // just when there is no such error.
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  poster.Answer<Users>(std::move(done), Outcome<Users>::Faulted(*error));
                  return;
                }
                std::optional<TestUsersRecord> record;
                if (!json::Reader::Read(response.body, record) || !record) {
                  poster.Answer<Users>(
                      std::move(done),
                      Outcome<Users>::Faulted(errors::kBadReply, "The test users are unreadable."));
                  return;
                }
                Users users;
                // An entry without a decimal id is left out instead of failing the list, since
                // LogInAs would refuse that id anyway. If none qualifies, the answer is a success
                // with an empty list.
                for (const TestUserRecord& user : record->data) {
                  if (IsDecimalId(user.id))
                    users.push_back({user.id, user.name, user.first_name, user.last_name});
                }
                poster.Answer<Users>(std::move(done), Outcome<Users>::Succeeded(std::move(users)));
              });
  });
}

std::optional<std::string> SocialClient::UnattendedUserId() const {
  // An empty setting means that no user was picked, so callers see nullopt and never an empty id.
  if (m_settings.socialUnattendedUser.empty())
    return std::nullopt;
  return m_settings.socialUnattendedUser;
}

void SocialClient::LogInAs(std::string userId, std::vector<std::string> permissions,
                           Completion<SocialAccessToken> done) {
  // Checked before the worker is involved, so a malformed id costs no request; the refusal still
  // goes through the poster like other answers.
  if (!IsDecimalId(userId)) {
    m_poster.Answer<SocialAccessToken>(
        std::move(done),
        Outcome<SocialAccessToken>::Faulted(errors::kInvalidArgument, "Not a user id."));
    return;
  }
  // Built here so that the closure carries finished text; userId and permissions are moved from
  // and must not be used below.
  std::string body = json::Writer::Write(LoginBody{std::move(userId), std::move(permissions)});
  m_worker->Run([poster = m_poster, settings = m_settings, loginFile = m_loginFile,
                 body = std::move(body), done = std::move(done),
                 this](net::Transport& http) mutable {
    http.Send(
        ServiceHttp::PostJson(settings, settings.socialBaseUrl + "/login", std::move(body)),
        [poster, loginFile, done = std::move(done), this](net::HttpResponse response) mutable {
          if (auto error = ServiceHttp::ErrorOf(response)) {
            poster.Answer<SocialAccessToken>(std::move(done),
                                             Outcome<SocialAccessToken>::Faulted(*error));
            return;
          }
          std::optional<LoginRecord> login;
          // An answer without a token is a failure even if it parses. The constructor applies the
          // same test to the file, so what is stored here can be loaded again.
          if (!json::Reader::Read(response.body, login) || !login || login->accessToken.empty()) {
            poster.Answer<SocialAccessToken>(
                std::move(done), Outcome<SocialAccessToken>::Faulted(
                                     errors::kBadReply, "The login answer is unreadable."));
            return;
          }
          // Written before the success is posted. A failed write is logged and the login still
          // succeeds, but it lasts for this run only.
          if (!PrivateFile::Write(loginFile, json::Writer::Write(*login)))
            engine::Log::Warning("the social-network login is not kept for the next run");
          // `this` is used only on the main thread, after the poster found the client alive.
          poster.Answer<SocialAccessToken>(
              std::move(done), Outcome<SocialAccessToken>::Succeeded(login->ToToken()),
              [this](Outcome<SocialAccessToken>& outcome) { m_token = outcome.Value(); });
        });
  });
}

void SocialClient::GraphGet(std::string pathAndQuery, Completion<std::string> done) {
  // A snapshot: the request keeps this token even if LogOut runs before the worker sends it. It is
  // checked before the path, so a bad path without a login reports kNotLoggedIn.
  std::optional<SocialAccessToken> token = CurrentAccessToken();
  if (!token) {
    m_poster.Answer<std::string>(std::move(done), NotLoggedIn<std::string>());
    return;
  }
  if (!IsGraphPath(pathAndQuery)) {
    m_poster.Answer<std::string>(
        std::move(done),
        Outcome<std::string>::Faulted(errors::kInvalidArgument, "Not a Graph path."));
    return;
  }
  m_worker->Run([poster = m_poster, settings = m_settings, path = std::move(pathAndQuery),
                 bearer = token->token, done = std::move(done)](net::Transport& http) mutable {
    // The path brings its own leading "/", so the base address is expected to end without one; the
    // token goes along as the bearer.
    http.Send(ServiceHttp::Get(settings, settings.socialBaseUrl + path, bearer),
              [poster, done = std::move(done)](net::HttpResponse response) mutable {
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  poster.Answer<std::string>(std::move(done),
                                             Outcome<std::string>::Faulted(*error));
                  return;
                }
                // The body is passed on as it came; parsing it is up to the caller.
                poster.Answer<std::string>(
                    std::move(done), Outcome<std::string>::Succeeded(std::move(response.body)));
              });
  });
}

void SocialClient::DownloadPicture(std::string userId, std::string type,
                                   Completion<net::DecodedImage> done) {
  // The type goes into the query string unescaped, so just these exact, lower-case words are let
  // through.
  static const std::vector<std::string> kTypes = {"small", "normal", "large", "square"};
  if (!IsDecimalId(userId) || std::find(kTypes.begin(), kTypes.end(), type) == kTypes.end()) {
    m_poster.Answer<net::DecodedImage>(
        std::move(done),
        Outcome<net::DecodedImage>::Faulted(errors::kInvalidArgument, "Not a picture of a user."));
    return;
  }
  m_worker->Run([poster = m_poster, settings = m_settings, userId = std::move(userId),
                 type = std::move(type), done = std::move(done)](net::Transport& http) mutable {
    net::HttpRequest request =
        ServiceHttp::Get(settings, settings.socialBaseUrl + "/" + userId + "/picture?type=" + type);
    // Pictures have their own time-out and size limit. Both must be set before Send, which takes
    // the request by move.
    request.timeoutMs = settings.pictureTimeoutMs;
    request.maxBodyBytes = static_cast<size_t>(settings.maxPictureBytes);
    http.Send(
        std::move(request), [poster, done = std::move(done)](net::HttpResponse response) mutable {
          if (auto error = ServiceHttp::ErrorOf(response)) {
            poster.Answer<net::DecodedImage>(std::move(done),
                                             Outcome<net::DecodedImage>::Faulted(*error));
            return;
          }
          // The decoder wants unsigned bytes while the body is a string. The span merely points
          // into response.body, which therefore has to stay unchanged until Decode returns.
          const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
          std::optional<net::DecodedImage> image =
              net::ImageDecoder::Decode(std::span<const uint8_t>(bytes, response.body.size()));
          // A reply can succeed over HTTP and still not hold a picture, for instance when the body
          // is empty or is text.
          if (!image) {
            poster.Answer<net::DecodedImage>(
                std::move(done), Outcome<net::DecodedImage>::Faulted(errors::kBadReply,
                                                                     "The picture is unreadable."));
            return;
          }
          poster.Answer<net::DecodedImage>(
              std::move(done), Outcome<net::DecodedImage>::Succeeded(std::move(*image)));
        });
  });
}

void SocialClient::LogOut() {
  // The token in memory is gone when this returns, so IsLoggedIn is false at once; the file is
  // removed later on the worker. The closure copies the path and does not need the client.
  m_token.reset();
  m_worker->Run([loginFile = m_loginFile](net::Transport&) { PrivateFile::Remove(loginFile); });
}

}  // namespace services
