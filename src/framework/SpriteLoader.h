#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Owner.h"
#include "platform/render/Sprite.h"
#include "src/framework/LoadAssetCallbacks.h"
#include "src/framework/LoadingAndErrorIcons.h"
#include "src/network/LoadWebData.h"

namespace assets {
class Asset;
}

namespace game {

class NetworkModule;
class ResourceManager;

// Receives the sprite asked for, or the fallback sprite (possibly empty) on failure. A screen
// passes `{owner, callback}`: a sprite that arrives after the owner is gone is not handed over.
using SpriteCallBack = engine::Callback<void(std::shared_ptr<const render::Sprite> sprite)>;

// Cached asynchronous sprite lookup by catalogue address or picture URL (one key space).
// A key is absent, loading (one load, a list of waiting callbacks) or cached for the run;
// a failure hands every waiter the fallback sprite and caches nothing.
class SpriteLoader {
 public:
  // Loads through GameCore's resource and network modules.
  SpriteLoader();
  // Loads through these (tests); an empty one falls back to GameCore's.
  SpriteLoader(ResourceManager* resources, NetworkModule* network);
  ~SpriteLoader();
  SpriteLoader(const SpriteLoader&) = delete;
  SpriteLoader& operator=(const SpriteLoader&) = delete;

  void TryGetSprite(const std::string& spriteName, SpriteCallBack callback);
  void DownloadProfilePicture(const std::string& url, SpriteCallBack callback);
  // Another player's portrait text: "pop..." is a built-in portrait sprite, a social-network
  // id its configured picture address, an https address is downloaded when its host is
  // allowed; anything else gets the fallback sprite. Other players choose these texts.
  void LoadPortrait(const std::string& portrait, SpriteCallBack callback);

  // A decoded picture as a sprite (the player's own social-network picture); nullptr when
  // the pixels do not fill its size.
  static std::shared_ptr<const render::Sprite> SpriteFromPicture(const std::string& name,
                                                                 const net::DecodedImage& image);

  bool IsCached(const std::string& key) const { return m_loadedSprites.count(key) > 0; }
  bool IsLoading(const std::string& key) const;

 private:
  enum class Source { Catalogue, Web };

  void Request(const std::string& key, SpriteCallBack callback, Source source);
  void StartLoad(const std::string& key, Source source);
  void DownloadSprite(const std::string& url, const std::shared_ptr<LoadingAndErrorIcons>& icons);
  void CreateFailedProfileIcon();
  void OnLoadedAsset(const std::string& assetName, const std::shared_ptr<assets::Asset>& asset,
                     const std::any& userData);
  void OnLoadedAssetFailed(const std::string& assetName, const std::string& errorMessage,
                           const std::any& userData, const std::any& failedReplace);
  void OnDownloaded(const std::string& url, const std::shared_ptr<const net::DecodedImage>& image,
                    const std::any& userData);
  void Deliver(const std::string& key, const std::shared_ptr<const render::Sprite>& sprite,
               bool cache);
  void StopLoading(const std::string& key);
  ResourceManager* Resources() const;
  NetworkModule* Network() const;

  ResourceManager* m_resources = nullptr;
  NetworkModule* m_network = nullptr;
  std::map<std::string, std::shared_ptr<const render::Sprite>> m_loadedSprites;
  std::vector<std::string> m_loadingSprite;
  std::map<std::string, std::vector<SpriteCallBack>> m_spriteCallbacks;
  std::shared_ptr<const LoadAssetCallbacks> m_loadedCallbacks;
  LoadWebData::Callbacks m_downloadCallbacks;
  std::shared_ptr<LoadingAndErrorIcons> m_loadProfileErrorIcons;
  // Loads outlive the module (GameCore drops it before the loaders); they are bound to this.
  engine::Lifetime m_lifetime;
};

}  // namespace game
