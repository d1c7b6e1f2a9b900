#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "src/framework/CsvDataRetriever.h"
#include "src/framework/DataTableBase.h"
#include "src/framework/IDataTable.h"

namespace game {

// The read-only CSV data tables, one per row type, loaded through the resource manager.
// Progress counts the loads started and answered since the last reset; an answer may come
// inside LoadDataTable when the text is already held, so callers read the counters only
// after every load has been started.
class DataTableModule {
 public:
  // Rows by Id, kept in file order (a map would lose it).
  template <typename T>
  class DataTable : public DataTableBase, public IDataTable<T> {
   public:
    using typename IDataTable<T>::Row;
    using typename IDataTable<T>::Predicate;

    bool AddDataRow(const std::string& dataRowString) override {
      auto row = std::make_shared<T>();
      if (!row->ParseDataRow(dataRowString))
        return false;
      return InternalAddRowData(std::move(row));
    }
    std::string TableName() const override { return std::string(T::kTypeName); }
    int32_t Count() const override { return static_cast<int32_t>(m_rows.size()); }
    bool HasDataRow(int32_t id) const override { return m_byId.count(id) > 0; }
    Row GetDataRow(int32_t id) const override {
      auto it = m_byId.find(id);
      return it == m_byId.end() ? nullptr : m_rows[it->second];
    }
    Row GetDataRow(const Predicate& predicate) const override {
      if (!predicate)
        return nullptr;
      for (const auto& row : m_rows) {
        if (predicate(*row))
          return row;
      }
      return nullptr;
    }
    std::optional<std::vector<Row>> GetDataRows(const Predicate& predicate) const override {
      if (!predicate)
        return std::nullopt;
      std::vector<Row> found;
      for (const auto& row : m_rows) {
        if (predicate(*row))
          found.push_back(row);
      }
      return found;
    }
    std::vector<Row> GetAllRows() const override { return m_rows; }
    void RemoveAllDataRows() override {
      m_rows.clear();
      m_byId.clear();
    }

   private:
    // A repeated Id keeps the first row ("[{0}] has duplicate ID: {1}").
    bool InternalAddRowData(std::shared_ptr<T> row) {
      if (m_byId.count(row->Id()))
        return false;
      m_byId[row->Id()] = m_rows.size();
      m_rows.push_back(std::move(row));
      return true;
    }

    std::vector<Row> m_rows;
    std::map<int32_t, size_t> m_byId;
  };

  DataTableModule();
  ~DataTableModule();
  // The module that readers outside GameCore's reach use: the last one made and alive.
  static DataTableModule* Active();
  DataTableModule(const DataTableModule&) = delete;
  DataTableModule& operator=(const DataTableModule&) = delete;

  template <typename T>
  void LoadDataTable(const std::string& assetName) {
    DataTable<T>& table = CreateOrGetDataTable<T>();
    table.SetReadDataCallback(
        [this, assetName](bool success) { OnLoadedDataTable(assetName, success); });
    table.ReadData(assetName);
    ++m_tryLoadTableCount;
  }

  float CurrentLoadProgress() const;
  bool hasAllTablesLoaded() const { return !m_hasError; }
  // The tables that failed since the last reset, in the order they answered.
  const std::vector<std::string>& FailedTables() const { return m_failedTables; }
  void ResetDataTableModule();
  int32_t DataTableCount() const { return m_loadedTableCount; }

  template <typename T>
  bool HasDataTable() const {
    return m_dataTables.count(std::type_index(typeid(T))) > 0;
  }
  // Empty when the row type was never loaded.
  template <typename T>
  const IDataTable<T>* GetDataTable() const {
    auto it = m_dataTables.find(std::type_index(typeid(T)));
    return it == m_dataTables.end() ? nullptr : static_cast<const DataTable<T>*>(it->second.get());
  }

 private:
  template <typename T>
  DataTable<T>& CreateOrGetDataTable() {
    auto& slot = m_dataTables[std::type_index(typeid(T))];
    if (slot) {
      auto& table = static_cast<DataTable<T>&>(*slot);
      table.RemoveAllDataRows();
      return table;
    }
    auto table = std::make_unique<DataTable<T>>();
    table->SetDataHelper(&m_dataTableHelper);
    slot = std::move(table);
    return static_cast<DataTable<T>&>(*slot);
  }
  void OnLoadedDataTable(const std::string& assetName, bool success);

  std::map<std::type_index, std::unique_ptr<DataTableBase>> m_dataTables;
  CsvDataRetriever m_dataTableHelper;
  bool m_hasError = false;
  std::vector<std::string> m_failedTables;
  int32_t m_tryLoadTableCount = 0;
  int32_t m_loadedTableCount = 0;
  DataTableModule* m_previousActive = nullptr;
};

}  // namespace game
