/*
 * Gives route code one object through which it reaches the services, none of which it owns. The
 * nine references are fixed at construction, while the pointers, token and callbacks are filled in
 * afterwards. It also holds the state that lets a stopping server end forced delays early.
 */
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace devserver {

class AnalyticsCollector;
class ContentCatalogue;
class FaultRules;
class GameApi;
class IdTokenIssuer;
class IdentityService;
class PushService;
class RemoteConfig;
class RequestJournal;
class ServerClock;
class ShortLinkService;
class SocialService;
class StoreService;

// What the route classes reach: every service of one running server.
struct ServiceHub {
  ServiceHub(ServerClock& clock, FaultRules& faults, IdTokenIssuer& issuer,
             IdentityService& identity, SocialService& social, PushService& push,
             RemoteConfig& config, ContentCatalogue& content, GameApi& game)
      : clock(clock),
        faults(faults),
        issuer(issuer),
        identity(identity),
        social(social),
        push(push),
        config(config),
        content(content),
        game(game) {}

  ServerClock& clock;
  FaultRules& faults;
  IdTokenIssuer& issuer;
  IdentityService& identity;
  SocialService& social;
  PushService& push;
  RemoteConfig& config;
  ContentCatalogue& content;
  GameApi& game;
  // Null until assigned. The service routes use analytics, links and store without a check, so
  // these must be set before requests arrive.
  AnalyticsCollector* analytics = nullptr;
  ShortLinkService* links = nullptr;
  StoreService* store = nullptr;
  RequestJournal* requests = nullptr;
  std::string adminToken;
  std::function<void()> resetAll;
  std::function<std::string()> statusJson;

  // Sleeps for a forced delay; ends early when the server stops.
  void Sleep(int64_t ms);
  void WakeSleepers();

 private:
  std::mutex m_sleepMutex;
  std::condition_variable m_sleepWake;
  // Guarded by m_sleepMutex and never set back to false: after WakeSleepers, later Sleep calls
  // return at once.
  bool m_stopping = false;
};

}  // namespace devserver
