/*
 * Loads assets by name and keeps one record for each name. A request is first answered from a
 * finished record; otherwise a platform load starts, its record is stored and tracked, and Watch
 * connects the outcome to the callbacks. The map holds the current records, while the weak list
 * also reaches replaced ones that are still loading. Managers form a chain through the previous
 * active one, which the destructor puts back.
 */
#include "src/framework/ResourceManager.h"

#include "src/framework/LoadAssetData.h"
#include "src/framework/LoadCatalogAssetData.h"

namespace game {

namespace {

ResourceManager*& ActiveManager() {
  static ResourceManager* active = nullptr;
  return active;
}

}  // namespace

ResourceManager::ResourceManager()
    : ResourceManager(assets::BuiltinResources::Current(), assets::AssetCatalogue::Current()) {}

ResourceManager::ResourceManager(assets::BuiltinResources& resources,
                                 std::shared_ptr<assets::AssetCatalogue> catalogue)
    : m_resources(resources), m_catalogue(std::move(catalogue)), m_previousActive(ActiveManager()) {
  ActiveManager() = this;
}

ResourceManager::~ResourceManager() {
  // Entries leave this list only once expired, so it reaches finished records in the map as well
  // as those still loading.
  for (const auto& weak : m_inFlight) {
    if (auto record = weak.lock())
      record->ReleaseAsset();
  }
  // A manager that is no longer the active one leaves the current choice alone.
  if (ActiveManager() == this)
    ActiveManager() = m_previousActive;
}

ResourceManager* ResourceManager::Active() {
  return ActiveManager();
}

bool ResourceManager::AnswerFromRecord(const std::string& assetName,
                                       const LoadAssetCallbacks& callbacks,
                                       const std::any& userData) {
  auto it = m_loadedAssets.find(assetName);
  // A record without data is still loading or has failed. Both count as no answer, so the caller
  // starts a new load.
  if (it == m_loadedAssets.end() || !it->second->LoadedData)
    return false;
  // Copy first: the callback may load again and replace or remove the record.
  auto asset = it->second->LoadedData;
  callbacks.LoadSuccessCallback()(assetName, asset, userData);
  return true;
}

void ResourceManager::LoadFromCatalogue(const std::string& assetName,
                                        std::shared_ptr<const LoadAssetCallbacks> callbacks,
                                        std::any userData) {
  // Without callbacks nobody could receive the asset, so nothing is loaded.
  if (!callbacks || AnswerFromRecord(assetName, *callbacks, userData))
    return;
  auto handle = m_catalogue ? m_catalogue->LoadAssetAsync(assetName) : nullptr;
  if (!handle) {
    if (const auto& failed = callbacks->LoadFailedCallback())
      failed(assetName, kStartFailureText, userData, nullptr);
    return;
  }
  auto record = std::make_shared<LoadCatalogAssetData>(assetName, std::move(callbacks),
                                                       std::move(userData), std::move(handle));
  // Stored and tracked before Watch, so that a callback running during Watch already finds the
  // record. An unfinished record of the same name is replaced here, but its subscription keeps it
  // alive to answer its own callers.
  m_loadedAssets[assetName] = record;
  TrackInFlight(record);
  record->Watch();
}

void ResourceManager::LoadFromResources(const std::string& assetName,
                                        std::shared_ptr<const LoadAssetCallbacks> callbacks,
                                        std::any userData) {
  if (!callbacks || AnswerFromRecord(assetName, *callbacks, userData))
    return;
  auto request = m_resources.LoadAsync(assetName);
  if (!request) {
    if (const auto& failed = callbacks->LoadFailedCallback())
      failed(assetName, kStartFailureText, userData, nullptr);
    return;
  }
  auto record = std::make_shared<LoadAssetData>(
      assetName, std::move(callbacks), std::move(userData), std::move(request), m_resources);
  m_loadedAssets[assetName] = record;
  TrackInFlight(record);
  record->Watch();
}

void ResourceManager::TrackInFlight(const std::shared_ptr<LoadData>& record) {
  // Dropping expired entries on each new load keeps the list from growing with every load ever
  // made.
  std::erase_if(m_inFlight, [](const auto& weak) { return weak.expired(); });
  m_inFlight.push_back(record);
}

void ResourceManager::UnloadAsset(const std::string& assetName) {
  auto it = m_loadedAssets.find(assetName);
  if (it == m_loadedAssets.end())
    return;
  // This copy keeps the record alive after the erase, so ReleaseAsset can still run on it.
  auto record = it->second;
  m_loadedAssets.erase(it);
  record->ReleaseAsset();
}

}  // namespace game
