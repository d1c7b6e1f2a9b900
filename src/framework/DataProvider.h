#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace assets {
class Asset;
}

namespace game {

class CsvDataRetriever;
class DataTableBase;
class LoadAssetCallbacks;

// Loads a table's text asset through the resource manager and parses it into the table.
// Its callbacks may arrive after the table is gone (the resource manager keeps them), so
// the table detaches itself when it is destroyed.
class DataProvider : public std::enable_shared_from_this<DataProvider> {
 public:
  static std::shared_ptr<DataProvider> Create(DataTableBase& table);

  void SetHelper(const CsvDataRetriever* helper) { m_helper = helper; }
  void SetReadCallback(std::function<void(bool)> callback) { m_readCallback = std::move(callback); }
  void ReadData(const std::string& name);
  void Detach() { m_dataTable = nullptr; }

 private:
  explicit DataProvider(DataTableBase& table) : m_dataTable(&table) {}
  void OnLoadedAssetSuccess(const std::string& name, const std::shared_ptr<assets::Asset>& asset);
  void OnLoadedAssetFailed(const std::string& name, const std::string& errorMessage);
  void Report(bool success);

  DataTableBase* m_dataTable;
  const CsvDataRetriever* m_helper = nullptr;
  std::shared_ptr<const LoadAssetCallbacks> m_loadAssetCallbacks;
  std::function<void(bool)> m_readCallback;
};

}  // namespace game
