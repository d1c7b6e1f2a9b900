#include "devserver/server/DevServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "devserver/game/GameApi.h"
#include "devserver/server/AdminRoutes.h"
#include "devserver/server/AnalyticsCollector.h"
#include "devserver/server/ConnectionGuard.h"
#include "devserver/server/ConnectionPool.h"
#include "devserver/server/ContentCatalogue.h"
#include "devserver/server/Crypto.h"
#include "devserver/server/DataDir.h"
#include "devserver/server/Database.h"
#include "devserver/server/FaultRules.h"
#include "devserver/server/GameRoutes.h"
#include "devserver/server/HttpUtil.h"
#include "devserver/server/IdTokenIssuer.h"
#include "devserver/server/IdentityRoutes.h"
#include "devserver/server/IdentityService.h"
#include "devserver/server/PushService.h"
#include "devserver/server/RemoteConfig.h"
#include "devserver/server/RequestJournal.h"
#include "devserver/server/Router.h"
#include "devserver/server/RsaKey.h"
#include "devserver/server/SelfSignedCertificate.h"
#include "devserver/server/ServerClock.h"
#include "devserver/server/ServiceHub.h"
#include "devserver/server/ServiceRoutes.h"
#include "devserver/server/ShortLinkService.h"
#include "devserver/server/SocialRoutes.h"
#include "devserver/server/SocialService.h"
#include "devserver/server/StoreService.h"

namespace devserver {

struct DevServer::Impl {
  explicit Impl(Options options);

  void SeedSocialUsers();
  void ResetAll();
  std::string StatusJson() const;
  void WriteClientFiles() const;
  void PumpGamePushes();

  Options options;
  DataDir dir;
  RsaKey tlsKey;
  SelfSignedCertificate certificate;
  RsaKey signingKey;
  std::string adminToken;
  std::string storeKeyHex;
  Database db;
  ServerClock clock;
  FaultRules faults;
  IdTokenIssuer issuer;
  SocialService social;
  IdentityService identity;
  PushService push;
  RemoteConfig config;
  ContentCatalogue content;
  AnalyticsCollector analytics;
  ShortLinkService links;
  StoreService store;
  RequestJournal requests;
  GameApi game;
  ServiceHub hub;
  httplib::SSLServer server;
  std::unique_ptr<ConnectionGuard> guard;
  httplib::Server admin;
  int port = 0;
  int adminPort = 0;
  int listenSocket = -1;
  std::thread serverThread;
  std::thread adminThread;
  std::thread pushThread;
  std::atomic<bool> stopping{false};
  bool started = false;
};

// No request of the protocol comes near this; a larger body is refused before it is read.
constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;
constexpr size_t kSpareWorkers = 16;

// Refuses, unread, a body that is too large or whose size is not given up front (cpp-httplib
// would read a chunked body into memory whole). The connection must then end, since the body's
// bytes still follow on it.
static bool RefuseBody(const httplib::Request& request, httplib::Response& response) {
  int status = 0;
  if (request.has_header("Transfer-Encoding")) {
    status = 411;
    HttpUtil::SendError(response, status, "LENGTH_REQUIRED", "a body needs a Content-Length");
  } else if (request.has_header("Content-Length")) {
    const std::string length = request.get_header_value("Content-Length");
    const bool digits = !length.empty() && length.size() <= 19 &&
                        length.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
      status = 400;
      HttpUtil::SendError(response, status, "BAD_REQUEST", "bad Content-Length");
    } else if (std::stoull(length) > kMaxBodyBytes) {
      status = 413;
      HttpUtil::SendError(response, status, "PAYLOAD_TOO_LARGE",
                          "the body is over " + std::to_string(kMaxBodyBytes) + " bytes");
    }
  }
  if (status == 0)
    return false;
  return true;
}

