#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "src/framework/LoadAssetCallbacks.h"

namespace game {

class LoadData;

// The one loader of the framework: assets from the catalogue by address, built-in
// resources by path. One record per name (both sources share the key space); a finished
// record answers later requests at once, inside the call, whatever type they ask for.
class ResourceManager {
 public:
  // Over the run's built-in resources and catalogue (assets::*::Current()).
  ResourceManager();
  ResourceManager(assets::BuiltinResources& resources,
                  std::shared_ptr<assets::AssetCatalogue> catalogue);
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // The manager that the framework's loaders use: the last one made and still alive.
  static ResourceManager* Active();

  template <typename T>
  void LoadAssetAsync(const std::string& assetName,
                      std::shared_ptr<const LoadAssetCallbacks> loadCallbacks, std::any userData) {
    static_assert(std::is_base_of_v<assets::Asset, T>);
    LoadFromCatalogue(assetName, std::move(loadCallbacks), std::move(userData));
  }
  template <typename T>
  void LoadResourceAsync(const std::string& assetName,
                         std::shared_ptr<const LoadAssetCallbacks> loadCallbacks,
                         std::any userData) {
    static_assert(std::is_base_of_v<assets::Asset, T>);
    LoadFromResources(assetName, std::move(loadCallbacks), std::move(userData));
  }
  // A new load that neither consults nor fills the records.
  template <typename T>
  std::shared_ptr<assets::AssetCatalogue::AssetOperation> LoadAssetAsyncTask(
      const std::string& assetName) {
    return m_catalogue ? m_catalogue->LoadAssetAsync(assetName) : nullptr;
  }
  template <typename T>
  std::shared_ptr<assets::BuiltinResources::Request> LoadResourceAsyncTask(
      const std::string& assetName) {
    return m_resources.LoadAsync(assetName);
  }

  void UnloadAsset(const std::string& assetName);
  bool HasRecord(const std::string& assetName) const { return m_loadedAssets.count(assetName) > 0; }

  static constexpr const char* kStartFailureText = "Failed";

 private:
  bool AnswerFromRecord(const std::string& assetName, const LoadAssetCallbacks& callbacks,
                        const std::any& userData);
  void LoadFromCatalogue(const std::string& assetName,
                         std::shared_ptr<const LoadAssetCallbacks> callbacks, std::any userData);
  void LoadFromResources(const std::string& assetName,
                         std::shared_ptr<const LoadAssetCallbacks> callbacks, std::any userData);

  assets::BuiltinResources& m_resources;
  std::shared_ptr<assets::AssetCatalogue> m_catalogue;
  void TrackInFlight(const std::shared_ptr<LoadData>& record);

  std::map<std::string, std::shared_ptr<LoadData>> m_loadedAssets;
  // Every record whose load may still be answering, replaced ones included: a record keeps
  // itself alive through its handle's subscription, so shutdown releases them to break that.
  std::vector<std::weak_ptr<LoadData>> m_inFlight;
  ResourceManager* m_previousActive = nullptr;
};

}  // namespace game
