/*
 * Keeps the counters and failure list behind table loading, plus a process-wide pointer to the
 * current module. The header's LoadDataTable counts a start, and each answer arrives in
 * OnLoadedDataTable.
 */
#include "src/framework/DataTableModule.h"

namespace game {

namespace {

DataTableModule*& ActiveModule() {
  static DataTableModule* active = nullptr;
  return active;
}

}  // namespace

DataTableModule::DataTableModule() : m_previousActive(ActiveModule()) {
  ActiveModule() = this;
}

DataTableModule::~DataTableModule() {
  // Tables go first: a late asset answer must not reach a module that is gone.
  m_dataTables.clear();
  if (ActiveModule() == this)
    ActiveModule() = m_previousActive;
}

DataTableModule* DataTableModule::Active() {
  return ActiveModule();
}

float DataTableModule::CurrentLoadProgress() const {
  // With no load started the ratio would divide by zero, so progress reads as complete.
  if (m_tryLoadTableCount <= 0)
    return 1.0f;
  return static_cast<float>(m_loadedTableCount) / static_cast<float>(m_tryLoadTableCount);
}

void DataTableModule::ResetDataTableModule() {
  m_hasError = false;
  m_failedTables.clear();
  m_tryLoadTableCount = 0;
  m_loadedTableCount = 0;
}

// A failed load counts as answered too, so progress can reach 1 while hasAllTablesLoaded is false.
void DataTableModule::OnLoadedDataTable(const std::string& assetName, bool success) {
  ++m_loadedTableCount;
  if (!success) {
    m_hasError = true;
    m_failedTables.push_back(assetName);
  }
}

}  // namespace game