static std::string CreateSecretHex(const DataDir& dir, const std::string& name) {
  std::string text = dir.CreateOnce(name, Crypto::RandomHex(32), 0600);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

DevServer::Impl::Impl(Options opts)
    : options(std::move(opts)),
      dir(options.dataDir),
      tlsKey(RsaKey::LoadOrCreate(dir, "tls-key.pem")),
      certificate(SelfSignedCertificate::LoadOrCreate(dir, "tls-cert.pem", tlsKey)),
      signingKey(RsaKey::LoadOrCreate(dir, "identity-signing-key.pem")),
      adminToken(CreateSecretHex(dir, "admin-token")),
      storeKeyHex(CreateSecretHex(dir, "store-key")),
      db(dir.PathOf("services.sqlite").string()),
      issuer(signingKey),
      social(db),
      identity(db, issuer, social, options.passwordIterations),
      push(db),
      config(db),
      content(options.contentDir),
      analytics(dir.PathOf("analytics-events.jsonl")),
      links(db),
      store(db, storeKeyHex, options.tablesDir.string()),
      game(dir.Root().string(), options.tablesDir.string(), options.seed),
      hub(clock, faults, issuer, identity, social, push, config, content, game),
      server(certificate.Get(), tlsKey.Get()) {
  hub.analytics = &analytics;
  hub.requests = &requests;
  hub.links = &links;
  hub.store = &store;
  hub.adminToken = adminToken;
  hub.resetAll = [this] { ResetAll(); };
  hub.statusJson = [this] { return StatusJson(); };
  if (!server.is_valid())
    throw std::runtime_error("TLS server setup failed");
  SeedSocialUsers();
  const auto threads = static_cast<size_t>(options.threads);
  guard = std::make_unique<ConnectionGuard>(
      server,
      ConnectionGuard::Limits{std::chrono::milliseconds(options.headerDeadlineMs), threads});
  // Spare workers refuse the connections past the cap at once instead of queueing them.
  server.new_task_queue = [threads] { return new ConnectionPool(threads + kSpareWorkers); };
  admin.new_task_queue = [] { return new httplib::ThreadPool(8); };
  server.set_tcp_nodelay(true);  // headers and body go out in separate writes
  server.set_socket_options([this](socket_t socket) {
    httplib::default_socket_options(socket);
    listenSocket = socket;
  });
  server.set_keep_alive_max_count(100000);
  // Short, so that a stop does not wait long for idle keep-alive connections.
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(30);
  server.set_write_timeout(30);
  // A request without Content-Length or chunked encoding has no body (RFC 9112 6.3), but
  // cpp-httplib 0.11 would read such a POST until the peer closes. Its pre-routing hook runs
  // before the body is read, on a request object that is not const, so mark the body empty.
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        guard->HeadersArrived(request);
        if (RefuseBody(request, response)) {
          guard->CloseAfterReply(request);
          return httplib::Server::HandlerResponse::Handled;
        }
        if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding")) {
          const_cast<httplib::Request&>(request).set_header("Content-Length", "0");
        }
        return httplib::Server::HandlerResponse::Unhandled;
      });
  server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    requests.Record({request.method, request.path, response.status});
    guard->ReplyWritten(request);
  });
  Router router(server, hub);
  GameRoutes::Register(router, hub);
  IdentityRoutes::Register(router, hub);
  SocialRoutes::Register(router, hub);
  ServiceRoutes::Register(router, hub);
  router.AddFallbacks();
  AdminRoutes::Register(admin, hub);
}

void DevServer::Impl::SeedSocialUsers() {
  social.SeedDefaultsIfEmpty();
  if (options.socialUsers.empty())
    return;
  std::ifstream in(options.socialUsers);
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) {
    throw std::runtime_error("bad social users file " + options.socialUsers.string());
  }
  social.Upsert(SocialService::ParseUsers(json));
}

void DevServer::Impl::ResetAll() {
  faults.Clear();
  clock.SetOffsetMs(0);
  push.Reset();
  analytics.Reset();
  requests.Clear();
  links.Reset();
  store.Reset();
  config.Reset();
  identity.Reset();
  social.Reset();
  SeedSocialUsers();
  game.Admin("reset", "{}", clock.NowMs());
}

std::string DevServer::Impl::StatusJson() const {
  nlohmann::ordered_json status = {{"port", port},
                                   {"adminPort", adminPort},
                                   {"nowMs", clock.NowMs()},
                                   {"clockOffsetMs", clock.OffsetMs()},
                                   {"faults", const_cast<FaultRules&>(faults).List()}};
  return status.dump();
}

