#pragma once

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Owner.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "src/network/LoadWebData.h"
#include "src/network/NetworkBase.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/AchievementSchema.h"
#include "src/network/schemas/ActivityGameInfoSchema.h"
#include "src/network/schemas/ActivitySchema.h"
#include "src/network/schemas/ActivitySpinResultSchema.h"
#include "src/network/schemas/ActivitySpinSchema.h"
#include "src/network/schemas/AttackSchema.h"
#include "src/network/schemas/BattlesSchema.h"
#include "src/network/schemas/ClaimTargetBonusSchema.h"
#include "src/network/schemas/DailyLoginSchema.h"
#include "src/network/schemas/ExchangeSchema.h"
#include "src/network/schemas/FriendsSchema.h"
#include "src/network/schemas/GetAttackListSchema.h"
#include "src/network/schemas/IAPConfirmSchema.h"
#include "src/network/schemas/ItemSchema.h"
#include "src/network/schemas/LeaderboardSchema.h"
#include "src/network/schemas/MailRewardsSchema.h"
#include "src/network/schemas/MailType.h"
#include "src/network/schemas/MailsSchema.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/RaidSchema.h"
#include "src/network/schemas/RankRewards.h"
#include "src/network/schemas/RankingSchema.h"
#include "src/network/schemas/ReadMailSchema.h"
#include "src/network/schemas/RecommendFriendSchema.h"
#include "src/network/schemas/RouletteGameSchema.h"
#include "src/network/schemas/RouletteSpinSchema.h"
#include "src/network/schemas/SelfRankSchema.h"
#include "src/network/schemas/SignDaySchema.h"
#include "src/network/schemas/SlotSchema.h"
#include "src/network/schemas/SystemInfoSchema.h"
#include "src/network/schemas/TakeRewards.h"

namespace settings {
class Settings;
}

namespace game {

// The one game-server client. Every server call is a method that takes a typed callback
// and completes on the main thread. Endpoint methods are built from the request helpers
// below: SendGet / SendWithBody / SendWithoutBody and the typed reply handling.
class NetworkModule : public NetworkBase {
 public:
  static constexpr std::string_view V1 = "/api/v1";

  // Callback shape of every reply: the record is present only with Success, and even then
  // absent when the body was the JSON literal null. Every reply callback may be given as
  // `{owner, callback}`: a reply that arrives after its owner is gone is read and dropped.
  template <class Reply>
  using Retrieve = engine::Callback<void(std::optional<Reply> record, NetworkErrorMessage message)>;

  using RetrievePlayerSchema = Retrieve<PlayerSchema>;
  using RetrieveItemsSchema = Retrieve<std::vector<ItemSchema>>;
  using RetrieveSystemInfoResultSchema = Retrieve<SystemInfoSchema>;
  using SpinResultSchema = Retrieve<SlotSchema>;
  using AttackListResultSchema = Retrieve<GetAttackListSchema>;
  using AttackResultSchema = Retrieve<AttackSchema>;
  using RaidResultSchema = Retrieve<RaidSchema>;
  using RetrieveIAPSchema = Retrieve<IAPConfirmSchema>;
  using RetrievePlayerListSchema = Retrieve<std::vector<PlayerSchema>>;
  using RetrieveRankingsSchema = Retrieve<RankingSchema>;
  using RetrieveRecommendFriendSchema = Retrieve<RecommendFriendSchema>;
  using RetrieveFriendsSchema = Retrieve<FriendsSchema>;
  using RetrieveMailsSchema = Retrieve<MailsSchema>;
  using RetrieveReadMailsSchema = Retrieve<ReadMailSchema>;
  using RetrieveTakeMailRewardsSchema = Retrieve<MailRewardsSchema>;
  using RetrieveDeleteMailSchema = engine::Callback<void(NetworkErrorMessage message)>;
  using RetrieveDailyLoginSchema = Retrieve<DailyLoginSchema>;
  using RetrieveSignDaySchema = Retrieve<SignDaySchema>;
  using RetrieveClaimTargetBonusSchema = Retrieve<ClaimTargetBonusSchema>;
  using RetrieveAchievementSchema = Retrieve<std::vector<AchievementSchema>>;
  using RetrieveExchangeResultSchema = Retrieve<ExchangeSchema>;
  using RetrieveReportsSchema = Retrieve<BattlesSchema>;
  using RetrieveActivitiesSchema = Retrieve<std::vector<ActivitySchema>>;
  using RetrieveRouletteGameSchema = Retrieve<std::vector<RouletteGameSchema>>;
  using RetrieveSpinResultSchema = Retrieve<RouletteSpinSchema>;
  using RetrieveActivitieGamesSchema = Retrieve<std::vector<ActivityGameInfoSchema>>;
  using RetrieveActivitieSpinResultSchema = Retrieve<std::vector<ActivitySpinResultSchema>>;
  using RetrieveActivitySpinSchema = Retrieve<ActivitySpinSchema>;
  using RetrieveActivityLeaderboardSchema = Retrieve<LeaderboardSchema>;
  using RetrieveSelfRankSchema = Retrieve<SelfRankSchema>;
  using RetrieveLeaderboardRewardSchema = Retrieve<std::vector<RankRewards>>;
  using ClaimActivityRewards = Retrieve<TakeRewards>;
  // The two invitation calls: true when the exchange succeeded (the body is not read).
  using InvitationResult = engine::Callback<void(bool success)>;

