/*
 * Loads the data tables and decides whether the loading may go on. StartTask resets the module and
 * requests the tables, OnUpdate waits until the load progress is full, and OnComplete asks the
 * module again whether all of them arrived. If not, or if there is no module, the step restarts
 * and loads every table again, not just the failed ones.
 */
#include "src/startup/LoadTableTask.h"

#include "platform/engine/Log.h"
#include "src/city/CityTablesCheck.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/Ban_string.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Image_key.h"
#include "src/framework/Portraits.h"
#include "src/framework/Product_in_shop.h"

namespace game {

void LoadTableTask::StartTask() {
  m_modules = m_modules.Resolved();
  DataTableModule* tables = m_modules.dataTable;
  if (!tables)
    return;
  // The reset has to precede the requests, or it would hit the tables just asked for.
  tables->ResetDataTableModule();
  LoadGameTables(*tables);
}

void LoadTableTask::LoadGameTables(DataTableModule& tables) {
  tables.LoadDataTable<Ban_string>("ban_string");
  tables.LoadDataTable<Image_key>("image_key");
  tables.LoadDataTable<Portraits>("portraits");
  tables.LoadDataTable<City_table>("city_table");
  tables.LoadDataTable<City_building>("city_building");
  tables.LoadDataTable<IAP_product>("iap_product");
  tables.LoadDataTable<Product_in_shop>("product_in_shop");
}

bool LoadTableTask::OnUpdate() {
  DataTableModule* tables = m_modules.dataTable;
  if (!tables) {
    engine::Log::Error("[LoadTableTask] no data-table module; the tables load again in 3000 ms");
    return false;
  }
  if (tables->CurrentLoadProgress() < 1.0f)
    return true;
  // Full progress says that loading has ended, not that it worked; this test tells the two apart.
  if (tables->hasAllTablesLoaded()) {
    CityTablesCheck::CheckTables(*tables);
    LogLoginStep("03_LoadTable_Completed");
    return false;
  }
  std::string failed;
  // The separator goes before each name but the first: failures a and b read "a, b".
  for (const auto& name : tables->FailedTables())
    failed += (failed.empty() ? "" : ", ") + name;
  engine::Log::Warning("[LoadTableTask] tables failed to load (" + failed +
                       "); all tables load again in 3000 ms");
  return false;
}

CompleteStatusType LoadTableTask::OnComplete() {
  const bool loaded = m_modules.dataTable && m_modules.dataTable->hasAllTablesLoaded();
  return loaded ? CompleteStatusType::Continue : CompleteStatusType::Restart;
}

int LoadTableTask::ProgressValue() {
  if (!m_modules.dataTable)
    return 0;
  // The cast cuts off the fraction, so 0.428 shows as 42 and 0.999 as 99.
  return static_cast<int>(m_modules.dataTable->CurrentLoadProgress() * 100.0f);
}

std::string LoadTableTask::StateDescription() {
  return DescriptionWithDots(m_messageBuilder, m_dotCounter, "^loading_message3");
}

}  // namespace game
