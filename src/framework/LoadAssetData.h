/*
 * Ties one built-in resource request to the callbacks waiting for it, with the base class doing
 * the answering.
 */
#pragma once

#include "platform/assets/BuiltinResources.h"
#include "src/framework/LoadData.h"

namespace game {

// A load from the built-in resources by path.
class LoadAssetData : public LoadData, public std::enable_shared_from_this<LoadAssetData> {
 public:
  using Request = std::shared_ptr<assets::BuiltinResources::Request>;

  LoadAssetData(std::string assetName, std::shared_ptr<const LoadAssetCallbacks> callbacks,
                std::any userData, Request request, assets::BuiltinResources& resources);

  // Needs a record already owned by a shared_ptr, since shared_from_this throws otherwise; the
  // constructor therefore cannot call it.
  void Watch();
  bool IsDone() const { return m_request && m_request->IsDone(); }
  void ReleaseAsset() override;

  static constexpr const char* kFailureText = "Load asset Failed!";

 private:
  Request m_request;
  // Held by reference, so it must outlive the record.
  assets::BuiltinResources& m_resources;
};

}  // namespace game
