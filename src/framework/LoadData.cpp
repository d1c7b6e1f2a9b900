#include "src/framework/LoadData.h"

namespace game {

void LoadData::Complete(std::shared_ptr<assets::Asset> result, const char* failureText) {
  if (!m_loadAssetCallbacks)
    return;
  // Copies: a callback may start a new load of this name, which replaces this record.
  auto callbacks = m_loadAssetCallbacks;
  const std::string name = AssetName;
  const std::any userData = m_userData;
  if (result) {
    LoadedData = result;
    callbacks->LoadSuccessCallback()(name, result, userData);
  } else if (const auto& failed = callbacks->LoadFailedCallback()) {
    failed(name, failureText, userData, nullptr);
  }
}

}  // namespace game
