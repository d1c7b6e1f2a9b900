/*
 * Turns typed game-server calls into HTTP requests and turns their replies back into typed records
 * for the caller's callback. Most endpoint methods pick a route, a static reply handler and
 * perhaps a JSON body, and pass through Get or Send to Dispatch, which starts the request or
 * queues it for BatchRequest. The callback travels beside the request as a std::any, and the
 * handler must cast it back to exactly the type that was stored. The chosen server's address and
 * key, set together by ApplyServer, are shared by the server calls. Picture downloads take a
 * separate path with their own host list, size cap and time-out.
 */
#include "src/network/NetworkModule.h"

#include "platform/net/HttpHeaders.h"
#include "platform/net/PercentEncoding.h"
#include "platform/settings/Settings.h"
#include "src/network/schemas/AcitvityTakeSpinResultRequest.h"
#include "src/network/schemas/ActivitySpinRequest.h"
#include "src/network/schemas/BuildSchema.h"
#include "src/network/schemas/BuildWithoutIdSchema.h"
#include "src/network/schemas/ChangePlayerInfo.h"
#include "src/network/schemas/DeleteReadMailsSchema.h"
#include "src/network/schemas/InvitationScehma.h"
#include "src/network/schemas/SetAttackSchema.h"
#include "src/network/schemas/SetSpinSchema.h"
#include "src/network/schemas/ShopSchema.h"
#include "src/network/schemas/TakeMailRewardSchema.h"
#include "src/network/schemas/TakeRewardIndexSchema.h"

namespace game {

namespace {

// Collects the constructor options from the current settings. The picture limits already hold
// defaults from the Options struct, and those defaults serve as fallbacks here, so each must be
// read before it is overwritten.
NetworkModule::Options OptionsFromSettings() {
  const settings::Settings& current = settings::Settings::Current();
  NetworkModule::Options options;
  // The setting is in seconds and the option in milliseconds, so a value of 20 becomes 20000.
  options.timeoutMs = current.GetInt("network.timeoutSeconds", NetworkBase::TIMEOUT_SECOND) * 1000;
  options.servers = NetworkModule::ServersFromSettings(current);
  options.pictureHosts = current.GetStringList("network.pictureHosts");
  // The fallback is the struct's own 4 * 1024 * 1024, that is 4194304 bytes, widened to the signed
  // type that GetInt takes and cast back to size_t.
  options.maxPictureBytes = static_cast<size_t>(
      current.GetInt("network.maxPictureBytes", static_cast<int64_t>(options.maxPictureBytes)));
  // The millisecond default is divided down to seconds to serve as the fallback and then
  // multiplied up again: 15000 becomes 15, and 15 becomes 15000. A default that is not a whole
  // number of seconds would lose its remainder here.
  options.pictureTimeoutMs =
      current.GetInt("network.pictureTimeoutSeconds", options.pictureTimeoutMs / 1000) * 1000;
  options.pictureCaFile = current.GetString("network.pictureCaFile");
  return options;
}

// The host of an https address, or nothing for any other scheme or an address with user
// information (which could make a host check look at the wrong part).
std::optional<std::string_view> HttpsHost(std::string_view url) {
  // Eight characters long, which is the 8 in the comparison below; the two must change together.
  // The size test also turns away an address that is nothing but the scheme.
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || !net::HttpHeaders::NamesEqual(url.substr(0, 8), kScheme)) {
    return std::nullopt;
  }
  // The views from here on point into the caller's text, so the returned host is valid only as
  // long as that text is.
  std::string_view rest = url.substr(kScheme.size());
  // The authority ends at the first slash, question mark or hash. With none of them find_first_of
  // gives npos, and substr then takes the whole rest.
  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  // Only the authority is searched, so an @ later in the path or query does no harm. Without this
  // test "a:x@b" would be cut at its colon and reported as host "a", although the request would go
  // to "b".
  if (authority.find('@') != std::string_view::npos || authority.empty())
    return std::nullopt;
  // Drops a port: "host:8443" gives "host". Without a colon find returns npos and the whole
  // authority is the host.
  return authority.substr(0, authority.find(':'));
}

}  // namespace

// Delegates to the other constructor, so settings-based and explicit options go through the same
// set-up.
NetworkModule::NetworkModule() : NetworkModule(OptionsFromSettings()) {}