  struct ServerEntry {
    std::string name;
    std::string baseUrl;
    std::string pubKey;  // hex of the server's PKCS #1 RSA public key
  };
  static constexpr std::array<std::string_view, 4> kServerNames = {
      "Online Server", "Staging Server", "Dev Server", "LocalHost"};

  struct Options : NetworkBase::Options {
    // Default: read from the settings ("servers.N.baseUrl", "servers.N.pin").
    std::vector<ServerEntry> servers;
    // Picture downloads: hosts allowed, size cap, time-out, extra trust anchor.
    std::vector<std::string> pictureHosts;
    size_t maxPictureBytes = 4 * 1024 * 1024;
    int64_t pictureTimeoutMs = 15000;
    std::string pictureCaFile;
  };

  // Servers, pins and picture options from settings::Settings::Current(); a libcurl
  // transport pumped once per frame.
  NetworkModule();
  explicit NetworkModule(Options options);
  ~NetworkModule();

  static std::vector<ServerEntry> ServersFromSettings(const settings::Settings& settings);

  const std::vector<ServerEntry>& ServerList() const { return m_serverList; }
  const std::string& ServerEndPoint() const { return SERVER_ENDPOINT; }
  // 0 <= index < 4 picks that server for every later request; anything else changes nothing.
  void ChangeServerEndPointIndex(int index);

  // Read when each request is built (the signed-in player's ID token); empty by default.
  void SetTokenProvider(std::function<std::string()> provider) {
    m_tokenProvider = std::move(provider);
  }
  std::string TokenID() const { return m_tokenProvider ? m_tokenProvider() : std::string(); }

  // Sends every read queued with the batch flag as one call.
  void BatchRequest();
  void TestWebRequestPing();

  // Downloads a picture (https, allowed hosts only) and decodes it to a texture.
  void DownloadTexture(std::string textureUrl, LoadWebData::Callbacks loadCallbacks,
                       std::any userData, std::any errorLoadingBackups);
  const std::map<std::string, std::shared_ptr<LoadWebData>>& DownloadedAssets() const {
    return m_downloadedAsset;
  }

