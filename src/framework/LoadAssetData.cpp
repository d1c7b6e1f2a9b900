/*
 * Carries one load from the built-in resources: Watch passes the request's outcome to Complete in
 * the base class, and ReleaseAsset drops the result and unloads it by name.
 */
#include "src/framework/LoadAssetData.h"

namespace game {

LoadAssetData::LoadAssetData(std::string assetName,
                             std::shared_ptr<const LoadAssetCallbacks> callbacks, std::any userData,
                             Request request, assets::BuiltinResources& resources)
    : LoadData(std::move(assetName), std::move(callbacks), std::move(userData)),
      m_request(std::move(request)),
      m_resources(resources) {}

void LoadAssetData::Watch() {
  // Captured below, so the record lives as long as the request holds the callback.
  auto self = shared_from_this();
  m_request->OnCompleted([self](assets::BuiltinResources::Request& request) {
    self->Complete(request.Result(), kFailureText);
  });
}

void LoadAssetData::ReleaseAsset() {
  LoadedData.reset();
  m_resources.UnloadAsset(AssetName);
}

}  // namespace game