// The base class receives the options before their members are moved out; it is initialized first
// whatever the order written here. Afterwards the moved members of `options` must not be read,
// which is why the body works on m_serverList.
NetworkModule::NetworkModule(Options options)
    : NetworkBase(options),
      m_serverList(std::move(options.servers)),
      m_pictureHosts(std::move(options.pictureHosts)),
      m_maxPictureBytes(options.maxPictureBytes),
      m_pictureTimeoutMs(options.pictureTimeoutMs),
      m_pictureCaFile(std::move(options.pictureCaFile)) {
  // Forces one entry per known server name. A shorter list is padded with blank entries and a
  // longer one is cut, so index 0 exists for ApplyServer below even when the options named no
  // server.
  m_serverList.resize(kServerNames.size());
  for (size_t i = 0; i < kServerNames.size(); ++i) {
    // Only blank names are filled in, so a caller's own server names are kept.
    if (m_serverList[i].name.empty())
      m_serverList[i].name = std::string(kServerNames[i]);
  }
  // The first entry is the starting server until ChangeServerEndPointIndex picks another.
  ApplyServer(0);
}

NetworkModule::~NetworkModule() = default;

// Builds one entry per name in kServerNames, reading keys such as "servers.0.baseUrl" and
// "servers.0.pin". The position in kServerNames is both the number in the key and the index that
// ChangeServerEndPointIndex takes, so reordering the names changes which settings belong to which
// server.
std::vector<NetworkModule::ServerEntry> NetworkModule::ServersFromSettings(
    const settings::Settings& settings) {
  std::vector<ServerEntry> servers;
  for (size_t i = 0; i < kServerNames.size(); ++i) {
    const std::string prefix = "servers." + std::to_string(i) + ".";
    // The fields are filled by position: name, baseUrl, pubKey. The setting called "pin" is thus
    // what ends up in pubKey.
    servers.push_back({std::string(kServerNames[i]), settings.GetString(prefix + "baseUrl"),
                       settings.GetString(prefix + "pin")});
  }
  return servers;
}

// Changes the address and the public key in one step, so that a server's address is not left
// paired with another server's key. The index is not checked here: the constructor passes 0 after
// its resize, and ChangeServerEndPointIndex checks its argument first.
void NetworkModule::ApplyServer(size_t index) {
  SERVER_ENDPOINT = m_serverList[index].baseUrl;
  SetPubKey(m_serverList[index].pubKey);
}

void NetworkModule::ChangeServerEndPointIndex(int index) {
  // The sign is tested before the cast, since a negative int turns into a huge size_t. An index
  // out of range leaves the current server in place.
  if (index < 0 || static_cast<size_t>(index) >= m_serverList.size())
    return;
  ApplyServer(static_cast<size_t>(index));
}

// Builds a request for any of the four methods against the current server, with the token read
// once at this moment. A body given with Get is not used. The request is only built here; Dispatch
// or StartRequest sends it.
std::shared_ptr<WebRequest> NetworkModule::NewRequest(net::HttpMethod method,
                                                      std::string_view route,
                                                      std::string_view jsonBody) {
  const std::string token = TokenID();
  switch (method) {
    case net::HttpMethod::Get:
      return NewGetRequest(SERVER_ENDPOINT, V1, route, token);
    case net::HttpMethod::Post:
      return NewPostRequest(SERVER_ENDPOINT, V1, route, token, jsonBody, {});
    case net::HttpMethod::Put:
      return NewPutReqeust(SERVER_ENDPOINT, V1, route, token, jsonBody);
    case net::HttpMethod::Delete:
      return NewDeleteRequest(SERVER_ENDPOINT, V1, route, token, jsonBody);
  }
  // Reached only if `method` holds a value outside the four cases; the request then falls back to
  // a plain GET.
  return NewGetRequest(SERVER_ENDPOINT, V1, route, token);
}

// Only a GET can wait in the batch queue. Any other method is started at once even with isBatch
// set, so a call that changes something on the server is not held back until BatchRequest.
void NetworkModule::Dispatch(std::shared_ptr<WebRequest> request, WebRequestDataResult handler,
                             std::any userData, bool isBatch) {
  if (isBatch && request->Request().method == net::HttpMethod::Get) {
    AddBatchRequest(std::move(request), std::move(handler), std::move(userData));
  } else {
    StartRequest(std::move(request), std::move(handler), std::move(userData));
  }
}

