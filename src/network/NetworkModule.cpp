#include "src/network/NetworkModule.h"

#include "platform/net/HttpHeaders.h"
#include "platform/settings/Settings.h"

namespace game {

namespace {

NetworkModule::Options OptionsFromSettings() {
  const settings::Settings& current = settings::Settings::Current();
  NetworkModule::Options options;
  options.timeoutMs = current.GetInt("network.timeoutSeconds", NetworkBase::TIMEOUT_SECOND) * 1000;
  options.servers = NetworkModule::ServersFromSettings(current);
  options.pictureHosts = current.GetStringList("network.pictureHosts");
  options.maxPictureBytes = static_cast<size_t>(
      current.GetInt("network.maxPictureBytes", static_cast<int64_t>(options.maxPictureBytes)));
  options.pictureTimeoutMs =
      current.GetInt("network.pictureTimeoutSeconds", options.pictureTimeoutMs / 1000) * 1000;
  options.pictureCaFile = current.GetString("network.pictureCaFile");
  return options;
}

// The host of an https address, or nothing for any other scheme or an address with user
// information (which could make a host check look at the wrong part).
std::optional<std::string_view> HttpsHost(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || !net::HttpHeaders::NamesEqual(url.substr(0, 8), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  if (authority.find('@') != std::string_view::npos || authority.empty())
    return std::nullopt;
  return authority.substr(0, authority.find(':'));
}

}  // namespace

NetworkModule::NetworkModule() : NetworkModule(OptionsFromSettings()) {}

NetworkModule::NetworkModule(Options options)
    : NetworkBase(options),
      m_serverList(std::move(options.servers)),
      m_pictureHosts(std::move(options.pictureHosts)),
      m_maxPictureBytes(options.maxPictureBytes),
      m_pictureTimeoutMs(options.pictureTimeoutMs),
      m_pictureCaFile(std::move(options.pictureCaFile)) {
  m_serverList.resize(kServerNames.size());
  for (size_t i = 0; i < kServerNames.size(); ++i) {
    if (m_serverList[i].name.empty())
      m_serverList[i].name = std::string(kServerNames[i]);
  }
  ApplyServer(0);
}

NetworkModule::~NetworkModule() = default;

std::vector<NetworkModule::ServerEntry> NetworkModule::ServersFromSettings(
    const settings::Settings& settings) {
  std::vector<ServerEntry> servers;
  for (size_t i = 0; i < kServerNames.size(); ++i) {
    const std::string prefix = "servers." + std::to_string(i) + ".";
    servers.push_back({std::string(kServerNames[i]), settings.GetString(prefix + "baseUrl"),
                       settings.GetString(prefix + "pin")});
  }
  return servers;
}

void NetworkModule::ApplyServer(size_t index) {
  SERVER_ENDPOINT = m_serverList[index].baseUrl;
  SetPubKey(m_serverList[index].pubKey);
}

void NetworkModule::ChangeServerEndPointIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_serverList.size())
    return;
  ApplyServer(static_cast<size_t>(index));
}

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
  return NewGetRequest(SERVER_ENDPOINT, V1, route, token);
}

void NetworkModule::Dispatch(std::shared_ptr<WebRequest> request, WebRequestDataResult handler,
                             std::any userData, bool isBatch) {
  if (isBatch && request->Request().method == net::HttpMethod::Get) {
    AddBatchRequest(std::move(request), std::move(handler), std::move(userData));
  } else {
    StartRequest(std::move(request), std::move(handler), std::move(userData));
  }
}

void NetworkModule::SendCodeOnly(net::HttpMethod method, std::string_view route,
                                 std::string jsonBody, RetrieveDeleteMailSchema callback) {
  WebRequestDataResult handler = [](TransportResult result, const std::optional<std::string>&,
                                    int64_t, const std::any& userData) {
    const auto* done = std::any_cast<RetrieveDeleteMailSchema>(&userData);
    if (done && *done) {
      (*done)(result == TransportResult::Success ? NetworkErrorMessage::Success
                                                 : NetworkErrorMessage::RESULT_ERROR);
    }
  };
  StartRequest(NewRequest(method, route, jsonBody), std::move(handler), std::move(callback));
}

void NetworkModule::SendFlagOnly(net::HttpMethod method, std::string_view route,
                                 std::string jsonBody, InvitationResult callback) {
  WebRequestDataResult handler = [](TransportResult result, const std::optional<std::string>&,
                                    int64_t, const std::any& userData) {
    const auto* done = std::any_cast<InvitationResult>(&userData);
    if (done && *done)
      (*done)(result == TransportResult::Success);
  };
  StartRequest(NewRequest(method, route, jsonBody), std::move(handler), std::move(callback));
}

void NetworkModule::BatchRequest() {
  StartBatchRequest(SERVER_ENDPOINT, V1, TokenID());
}

void NetworkModule::TestWebRequestPing() {
  WebRequestDataResult onPingedResult = [](TransportResult, const std::optional<std::string>&,
                                           int64_t, const std::any&) {};
  StartRequest(NewGetRequest(SERVER_ENDPOINT), std::move(onPingedResult), std::any());
}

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

void NetworkModule::DownloadTexture(std::string textureUrl, LoadWebData::Callbacks loadCallbacks,
                                    std::any userData, std::any errorLoadingBackups) {
  auto record = std::make_shared<LoadWebData>(textureUrl, std::move(loadCallbacks),
                                              std::move(userData), std::move(errorLoadingBackups));
  m_downloadedAsset[textureUrl] = record;
  if (!PictureAllowed(textureUrl)) {
    record->OnRefused();  // other players choose these texts: nothing else is fetched
    return;
  }
  net::HttpRequest http;
  http.method = net::HttpMethod::Get;
  http.url = std::move(textureUrl);
  http.timeoutMs = m_pictureTimeoutMs;
  http.maxBodyBytes = m_maxPictureBytes;
  http.caFile = m_pictureCaFile;
  Transport().Send(std::move(http), [record](net::HttpResponse response) {
    const bool delivered = response.outcome == net::HttpOutcome::Completed && response.status < 400;
    record->OnDownloadedAsset(delivered, response.body);
  });
}

}  // namespace game