void DevServer::Impl::WriteClientFiles() const {
  std::string base = "https://127.0.0.1:" + std::to_string(port);
  std::string pin = Crypto::Hex(tlsKey.Pkcs1PublicDer(), true);
  // Every environment of the client's server list points here, so the chooser cannot
  // reach a server this overlay has no pin for.
  nlohmann::ordered_json servers = nlohmann::ordered_json::array();
  for (const char* name : {"Online Server", "Staging Server", "Dev Server", "LocalHost"}) {
    servers.push_back({{"name", name}, {"baseUrl", base}, {"pin", pin}});
  }
  nlohmann::ordered_json overlay = {
      {"servers", servers},
      {"identity",
       {{"baseUrl", base + "/identity/v1"},
        {"issuer", IdTokenIssuer::kIssuer},
        {"audience", IdTokenIssuer::kAudience}}},
      {"social", {{"baseUrl", base + "/social/v1"}, {"pictureHost", "127.0.0.1"}}},
      {"remoteConfig", {{"url", base + "/remote-config/v1/values"}}},
      {"push", {{"baseUrl", base + "/push/v1"}}},
      {"analytics", {{"baseUrl", base + "/analytics/v1"}}},
      {"links",
       {{"baseUrl", base + "/links/v1"}, {"domain", "127.0.0.1:" + std::to_string(port) + "/l"}}},
      // The certificate the services present, for ordinary CA checks (the game API pins).
      {"tls", {{"caFile", std::filesystem::absolute(dir.PathOf("tls-cert.pem")).string()}}},
      {"content",
       {{"catalogueUrl", base + "/content/v1/catalogue"},
        {"filesBaseUrl", base + "/content/v1/files/"}}},
      {"store", {{"baseUrl", base + "/store/v1"}}},
      // Where the test-control token lies, never the token itself: scripted runs read it.
      {"admin",
       {{"baseUrl", "http://127.0.0.1:" + std::to_string(adminPort)},
        {"tokenFile", std::filesystem::absolute(dir.PathOf("admin-token")).string()}}}};
  // Private like the other files of the data directory (the receipt key stays out of it).
  dir.WriteAtomically("settings-overlay.json", overlay.dump(2) + "\n", 0600,
                      DataDir::Durability::RemadeEachStart);
  nlohmann::ordered_json ports = {
      {"port", port}, {"adminPort", adminPort}, {"pid", static_cast<int64_t>(::getpid())}};
  dir.WriteAtomically("ports.json", ports.dump() + "\n", 0644,
                      DataDir::Durability::RemadeEachStart);
}

void DevServer::Impl::PumpGamePushes() {
  while (!stopping.load()) {
    auto pushes = nlohmann::json::parse(game.TakePendingPushes(), nullptr, false);
    if (pushes.is_array()) {
      for (const auto& item : pushes) {
        std::string uid = HttpUtil::StringMember(item, "uid");
        if (uid.empty())
          continue;
        push.Send(uid, HttpUtil::StringMember(item, "title"), HttpUtil::StringMember(item, "body"),
                  item.value("data", nlohmann::json::object()), clock.NowMs());
      }
    }
    hub.Sleep(200);
  }
}

DevServer::DevServer(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() {
  Stop();
}

static int Bind(httplib::Server& server, int port) {
  if (port == 0)
    return server.bind_to_any_port("127.0.0.1");
  return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

void DevServer::Start() {
  Impl& impl = *m_impl;
  impl.port = Bind(impl.server, impl.options.port);
  if (impl.port <= 0)
    throw std::runtime_error("cannot bind port " + std::to_string(impl.options.port));
  // cpp-httplib listens with a backlog of 5, so a burst of connections would wait out SYN
  // retries; listening again only widens the queue.
  if (impl.listenSocket >= 0)
    ::listen(impl.listenSocket, SOMAXCONN);
  impl.adminPort = Bind(impl.admin, impl.options.adminPort);
  if (impl.adminPort <= 0) {
    throw std::runtime_error("cannot bind admin port " + std::to_string(impl.options.adminPort));
  }
  impl.started = true;
  impl.serverThread = std::thread([&impl] { impl.server.listen_after_bind(); });
  impl.adminThread = std::thread([&impl] { impl.admin.listen_after_bind(); });
  impl.pushThread = std::thread([&impl] { impl.PumpGamePushes(); });
  // cpp-httplib's stop() does nothing until its listen loop has begun, and that loop would then
  // accept forever: a stop signal that came before it ran would leave the process hanging.
  // Nobody learns the ports before both loops run, so a stop is always heard.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!impl.server.is_running() || !impl.admin.is_running()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the listeners did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl.WriteClientFiles();
}

void DevServer::Stop() {
  Impl& impl = *m_impl;
  if (!impl.started || impl.stopping.exchange(true))
    return;
  impl.hub.WakeSleepers();
  impl.push.Shutdown();
  impl.server.stop();
  impl.admin.stop();
  impl.serverThread.join();
  impl.adminThread.join();
  impl.pushThread.join();
}

int DevServer::Port() const {
  return m_impl->port;
}
int DevServer::AdminPort() const {
  return m_impl->adminPort;
}

}  // namespace devserver