// Takes a body that is already JSON text and sends it unchanged, unlike SendRecord, which
// serializes a record. The callback type has to stay RetrieveDeleteMailSchema, because that is
// what the handler casts the user data to.
void NetworkModule::SendCodeOnly(net::HttpMethod method, std::string_view route,
                                 std::string jsonBody, RetrieveDeleteMailSchema callback) {
  Send(method, route, std::string_view(jsonBody), &NetworkModule::OnRequestedDeleteMails,
       std::move(callback));
}

// The counterpart of SendCodeOnly for callbacks that want a bool; its handler looks for an
// InvitationResult in the user data.
void NetworkModule::SendFlagOnly(net::HttpMethod method, std::string_view route,
                                 std::string jsonBody, InvitationResult callback) {
  Send(method, route, std::string_view(jsonBody), &NetworkModule::OnSentOrReceivedInvitation,
       std::move(callback));
}

// Sends the reads queued by Dispatch. A caller that passes isBatch must see to it that this runs
// afterwards. The address and token are read now, so they may differ from those in force when the
// reads were queued.
void NetworkModule::BatchRequest() {
  StartBatchRequest(SERVER_ENDPOINT, V1, TokenID());
}

// A GET to the bare server address, without version, route or token. The handler does nothing, so
// neither success nor failure is reported.
void NetworkModule::TestWebRequestPing() {
  WebRequestDataResult onPingedResult = [](TransportResult, const std::optional<std::string>&,
                                           int64_t, const std::any&) {};
  StartRequest(NewGetRequest(SERVER_ENDPOINT), std::move(onPingedResult), std::any());
}

// Compares the address's host with whole entries of the picture host list: an entry "b" does not
// admit "a.b". HttpsHost has removed the port, so entries must be bare host names. An empty list
// refuses every picture.
bool NetworkModule::PictureAllowed(std::string_view url) const {
  auto host = HttpsHost(url);
  if (!host)
    return false;
  for (const std::string& allowed : m_pictureHosts) {
    if (net::HttpHeaders::NamesEqual(allowed, *host))
      return true;
  }
  return false;
}

// Creates the record that carries the callbacks, files it under its address and then either
// refuses it or starts the download. The game-server address and token play no part here.
void NetworkModule::DownloadTexture(std::string textureUrl, LoadWebData::Callbacks loadCallbacks,
                                    std::any userData, std::any errorLoadingBackups) {
  auto record = std::make_shared<LoadWebData>(textureUrl, std::move(loadCallbacks),
                                              std::move(userData), std::move(errorLoadingBackups));
  // Filed before the host check, so a refused picture also appears in DownloadedAssets. Asking
  // again for the same address replaces the map entry, while a download still running keeps its
  // own record through the lambda's capture.
  m_downloadedAsset[textureUrl] = record;
  if (!PictureAllowed(textureUrl)) {
    record->OnRefused();  // other players choose these texts: nothing else is fetched
    return;
  }
  net::HttpRequest http;
  http.method = net::HttpMethod::Get;
  // The last use of the address: it has served as map key and for the host check, and is moved
  // from here on.
  http.url = std::move(textureUrl);
  http.timeoutMs = m_pictureTimeoutMs;
  http.maxBodyBytes = m_maxPictureBytes;
  http.caFile = m_pictureCaFile;
  // The lambda captures the record by shared_ptr and not the module, so the record lives until the
  // reply arrives even if its map entry has been replaced.
  Transport().Send(std::move(http), [record](net::HttpResponse response) {
    // Both conditions are needed, because an exchange can complete and still carry an error page:
    // a completed 404 counts as not delivered, a completed 200 as delivered.
    const bool delivered = response.outcome == net::HttpOutcome::Completed && response.status < 400;
    record->OnDownloadedAsset(delivered, response.body);
  });
}

// ---- Request plumbing -------------------------------------------------------------------

void NetworkModule::Get(std::string_view route, WebRequestDataResult handler, std::any callback,
                        bool isBatch) {
  Dispatch(NewGetRequest(SERVER_ENDPOINT, V1, route, TokenID()), std::move(handler),
           std::move(callback), isBatch);
}

// Passes false for the batch flag, so whatever goes through here starts at once.
void NetworkModule::Send(net::HttpMethod method, std::string_view route, std::string_view jsonBody,
                         WebRequestDataResult handler, std::any callback) {
  Dispatch(NewRequest(method, route, jsonBody), std::move(handler), std::move(callback), false);
}

