/*
 * Carries one load from the asset catalogue: Watch turns the handle's status into a result for
 * Complete, and ReleaseAsset gives up both the result and the handle.
 */
#include "src/framework/LoadCatalogAssetData.h"

namespace game {

LoadCatalogAssetData::LoadCatalogAssetData(std::string assetName,
                                           std::shared_ptr<const LoadAssetCallbacks> callbacks,
                                           std::any userData, Handle handle)
    : LoadData(std::move(assetName), std::move(callbacks), std::move(userData)),
      m_handle(std::move(handle)) {}

void LoadCatalogAssetData::Watch() {
  auto self = shared_from_this();
  m_handle->OnCompleted([self](assets::AssetCatalogue::AssetOperation& op) {
    // Success with an empty result is treated as a failure, so the success callback is not run
    // without an asset.
    const bool ok = op.Status() == assets::AsyncStatus::Succeeded && op.Result();
    self->Complete(ok ? op.Result() : nullptr, kFailureText);
  });
}

void LoadCatalogAssetData::ReleaseAsset() {
  LoadedData.reset();
  if (m_handle)
    m_handle->Release();
}

}  // namespace game
