/*
 * Loads a text asset by name, lets the helper parse it into the table and reports the result
 * through the read callback. Create wires the load callbacks, and ReadData needs the helper set
 * first. After Detach, late answers end without parsing or reporting.
 */
#include "src/framework/DataProvider.h"

#include "platform/assets/TextAsset.h"
#include "platform/engine/Log.h"
#include "src/framework/CsvDataRetriever.h"
#include "src/framework/DataTableBase.h"
#include "src/framework/GameCore.h"
#include "src/framework/ResourceManager.h"

namespace game {

std::shared_ptr<DataProvider> DataProvider::Create(DataTableBase& table) {
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<DataProvider> provider(new DataProvider(table));
  // The provider owns these callbacks; a strong pointer inside them would form a cycle and keep it
  // alive forever.
  std::weak_ptr<DataProvider> weak = provider;
  provider->m_loadAssetCallbacks = std::make_shared<LoadAssetCallbacks>(
      [weak](const std::string& name, const std::shared_ptr<assets::Asset>& asset,
             const std::any&) {
        if (auto self = weak.lock())
          self->OnLoadedAssetSuccess(name, asset);
      },
      [weak](const std::string& name, const std::string& error, const std::any&,
             const std::shared_ptr<assets::Asset>&) {
        if (auto self = weak.lock())
          self->OnLoadedAssetFailed(name, error);
      });
  return provider;
}

void DataProvider::ReadData(const std::string& name) {
  // Without a helper nothing is loaded and the read callback is not called.
  if (!m_helper)
    return;
  ResourceManager* resources = ResourceManager::Active();
  if (!resources) {
    engine::Log::Error("[DataTable] no resource manager to load " + name);
    Report(false);
    return;
  }
  resources->LoadAssetAsync<assets::TextAsset>(name, m_loadAssetCallbacks, {});
}

void DataProvider::OnLoadedAssetSuccess(const std::string& name,
                                        const std::shared_ptr<assets::Asset>& asset) {
  if (!m_dataTable)
    return;
  auto text = std::dynamic_pointer_cast<assets::TextAsset>(asset);
  if (!text) {
    engine::Log::Warning("[DataTable] " + name + " is not a text asset");
    Report(false);
    return;
  }
  Report(m_helper->ParseData(*m_dataTable, text->Text()));
}

void DataProvider::OnLoadedAssetFailed(const std::string&, const std::string&) {
  if (m_dataTable)
    Report(false);
}

void DataProvider::Report(bool success) {
  // Calls a copy, so the callback may replace m_readCallback while it is running.
  if (auto callback = m_readCallback)
    callback(success);
}

}  // namespace game