namespace {

// Takes 64 bits so that ids and the battle report offset share one helper; int32_t arguments widen
// without loss.
std::string Decimal(int64_t value) {
  return std::to_string(value);
}

// Puts the activity id in front of a tail that brings its own leading slash: 7 with
// "/games/3/spin" gives "/activities/7/games/3/spin".
std::string ActivityRoute(int32_t activityId, std::string_view tail) {
  return "/activities/" + Decimal(activityId) + std::string(tail);
}

}  // namespace

// ---- Player and economy -----------------------------------------------------------------

void NetworkModule::RequestPlayerData(RetrievePlayerSchema callback) {
  Get("/player", &NetworkModule::OnRequestedPlayerData, std::move(callback));
}

// Goes to StartRequest directly instead of through Get, because the usual handlers receive only
// result, body and duration. The WebRequestResult form hands over the request itself, from which
// the status can be read. This read is therefore never batched.
void NetworkModule::RequestPlayerDataWithStatus(RetrievePlayerSchemaWithStatus callback) {
  const auto onReply = [](const WebRequest& reply, int64_t, const std::any& userData) {
    const auto* answer = std::any_cast<RetrievePlayerSchemaWithStatus>(&userData);
    const bool replied = reply.Result() == TransportResult::Success;
    // The body is passed on only after a successful exchange. For any other result ReadReply
    // returns RESULT_ERROR without parsing, and the caller has the status to tell the cases apart.
    auto [record, message] = ReadReply<PlayerSchema>(
        reply.Result(), replied ? std::optional<std::string>(reply.ResponseBody()) : std::nullopt);
    // The pointer is null if the user data holds another type, and the std::function itself may be
    // empty; calling an empty one would throw std::bad_function_call.
    if (answer && *answer)
      (*answer)(std::move(record), message,
                reply.Result() == TransportResult::ConnectionError ? 0L : reply.ResponseCode());
  };
  StartRequest(NewGetRequest(SERVER_ENDPOINT, V1, "/player", TokenID()), WebRequestResult(onReply),
               std::any(std::move(callback)));
}

// Same route and reply record as RequestPlayerData; the POST method and the empty body make it the
// create call.
void NetworkModule::RequestCreateNewPlayerData(RetrievePlayerSchema callback) {
  Send(net::HttpMethod::Post, "/player", {}, &NetworkModule::OnRequestedPlayerData,
       std::move(callback));
}

void NetworkModule::RequestChangePlayerNameAndIcon(std::string name, std::string icon,
                                                   RetrievePlayerSchema callback) {
  // The record is filled by position and both fields are strings, so swapping name and icon would
  // still compile.
  SendRecord(net::HttpMethod::Put, "/player", ChangePlayerInfo{std::move(name), std::move(icon)},
             &NetworkModule::OnRequestedPlayerData, std::move(callback));
}

void NetworkModule::RequestLinkFB(RetrievePlayerSchema callback) {
  Send(net::HttpMethod::Post, "/player/link-fb", {}, &NetworkModule::OnRequestedPlayerData,
       std::move(callback));
}

// With isBatch the callback does not run until BatchRequest has sent the queue and the reply is
// in.
void NetworkModule::RequestItems(RetrieveItemsSchema callback, bool isBatch) {
  Get("/player/items", &NetworkModule::OnRequestItems, std::move(callback), isBatch);
}

void NetworkModule::RequestSystemInfo(RetrieveSystemInfoResultSchema callback, bool isBatch) {
  Get("/system/info", &NetworkModule::OnRequestSystemInfo, std::move(callback), isBatch);
}

void NetworkModule::RequestBuild(int32_t landId, int32_t level, int32_t buildingId,
                                 RetrievePlayerSchema callback) {
  // The two cases use different record types because a field of BuildSchema would be written with
  // the value -1, whereas BuildWithoutIdSchema has no place for it.
  if (buildingId == -1) {
    SendRecord(net::HttpMethod::Post, "/build", BuildWithoutIdSchema{landId, level},
               &NetworkModule::OnRequestedPlayerData, std::move(callback));
    return;
  }
  SendRecord(net::HttpMethod::Post, "/build", BuildSchema{landId, level, buildingId},
             &NetworkModule::OnRequestedPlayerData, std::move(callback));
}

