/*
 * Forwards each loading call of a table to the provider created with it, and detaches that
 * provider on destruction because shared ownership can let the provider outlive the table.
 */
#include "src/framework/DataTableBase.h"

#include "src/framework/DataProvider.h"

namespace game {

DataTableBase::DataTableBase() : m_provider(DataProvider::Create(*this)) {}

DataTableBase::~DataTableBase() {
  m_provider->Detach();
}

void DataTableBase::SetDataHelper(const CsvDataRetriever* helper) {
  m_provider->SetHelper(helper);
}

void DataTableBase::SetReadDataCallback(std::function<void(bool)> callback) {
  m_provider->SetReadCallback(std::move(callback));
}

void DataTableBase::ReadData(const std::string& assetName) {
  m_provider->ReadData(assetName);
}

}  // namespace game
