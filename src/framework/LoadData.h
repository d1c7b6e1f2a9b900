#pragma once

#include <any>
#include <memory>
#include <string>

#include "src/framework/LoadAssetCallbacks.h"

namespace game {

// One load by name and its outcome. The platform handle's completion owns the record, so a
// record that the manager replaced while it still loaded still answers its own callers.
class LoadData {
 public:
  LoadData(std::string assetName, std::shared_ptr<const LoadAssetCallbacks> callbacks,
           std::any userData)
      : AssetName(std::move(assetName)),
        m_loadAssetCallbacks(std::move(callbacks)),
        m_userData(std::move(userData)) {}
  virtual ~LoadData() = default;

  virtual void ReleaseAsset() = 0;

  const std::string AssetName;
  std::shared_ptr<assets::Asset> LoadedData;  // empty until the load succeeded

 protected:
  void Complete(std::shared_ptr<assets::Asset> result, const char* failureText);

  std::shared_ptr<const LoadAssetCallbacks> m_loadAssetCallbacks;
  std::any m_userData;
};

}  // namespace game