void NetworkModule::RequestSpin(SpinResultSchema callback, int32_t multiplySpin) {
  SendRecord(net::HttpMethod::Post, "/spin", SetSpinSchema{multiplySpin},
             &NetworkModule::OnRequestedSpin, std::move(callback));
}

void NetworkModule::RequestAttackPlayerList(AttackListResultSchema callback) {
  Get("/attacklist", &NetworkModule::OnRequestedAttackPlayerList, std::move(callback));
}

void NetworkModule::RequestAttack(std::string playerUid, int32_t interactLandId,
                                  AttackResultSchema callback) {
  SendRecord(net::HttpMethod::Post, "/attack",
             SetAttackSchema{std::move(playerUid), interactLandId},
             &NetworkModule::OnRequestedAttack, std::move(callback));
}

void NetworkModule::RequestRaid(RaidResultSchema callback) {
  Send(net::HttpMethod::Post, "/raid", {}, &NetworkModule::OnRequestedRaid, std::move(callback));
}

// Product id first, then purchase token: both are strings filled in by position, so the compiler
// would not notice a swap.
void NetworkModule::RequestPurchaseConfirm(std::string productId, std::string purchaseToken,
                                           RetrieveIAPSchema callback) {
  SendRecord(net::HttpMethod::Post, "/iap/acknowledge",
             ShopSchema{std::move(productId), std::move(purchaseToken)},
             &NetworkModule::OnRequestedPurchaseConfirm, std::move(callback));
}

// Sends the same route and body as RequestPurchaseConfirm but reads the reply as
// RequestPlayerDataWithStatus does, so the callback also gets the HTTP status, or 0 after a
// connection error.
void NetworkModule::RequestPurchaseConfirmWithStatus(std::string productId,
                                                     std::string purchaseToken,
                                                     RetrieveIAPSchemaWithStatus callback) {
  const auto onReply = [](const WebRequest& reply, int64_t, const std::any& userData) {
    const auto* answer = std::any_cast<RetrieveIAPSchemaWithStatus>(&userData);
    const bool replied = reply.Result() == TransportResult::Success;
    auto [record, message] = ReadReply<IAPConfirmSchema>(
        reply.Result(), replied ? std::optional<std::string>(reply.ResponseBody()) : std::nullopt);
    if (answer && *answer)
      (*answer)(std::move(record), message,
                reply.Result() == TransportResult::ConnectionError ? 0L : reply.ResponseCode());
  };
  const std::string body =
      json::Writer::Write(ShopSchema{std::move(productId), std::move(purchaseToken)});
  // NewRequest serves here because the call has a body; Dispatch is bypassed since it accepts only
  // handlers that do not see the status.
  StartRequest(NewRequest(net::HttpMethod::Post, "/iap/acknowledge", body),
               WebRequestResult(onReply), std::any(std::move(callback)));
}

// ---- Social -------------------------------------------------------------------------------

void NetworkModule::RequestFriend(std::string uid, RetrievePlayerSchema callback, bool isBatch) {
  Get("/friend/" + net::PercentEncoding::Encode(uid), &NetworkModule::OnRequestedPlayerData,
      std::move(callback), isBatch);
}

void NetworkModule::RequestSearchFriendName(std::string name, RetrievePlayerListSchema callback) {
  // Encoding keeps an ampersand or a space in the typed name from ending the query value early.
  Get("/search/friends?name=" + net::PercentEncoding::Encode(name),
      &NetworkModule::OnRequestedPlayerList, std::move(callback));
}

void NetworkModule::RequestInvitationList(RetrievePlayerListSchema callback, bool isBatch) {
  Get("/invite/friends", &NetworkModule::OnRequestedPlayerList, std::move(callback), isBatch);
}

void NetworkModule::RequestMyInvitationList(RetrievePlayerListSchema callback, bool isBatch) {
  Get("/my_invite/friends", &NetworkModule::OnRequestedPlayerList, std::move(callback), isBatch);
}

void NetworkModule::SendFriendInvitation(std::string playerUid, InvitationResult callback) {
  SendRecord(net::HttpMethod::Post, "/invite/friend", InvitationScehma{std::move(playerUid), false},
             &NetworkModule::OnSentOrReceivedInvitation, std::move(callback));
}

