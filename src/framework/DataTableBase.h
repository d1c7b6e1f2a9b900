#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game {

class CsvDataRetriever;
class DataProvider;

// The part of a table that loading needs, whatever its row type.
class DataTableBase {
 public:
  DataTableBase();
  virtual ~DataTableBase();
  DataTableBase(const DataTableBase&) = delete;
  DataTableBase& operator=(const DataTableBase&) = delete;

  void SetDataHelper(const CsvDataRetriever* helper);
  void SetReadDataCallback(std::function<void(bool)> callback);
  void ReadData(const std::string& assetName);

  virtual bool AddDataRow(const std::string& dataRowString) = 0;
  virtual std::string TableName() const = 0;

 private:
  std::shared_ptr<DataProvider> m_provider;
};

}  // namespace game