  // Player and economy.
  void RequestPlayerData(RetrievePlayerSchema callback);
  // The same read with the reply's HTTP status (0 when no reply came), so that sign-in can
  // tell "the server has no player yet" (404) from a failed read.
  using RetrievePlayerSchemaWithStatus = std::function<void(
      std::optional<PlayerSchema> record, NetworkErrorMessage message, long httpStatus)>;
  void RequestPlayerDataWithStatus(RetrievePlayerSchemaWithStatus callback);
  void RequestCreateNewPlayerData(RetrievePlayerSchema callback);
  void RequestChangePlayerNameAndIcon(std::string name, std::string icon,
                                      RetrievePlayerSchema callback);
  void RequestLinkFB(RetrievePlayerSchema callback);
  void RequestItems(RetrieveItemsSchema callback, bool isBatch);
  void RequestSystemInfo(RetrieveSystemInfoResultSchema callback, bool isBatch);
  // buildingId -1: an upgrade, sent without the house type.
  void RequestBuild(int32_t landId, int32_t level, int32_t buildingId,
                    RetrievePlayerSchema callback);
  void RequestSpin(SpinResultSchema callback, int32_t multiplySpin = 1);
  void RequestAttackPlayerList(AttackListResultSchema callback);
  void RequestAttack(std::string playerUid, int32_t interactLandId, AttackResultSchema callback);
  void RequestRaid(RaidResultSchema callback);
  void RequestPurchaseConfirm(std::string productId, std::string purchaseToken,
                              RetrieveIAPSchema callback);
  // The same acknowledgement with the reply's HTTP status (0 when no reply came): a 409 says
  // the server credited this purchase already, so the store may consume it.
  using RetrieveIAPSchemaWithStatus = engine::Callback<void(
      std::optional<IAPConfirmSchema> record, NetworkErrorMessage message, long httpStatus)>;
  void RequestPurchaseConfirmWithStatus(std::string productId, std::string purchaseToken,
                                        RetrieveIAPSchemaWithStatus callback);

  // Social.
  void RequestFriend(std::string uid, RetrievePlayerSchema callback, bool isBatch);
  void RequestSearchFriendName(std::string name, RetrievePlayerListSchema callback);
  void RequestInvitationList(RetrievePlayerListSchema callback, bool isBatch);
  void RequestMyInvitationList(RetrievePlayerListSchema callback, bool isBatch);
  void SendFriendInvitation(std::string playerUid, InvitationResult callback);
  void ConfirmFriendInvitation(std::string playerUid, bool accept, InvitationResult callback);
  void RequestAllRankings(RetrieveRankingsSchema callback, bool isBatch);
  void RequestFriendRankings(RetrieveRankingsSchema callback, bool isBatch);
  void RequestRecommendFriend(RetrieveRecommendFriendSchema callback, bool isBatch);
  void RequestFriends(RetrieveFriendsSchema callback, bool isBatch);

  // Mail, daily log-in, achievements and battle reports.
  static constexpr int32_t REPORTS_PER_PAGE = 10;
  void RequestMails(RetrieveMailsSchema callback, bool isBatch);
  void RequestReadMails(std::vector<std::string> readIds, RetrieveReadMailsSchema callback);
  // With isTakeAll the ids are not sent: the body carries an empty list.
  void RequestTakeMailRewards(bool isTakeAll, std::vector<std::string> ids,
                              RetrieveTakeMailRewardsSchema callback);
  void RequestDeleteMails(MailType type, RetrieveDeleteMailSchema callback);
  void RequestDailyLoginInfo(RetrieveDailyLoginSchema callback, bool isBatch);
  void RequestDailySign(RetrieveSignDaySchema callback);
  void RequestDailyTakeBonus(int32_t targetIndex, RetrieveClaimTargetBonusSchema callback);
  void RequestAchievement(RetrieveAchievementSchema callback);
  void RequestExchangeAchievement(int32_t achievementID, RetrieveExchangeResultSchema callback);
  void RequestBattleReports(int32_t pageIndex, RetrieveReportsSchema callback, bool isBatch);