// The flag in the record has the opposite sense of `accept`: accepting sends false, the value
// SendFriendInvitation also sends, and declining sends true.
void NetworkModule::ConfirmFriendInvitation(std::string playerUid, bool accept,
                                            InvitationResult callback) {
  SendRecord(net::HttpMethod::Post, "/confirm/friend",
             InvitationScehma{std::move(playerUid), !accept},
             &NetworkModule::OnSentOrReceivedInvitation, std::move(callback));
}

void NetworkModule::RequestAllRankings(RetrieveRankingsSchema callback, bool isBatch) {
  Get("/player/leaderboards", &NetworkModule::OnRequsetRanking, std::move(callback), isBatch);
}

void NetworkModule::RequestFriendRankings(RetrieveRankingsSchema callback, bool isBatch) {
  Get("/friends/leaderboards", &NetworkModule::OnRequsetRanking, std::move(callback), isBatch);
}

void NetworkModule::RequestRecommendFriend(RetrieveRecommendFriendSchema callback, bool isBatch) {
  Get("/friends/recommand", &NetworkModule::OnRequsetRecommendFriend, std::move(callback), isBatch);
}

void NetworkModule::RequestFriends(RetrieveFriendsSchema callback, bool isBatch) {
  Get("/friends", &NetworkModule::OnRequestedFriends, std::move(callback), isBatch);
}

// ---- Mail, daily log-in, achievements, battle reports ------------------------------------

void NetworkModule::RequestMails(RetrieveMailsSchema callback, bool isBatch) {
  Get("/mails?limit=50&offset=0", &NetworkModule::OnRequestedMails, std::move(callback), isBatch);
}

// ReadMailSchema is used in both directions: it carries the ids out and is also the record the
// reply is read into, so a change to it affects both.
void NetworkModule::RequestReadMails(std::vector<std::string> readIds,
                                     RetrieveReadMailsSchema callback) {
  SendRecord(net::HttpMethod::Post, "/mails/reads", ReadMailSchema{std::move(readIds)},
             &NetworkModule::OnRequestedReadMails, std::move(callback));
}

void NetworkModule::RequestTakeMailRewards(bool isTakeAll, std::vector<std::string> ids,
                                           RetrieveTakeMailRewardsSchema callback) {
  TakeMailRewardSchema body;
  body.isTakeAll = isTakeAll;
  // When everything is taken, the ids passed in are ignored and the list in the body stays empty.
  if (!isTakeAll)
    body.ids = std::move(ids);
  SendRecord(net::HttpMethod::Post, "/mails/takeouts", body,
             &NetworkModule::OnRequestedTakeMailRewards, std::move(callback));
}

// Searches the same name table that the JSON code keeps for MailType. A value missing from the
// table becomes its decimal number, so the result is not empty for an unknown type.
std::string NetworkModule::MailTypeName(MailType type) {
  for (const auto& [name, value] : json::EnumNames<MailType>::kValues) {
    if (value == type)
      return std::string(name);
  }
  return Decimal(static_cast<int32_t>(type));
}

// A DELETE that carries a JSON body: the mail type goes there as text from MailTypeName and not in
// the route.
void NetworkModule::RequestDeleteMails(MailType type, RetrieveDeleteMailSchema callback) {
  SendRecord(net::HttpMethod::Delete, "/mails", DeleteReadMailsSchema{MailTypeName(type)},
             &NetworkModule::OnRequestedDeleteMails, std::move(callback));
}

void NetworkModule::RequestDailyLoginInfo(RetrieveDailyLoginSchema callback, bool isBatch) {
  Get("/daily/bonus", &NetworkModule::OnRequestedDailyLoginInfo, std::move(callback), isBatch);
}

void NetworkModule::RequestDailySign(RetrieveSignDaySchema callback) {
  Send(net::HttpMethod::Post, "/daily/sign", {}, &NetworkModule::OnRequestedSignDay,
       std::move(callback));
}

void NetworkModule::RequestDailyTakeBonus(int32_t targetIndex,
                                          RetrieveClaimTargetBonusSchema callback) {
  SendRecord(net::HttpMethod::Post, "/daily/bonus/take_target", TakeRewardIndexSchema{targetIndex},
             &NetworkModule::OnRequestDailyTakeBonus, std::move(callback));
}

void NetworkModule::RequestAchievement(RetrieveAchievementSchema callback) {
  Get("/player/achievements", &NetworkModule::OnRequestAchievement, std::move(callback));
}

