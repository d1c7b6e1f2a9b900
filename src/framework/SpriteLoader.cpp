/*
 * Fetches sprites by key and answers through callbacks, at once for a cached key and otherwise
 * when the load ends. Request queues the callback, and StartLoad goes to the resource module or to
 * the web. Both paths carry the key as user data, from which OnLoadedAsset, OnDownloaded and
 * OnLoadedAssetFailed find the waiters again. Results end in Deliver, which clears the loading
 * mark, caches a success and calls the waiters. A key enters m_loadingSprite and m_spriteCallbacks
 * together and leaves both before its callbacks run.
 */
#include "src/framework/SpriteLoader.h"

#include <algorithm>
#include <cctype>

#include "platform/assets/SpriteAsset.h"
#include "platform/render/Texture.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/UIController.h"
#include "src/network/NetworkModule.h"

namespace game {

namespace {

constexpr std::string_view kBuiltinPortraitPrefix = "pop";
constexpr std::string_view kHttpsPrefix = "https://";

// A text shorter than the prefix is compared whole and so does not match, because substr clamps
// the length.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Accepts 1 to 20 digits: "12345" passes, "" and "12a" do not. The cast matters because isdigit is
// undefined for a negative char.
bool IsSocialNetworkId(std::string_view text) {
  return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// Puts the id in place of the first "{0}"; a configured address without that slot comes back
// unchanged.
std::string PictureAddressOf(std::string_view socialId) {
  std::string address = GameUtility::FB_PORTRAIT_URL();
  const auto slot = address.find("{0}");
  if (slot != std::string::npos)
    address.replace(slot, 3, socialId);
  return address;
}

// Empty when there is no UIController yet, so callbacks must accept a null sprite.
std::shared_ptr<const render::Sprite> FailedSprite() {
  const UIController* controller = UIController::Instance();
  return controller ? controller->FailedSprite() : nullptr;
}

// Decoded rows run top to bottom; texture row 0 is the bottom one.
std::shared_ptr<const render::Sprite> SpriteFromImage(const std::string& url,
                                                      const net::DecodedImage& image) {
  auto texture = std::make_shared<render::Texture>(image.width, image.height);
  const size_t rowBytes = static_cast<size_t>(std::max(0, image.width)) * 4;
  const auto height = static_cast<size_t>(std::max(0, image.height));
  // Must come before the copy, since copy_n does not check its source. A 2x3 picture has rows of 8
  // bytes and needs 24; surplus bytes are ignored.
  if (image.rgba.size() < rowBytes * height)
    return nullptr;
  auto& pixels = texture->MutablePixels();
  for (size_t row = 0; row < height; ++row) {
    // In a 2x3 picture, source row 0 goes to byte 16 and source row 2 to byte 0.
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
  }
  texture->Apply();
  auto sprite = render::Sprite::Create(url, std::move(texture));
  sprite->pivot = {0.0f, 0.0f};  // a downloaded picture pivots on its lower-left corner
  return sprite;
}

// The pointer form of any_cast gives nullptr for another type instead of throwing. The result
// points into userData and must not be used after that is gone.
const std::string* KeyOf(const std::any& userData) {
  return std::any_cast<std::string>(&userData);
}

}  // namespace

std::shared_ptr<const render::Sprite> SpriteLoader::SpriteFromPicture(
    const std::string& name, const net::DecodedImage& image) {
  return SpriteFromImage(name, image);
}

SpriteLoader::SpriteLoader() : SpriteLoader(nullptr, nullptr) {}

SpriteLoader::SpriteLoader(ResourceManager* resources, NetworkModule* network)
    : m_resources(resources), m_network(network) {
  // The handlers capture this, so they are bound to m_lifetime: a load may end after the loader is
  // gone.
  const engine::Owner self(m_lifetime);
  m_loadedCallbacks = std::make_shared<LoadAssetCallbacks>(
      self.Bind([this](const std::string& name, const std::shared_ptr<assets::Asset>& asset,
                       const std::any& userData) { OnLoadedAsset(name, asset, userData); }),
      self.Bind([this](const std::string& name, const std::string& error, const std::any& userData,
                       const std::shared_ptr<assets::Asset>&) {
        OnLoadedAssetFailed(name, error, userData, std::any());
      }));
  m_downloadCallbacks.success =
      self.Bind([this](const std::string& url, std::shared_ptr<const net::DecodedImage> image,
                       const std::any& userData) { OnDownloaded(url, image, userData); });
  m_downloadCallbacks.failure = self.Bind(
      [this](const std::string& url, const std::string& error, const std::any& userData,
             const std::any& backups) { OnLoadedAssetFailed(url, error, userData, backups); });
}

SpriteLoader::~SpriteLoader() = default;

bool SpriteLoader::IsLoading(const std::string& key) const {
  return std::find(m_loadingSprite.begin(), m_loadingSprite.end(), key) != m_loadingSprite.end();
}

void SpriteLoader::TryGetSprite(const std::string& spriteName, SpriteCallBack callback) {
  Request(spriteName, std::move(callback), Source::Catalogue);
}

void SpriteLoader::DownloadProfilePicture(const std::string& url, SpriteCallBack callback) {
  // Made before the request, so that the download can take the icons along as its replacement on
  // failure.
  if (!m_loadProfileErrorIcons)
    CreateFailedProfileIcon();
  Request(url, std::move(callback), Source::Web);
}

void SpriteLoader::LoadPortrait(const std::string& portrait, SpriteCallBack callback) {
  if (StartsWith(portrait, kBuiltinPortraitPrefix)) {
    TryGetSprite(portrait, std::move(callback));
  } else if (IsSocialNetworkId(portrait)) {
    DownloadProfilePicture(PictureAddressOf(portrait), std::move(callback));
  } else if (StartsWith(portrait, kHttpsPrefix)) {
    DownloadProfilePicture(portrait, std::move(callback));  // the host is checked on download
  } else if (callback) {
    callback(FailedSprite());
  }
}

void SpriteLoader::Request(const std::string& key, SpriteCallBack callback, Source source) {
  // A cached key is answered before this returns, so the caller must be ready for its callback to
  // run inside its own call.
  if (auto cached = m_loadedSprites.find(key); cached != m_loadedSprites.end()) {
    if (callback)
      callback(cached->second);
    return;
  }
  // Joins the running load whatever the source, so three requests for one key cause one load and
  // three callbacks.
  if (IsLoading(key)) {
    m_spriteCallbacks[key].push_back(std::move(callback));
    return;
  }
  // Listed and marked before the load starts: a load that cannot start answers at once.
  m_spriteCallbacks[key].push_back(std::move(callback));
  m_loadingSprite.push_back(key);
  StartLoad(key, source);
}

void SpriteLoader::StartLoad(const std::string& key, Source source) {
  if (source == Source::Web) {
    DownloadSprite(key, m_loadProfileErrorIcons);
    return;
  }
  if (ResourceManager* resources = Resources()) {
    // The key goes in twice: as the address to load and as the user data that leads the handlers
    // back to the waiters.
    resources->LoadAssetAsync<assets::SpriteAsset>(key, m_loadedCallbacks, key);
    return;
  }
  // Failing through the usual handler clears the loading mark and answers the waiters; a plain
  // return would leave the key loading for good.
  OnLoadedAssetFailed(key, ResourceManager::kStartFailureText, key, std::any());
}

void SpriteLoader::DownloadSprite(const std::string& url,
                                  const std::shared_ptr<LoadingAndErrorIcons>& icons) {
  NetworkModule* network = Network();
  if (network == nullptr) {
    // Null icons are passed as an empty any, which the failure handler answers with the general
    // failed sprite.
    OnLoadedAssetFailed(url, "CONNECTION_FAILED", url, icons ? std::any(icons) : std::any());
    return;
  }
  network->DownloadTexture(url, m_downloadCallbacks, url, icons ? std::any(icons) : std::any());
}

void SpriteLoader::CreateFailedProfileIcon() {
  const UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;  // tried again at the next request
  m_loadProfileErrorIcons =
      std::make_shared<LoadingAndErrorIcons>(controller->FailedProfileSprite(), nullptr, "");
}

void SpriteLoader::OnLoadedAsset(const std::string& assetName,
                                 const std::shared_ptr<assets::Asset>& asset,
                                 const std::any& userData) {
  const std::string* key = KeyOf(userData);
  auto spriteAsset = std::dynamic_pointer_cast<assets::SpriteAsset>(asset);
  if (key == nullptr)
    return;
  // The cast gives null for an asset of another type, and that is treated as a failed load so that
  // the waiters still get an answer.
  if (!spriteAsset || !spriteAsset->Sprite()) {  // the address names something else
    OnLoadedAssetFailed(assetName, "not a sprite", userData, std::any());
    return;
  }
  Deliver(*key, spriteAsset->Sprite(), true);
}

void SpriteLoader::OnDownloaded(const std::string& url,
                                const std::shared_ptr<const net::DecodedImage>& image,
                                const std::any& userData) {
  const std::string* key = KeyOf(userData);
  if (key == nullptr)
    return;
  // A missing image and one with too few pixels both end up as a null sprite and take the failure
  // path.
  auto sprite = image ? SpriteFromImage(url, *image) : nullptr;
  if (!sprite) {
    OnLoadedAssetFailed(url, "DOWNLOAD_EMPTY", userData, std::any(m_loadProfileErrorIcons));
    return;
  }
  Deliver(*key, sprite, true);
}

void SpriteLoader::OnLoadedAssetFailed(const std::string& /*assetName*/,
                                       const std::string& /*errorMessage*/,
                                       const std::any& userData, const std::any& failedReplace) {
  // Without a key there is no way to tell which waiters to answer.
  const std::string* key = KeyOf(userData);
  if (key == nullptr)
    return;
  const auto* icons = std::any_cast<std::shared_ptr<LoadingAndErrorIcons>>(&failedReplace);
  // Web failures can bring the profile error icon. Catalogue failures bring an empty any, for
  // which any_cast yields nullptr, and get the general failed sprite; a null pointer inside the
  // any does too.
  const auto fallback = icons != nullptr && *icons ? (*icons)->ErrorIcon() : FailedSprite();
  Deliver(*key, fallback, false);
}

void SpriteLoader::Deliver(const std::string& key,
                           const std::shared_ptr<const render::Sprite>& sprite, bool cache) {
  const std::string keyCopy = key;  // `key` may live in a record the callbacks replace
  // Cleared before the callbacks run: after a failure, a callback that asks for this key again
  // must start a new load, not join a list that no load will answer.
  StopLoading(keyCopy);
  if (cache)
    m_loadedSprites[keyCopy] = sprite;
  // Taken out before the calls: a callback may ask for the key again and start a new list.
  std::vector<SpriteCallBack> waiting;
  if (auto found = m_spriteCallbacks.find(keyCopy); found != m_spriteCallbacks.end()) {
    waiting = std::move(found->second);
    m_spriteCallbacks.erase(found);
  }
  const engine::Owner self(m_lifetime);  // a callback may drop this loader
  for (auto& callback : waiting) {
    // Tested before each call because the previous one may have destroyed the loader; the
    // remaining waiters are then dropped. The list is a local, so the loop itself touches no
    // member.
    if (!self.IsAlive())
      return;
    if (callback)
      callback(sprite);
  }
}

void SpriteLoader::StopLoading(const std::string& key) {
  m_loadingSprite.erase(std::remove(m_loadingSprite.begin(), m_loadingSprite.end(), key),
                        m_loadingSprite.end());
}

ResourceManager* SpriteLoader::Resources() const {
  // Modules passed to the constructor win, then GameCore's, then the active one. The lookup is
  // repeated for each load, so a module that appears later is found.
  if (m_resources != nullptr)
    return m_resources;
  if (ResourceManager* core = GameCore::Resource())
    return core;
  return ResourceManager::Active();
}

NetworkModule* SpriteLoader::Network() const {
  return m_network != nullptr ? m_network : GameCore::Network();
}

}  // namespace game