  // Timed events.
  void RequestCurrentActivities(RetrieveActivitiesSchema callback);
  void RequestRouletteGame(int32_t activityID, RetrieveRouletteGameSchema callback);
  void RequestRouletteSpin(int32_t activityID, int32_t gameID, RetrieveSpinResultSchema callback);
  void RequestActivityGames(int32_t activityId, RetrieveActivitieGamesSchema callback);
  void RequestActivitieSpinResult(int32_t activityId, RetrieveActivitieSpinResultSchema callback);
  void RequestActivitieSpin(int32_t activityId, int32_t gameId, bool takeSpinResult,
                            RetrieveActivitySpinSchema callback);
  void RequestTakeActivitieSpin(std::string spinId, RetrieveActivitySpinSchema callback);
  void RequestActivityLeaderboard(int32_t activityId, RetrieveActivityLeaderboardSchema callback,
                                  bool isBatch);
  void RequestActivitySelfRank(int32_t activityId, RetrieveSelfRankSchema callback, bool isBatch);
  void RequestActivityLeaderboardRewards(int32_t activityId,
                                         RetrieveLeaderboardRewardSchema callback, bool isBatch);
  void RequestClaimRankReward(int32_t activityId, ClaimActivityRewards callback);

  // The body text of DELETE "/mails": the value's name, or its number when it has none.
  static std::string MailTypeName(MailType type);

  // Request helpers. `route` comes after "/api/v1" and carries its own query text; texts
  // placed in it are percent-encoded by the caller (net::PercentEncoding).
  template <class Reply>
  void SendGet(std::string_view route, Retrieve<Reply> callback, bool isBatch = false);
  template <class Reply, class Body>
  void SendWithBody(net::HttpMethod method, std::string_view route, const Body& body,
                    Retrieve<Reply> callback);
  template <class Reply>
  void SendWithoutBody(net::HttpMethod method, std::string_view route, Retrieve<Reply> callback);
  // Calls whose reply body is not read.
  void SendCodeOnly(net::HttpMethod method, std::string_view route, std::string jsonBody,
                    RetrieveDeleteMailSchema callback);
  void SendFlagOnly(net::HttpMethod method, std::string_view route, std::string jsonBody,
                    InvitationResult callback);

  // The common reply handling: callback = the user data when it is exactly Retrieve<Reply>.
  template <class Reply>
  static void OnReply(TransportResult result, const std::optional<std::string>& jsonData,
                      int64_t duration, const std::any& userData);
  template <class Reply>
  static std::pair<std::optional<Reply>, NetworkErrorMessage> ReadReply(
      TransportResult result, const std::optional<std::string>& jsonData);