void NetworkModule::RequestExchangeAchievement(int32_t achievementID,
                                               RetrieveExchangeResultSchema callback) {
  Send(net::HttpMethod::Post, "/player/achievements/" + Decimal(achievementID) + "/exchange", {},
       &NetworkModule::OnRequestExchangeAchievement, std::move(callback));
}

// Pages count from 0 and hold REPORTS_PER_PAGE entries, so page 3 asks for offset=30 and limit=10.
void NetworkModule::RequestBattleReports(int32_t pageIndex, RetrieveReportsSchema callback,
                                         bool isBatch) {
  // 64-bit product: a large page index must not overflow into a wrong offset.
  const int64_t offset = static_cast<int64_t>(pageIndex) * REPORTS_PER_PAGE;
  Get("/battle?offset=" + Decimal(offset) + "&limit=" + Decimal(REPORTS_PER_PAGE) + "&after=0",
      &NetworkModule::OnRequestedBattleReports, std::move(callback), isBatch);
}

// ---- Timed events -------------------------------------------------------------------------

void NetworkModule::RequestCurrentActivities(RetrieveActivitiesSchema callback) {
  Get("/activities/current", &NetworkModule::OnRequestedActivities, std::move(callback));
}

void NetworkModule::RequestRouletteGame(int32_t activityID, RetrieveRouletteGameSchema callback) {
  Get(ActivityRoute(activityID, "/wheel_games"), &NetworkModule::OnRequestRouletteGame,
      std::move(callback));
}

// Both ids are in the route and the body is empty: activity 7 and game 3 give
// "/activities/7/wheel_games/3/Spin".
void NetworkModule::RequestRouletteSpin(int32_t activityID, int32_t gameID,
                                        RetrieveSpinResultSchema callback) {
  Send(net::HttpMethod::Post,
       ActivityRoute(activityID, "/wheel_games/" + Decimal(gameID) + "/Spin"), {},
       &NetworkModule::OnRequestRouletteSpin, std::move(callback));
}

void NetworkModule::RequestActivityGames(int32_t activityId,
                                         RetrieveActivitieGamesSchema callback) {
  Get(ActivityRoute(activityId, "/games"), &NetworkModule::OnRequestActivityGames,
      std::move(callback));
}

void NetworkModule::RequestActivitieSpinResult(int32_t activityId,
                                               RetrieveActivitieSpinResultSchema callback) {
  Get(ActivityRoute(activityId, "/spin_results"), &NetworkModule::OnRequestActivitieSpinResult,
      std::move(callback));
}

void NetworkModule::RequestActivitieSpin(int32_t activityId, int32_t gameId, bool takeSpinResult,
                                         RetrieveActivitySpinSchema callback) {
  SendRecord(net::HttpMethod::Post,
             ActivityRoute(activityId, "/games/" + Decimal(gameId) + "/spin"),
             ActivitySpinRequest{takeSpinResult}, &NetworkModule::OnRequestActivitieSpin,
             std::move(callback));
}

// The route names no activity; the spin id in the body is all that tells the server which result
// is meant.
void NetworkModule::RequestTakeActivitieSpin(std::string spinId,
                                             RetrieveActivitySpinSchema callback) {
  SendRecord(net::HttpMethod::Post, "/activities/take_spin_result",
             AcitvityTakeSpinResultRequest{std::move(spinId)},
             &NetworkModule::OnRequestTakeActivitieSpin, std::move(callback));
}

void NetworkModule::RequestActivityLeaderboard(int32_t activityId,
                                               RetrieveActivityLeaderboardSchema callback,
                                               bool isBatch) {
  Get(ActivityRoute(activityId, "/leaderboards"), &NetworkModule::OnRequestedActivityLeaderboard,
      std::move(callback), isBatch);
}

void NetworkModule::RequestActivitySelfRank(int32_t activityId, RetrieveSelfRankSchema callback,
                                            bool isBatch) {
  Get(ActivityRoute(activityId, "/user_points"), &NetworkModule::OnRequestedActivitySelfRank,
      std::move(callback), isBatch);
}

void NetworkModule::RequestActivityLeaderboardRewards(int32_t activityId,
                                                      RetrieveLeaderboardRewardSchema callback,
                                                      bool isBatch) {
  Get(ActivityRoute(activityId, "/rank_rewards"),
      &NetworkModule::OnRequestedActivityLeaderboardRewards, std::move(callback), isBatch);
}

