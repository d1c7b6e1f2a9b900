#pragma once

#include "platform/assets/AssetCatalogue.h"
#include "src/framework/LoadData.h"

namespace game {

// A load from the asset catalogue by address.
class LoadCatalogAssetData : public LoadData,
                             public std::enable_shared_from_this<LoadCatalogAssetData> {
 public:
  using Handle = std::shared_ptr<assets::AssetCatalogue::AssetOperation>;

  LoadCatalogAssetData(std::string assetName, std::shared_ptr<const LoadAssetCallbacks> callbacks,
                       std::any userData, Handle handle);

  // Subscribes to the handle; the subscription keeps the record alive until it answers.
  void Watch();
  void ReleaseAsset() override;

  static constexpr const char* kFailureText = "Failed to load addressable asset";

 private:
  Handle m_handle;
};

}  // namespace game
