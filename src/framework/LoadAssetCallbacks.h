#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace assets {
class Asset;
}

namespace game {

// (asset name, asset, user data)
using LoadAssetSuccessCallback =
    std::function<void(const std::string& assetName, const std::shared_ptr<assets::Asset>& asset,
                       const std::any& userData)>;
// (asset name, error message, user data, fallback asset or empty)
using LoadAssetFailedCallback = std::function<void(
    const std::string& assetName, const std::string& errorMessage, const std::any& userData,
    const std::shared_ptr<assets::Asset>& failedReplace)>;

// The callback pair of every asset load: success is required, failure optional.
class LoadAssetCallbacks {
 public:
  explicit LoadAssetCallbacks(LoadAssetSuccessCallback success)
      : LoadAssetCallbacks(std::move(success), nullptr) {}
  LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetFailedCallback failed)
      : m_success(std::move(success)), m_failed(std::move(failed)) {
    if (!m_success)
      throw std::invalid_argument("[Resource] SuccessCallback cannot be null");
  }

  const LoadAssetSuccessCallback& LoadSuccessCallback() const { return m_success; }
  const LoadAssetFailedCallback& LoadFailedCallback() const { return m_failed; }

 private:
  LoadAssetSuccessCallback m_success;
  LoadAssetFailedCallback m_failed;
};

}  // namespace game