void NetworkModule::RequestClaimRankReward(int32_t activityId, ClaimActivityRewards callback) {
  Send(net::HttpMethod::Post, ActivityRoute(activityId, "/take_rewards"), {},
       &NetworkModule::OnClaimedRankReward, std::move(callback));
}

// ---- Reply handlers -----------------------------------------------------------------------

// The reply body of these two is never read: only the transport outcome counts.
void NetworkModule::OnRequestedDeleteMails(TransportResult result, ReplyArgs, int64_t,
                                           const std::any& userData) {
  const auto* done = std::any_cast<RetrieveDeleteMailSchema>(&userData);
  if (done && *done) {
    (*done)(result == TransportResult::Success ? NetworkErrorMessage::Success
                                               : NetworkErrorMessage::RESULT_ERROR);
  }
}

void NetworkModule::OnSentOrReceivedInvitation(TransportResult result, ReplyArgs, int64_t,
                                               const std::any& userData) {
  // The cast must name the type that the invitation methods and SendFlagOnly store. With another
  // type it yields null and the caller would hear nothing.
  const auto* done = std::any_cast<InvitationResult>(&userData);
  if (done && *done)
    (*done)(result == TransportResult::Success);
}

// Defines a static handler that forwards to OnReply for one record type. The preprocessor splits
// arguments at commas, so a record type with a comma in its template arguments needs an alias
// before it can be used here.
#define QM_TYPED_REPLY_HANDLER(Handler, Reply)                                                \
  void NetworkModule::Handler(TransportResult r, ReplyArgs j, int64_t d, const std::any& u) { \
    OnReply<Reply>(r, j, d, u);                                                               \
  }

// Each record type must match the callback type of the endpoints that use the handler. Both sides
// are joined only through std::any, so a mismatch compiles and the callback is then silently not
// called. Endpoints with the same reply share a handler, as the player calls do with this one. A
// failed exchange arrives as RESULT_ERROR and an unreadable body as JSON_PARSE_FAILED.
QM_TYPED_REPLY_HANDLER(OnRequestedPlayerData, PlayerSchema)
QM_TYPED_REPLY_HANDLER(OnRequestItems, std::vector<ItemSchema>)
QM_TYPED_REPLY_HANDLER(OnRequestSystemInfo, SystemInfoSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedSpin, SlotSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedAttackPlayerList, GetAttackListSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedAttack, AttackSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedRaid, RaidSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedPurchaseConfirm, IAPConfirmSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedFriends, FriendsSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedPlayerList, std::vector<PlayerSchema>)
QM_TYPED_REPLY_HANDLER(OnRequsetRanking, RankingSchema)
QM_TYPED_REPLY_HANDLER(OnRequsetRecommendFriend, RecommendFriendSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedMails, MailsSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedReadMails, ReadMailSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedTakeMailRewards, MailRewardsSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedDailyLoginInfo, DailyLoginSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedSignDay, SignDaySchema)
QM_TYPED_REPLY_HANDLER(OnRequestDailyTakeBonus, ClaimTargetBonusSchema)
QM_TYPED_REPLY_HANDLER(OnRequestAchievement, std::vector<AchievementSchema>)
QM_TYPED_REPLY_HANDLER(OnRequestExchangeAchievement, ExchangeSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedBattleReports, BattlesSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedActivities, std::vector<ActivitySchema>)
QM_TYPED_REPLY_HANDLER(OnRequestRouletteGame, std::vector<RouletteGameSchema>)
QM_TYPED_REPLY_HANDLER(OnRequestRouletteSpin, RouletteSpinSchema)
QM_TYPED_REPLY_HANDLER(OnRequestActivityGames, std::vector<ActivityGameInfoSchema>)
QM_TYPED_REPLY_HANDLER(OnRequestActivitieSpinResult, std::vector<ActivitySpinResultSchema>)
QM_TYPED_REPLY_HANDLER(OnRequestActivitieSpin, ActivitySpinSchema)
QM_TYPED_REPLY_HANDLER(OnRequestTakeActivitieSpin, ActivitySpinSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedActivityLeaderboard, LeaderboardSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedActivitySelfRank, SelfRankSchema)
QM_TYPED_REPLY_HANDLER(OnRequestedActivityLeaderboardRewards, std::vector<RankRewards>)
QM_TYPED_REPLY_HANDLER(OnClaimedRankReward, TakeRewards)

#undef QM_TYPED_REPLY_HANDLER

}  // namespace game