 private:
  // Reply handlers, one per reply kind; all but the two code-only ones read the body.
  using ReplyArgs = const std::optional<std::string>&;
  static void OnRequestedPlayerData(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestItems(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestSystemInfo(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedSpin(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedAttackPlayerList(TransportResult r, ReplyArgs j, int64_t d,
                                          const std::any& u);
  static void OnRequestedAttack(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedRaid(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedPurchaseConfirm(TransportResult r, ReplyArgs j, int64_t d,
                                         const std::any& u);
  static void OnRequestedFriends(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedPlayerList(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnSentOrReceivedInvitation(TransportResult r, ReplyArgs j, int64_t d,
                                         const std::any& u);
  static void OnRequsetRanking(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequsetRecommendFriend(TransportResult r, ReplyArgs j, int64_t d,
                                       const std::any& u);
  static void OnRequestedMails(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedReadMails(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedTakeMailRewards(TransportResult r, ReplyArgs j, int64_t d,
                                         const std::any& u);
  static void OnRequestedDeleteMails(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestedDailyLoginInfo(TransportResult r, ReplyArgs j, int64_t d,
                                        const std::any& u);
  static void OnRequestedSignDay(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestDailyTakeBonus(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestAchievement(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestExchangeAchievement(TransportResult r, ReplyArgs j, int64_t d,
                                           const std::any& u);
  static void OnRequestedBattleReports(TransportResult r, ReplyArgs j, int64_t d,
                                       const std::any& u);
  static void OnRequestedActivities(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestRouletteGame(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestRouletteSpin(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestActivityGames(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestActivitieSpinResult(TransportResult r, ReplyArgs j, int64_t d,
                                           const std::any& u);
  static void OnRequestActivitieSpin(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);
  static void OnRequestTakeActivitieSpin(TransportResult r, ReplyArgs j, int64_t d,
                                         const std::any& u);
  static void OnRequestedActivityLeaderboard(TransportResult r, ReplyArgs j, int64_t d,
                                             const std::any& u);
  static void OnRequestedActivitySelfRank(TransportResult r, ReplyArgs j, int64_t d,
                                          const std::any& u);
  static void OnRequestedActivityLeaderboardRewards(TransportResult r, ReplyArgs j, int64_t d,
                                                    const std::any& u);
  static void OnClaimedRankReward(TransportResult r, ReplyArgs j, int64_t d, const std::any& u);

  // Builds the request and hands it, with its handler and the caller's typed callback, to the
  // transport (or to the batch queue for a batched GET).
  void Get(std::string_view route, WebRequestDataResult handler, std::any callback,
           bool isBatch = false);
  void Send(net::HttpMethod method, std::string_view route, std::string_view jsonBody,
            WebRequestDataResult handler, std::any callback);
  template <class Body>
  void SendRecord(net::HttpMethod method, std::string_view route, const Body& body,
                  WebRequestDataResult handler, std::any callback) {
    const std::string jsonBody = json::Writer::Write(body);
    Send(method, route, std::string_view(jsonBody), std::move(handler), std::move(callback));
  }

  std::shared_ptr<WebRequest> NewRequest(net::HttpMethod method, std::string_view route,
                                         std::string_view jsonBody);
  void Dispatch(std::shared_ptr<WebRequest> request, WebRequestDataResult handler,
                std::any userData, bool isBatch);
  bool PictureAllowed(std::string_view url) const;
  void ApplyServer(size_t index);

  std::vector<ServerEntry> m_serverList;
  std::string SERVER_ENDPOINT;
  std::function<std::string()> m_tokenProvider;
  std::map<std::string, std::shared_ptr<LoadWebData>> m_downloadedAsset;
  std::vector<std::string> m_pictureHosts;
  size_t m_maxPictureBytes;
  int64_t m_pictureTimeoutMs;
  std::string m_pictureCaFile;
};

template <class Reply>
std::pair<std::optional<Reply>, NetworkErrorMessage> NetworkModule::ReadReply(
    TransportResult result, const std::optional<std::string>& jsonData) {
  if (result != TransportResult::Success)
    return {std::nullopt, NetworkErrorMessage::RESULT_ERROR};
  std::optional<Reply> record;
  if (!jsonData || !json::Reader::Read(*jsonData, record)) {
    return {std::nullopt, NetworkErrorMessage::JSON_PARSE_FAILED};
  }
  return {std::move(record), NetworkErrorMessage::Success};
}

template <class Reply>
void NetworkModule::OnReply(TransportResult result, const std::optional<std::string>& jsonData,
                            int64_t, const std::any& userData) {
  const auto* callback = std::any_cast<Retrieve<Reply>>(&userData);
  // The reply is read even without a callback, as every handler does.
  auto [record, message] = ReadReply<Reply>(result, jsonData);
  if (callback && *callback)
    (*callback)(std::move(record), message);
}

template <class Reply>
void NetworkModule::SendGet(std::string_view route, Retrieve<Reply> callback, bool isBatch) {
  auto request = NewGetRequest(SERVER_ENDPOINT, V1, route, TokenID());
  Dispatch(std::move(request), &NetworkModule::OnReply<Reply>, std::move(callback), isBatch);
}

template <class Reply, class Body>
void NetworkModule::SendWithBody(net::HttpMethod method, std::string_view route, const Body& body,
                                 Retrieve<Reply> callback) {
  auto request = NewRequest(method, route, json::Writer::Write(body));
  Dispatch(std::move(request), &NetworkModule::OnReply<Reply>, std::move(callback), false);
}

template <class Reply>
void NetworkModule::SendWithoutBody(net::HttpMethod method, std::string_view route,
                                    Retrieve<Reply> callback) {
  auto request = NewRequest(method, route, {});
  Dispatch(std::move(request), &NetworkModule::OnReply<Reply>, std::move(callback), false);
}

}  // namespace game
