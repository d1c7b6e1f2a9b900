// The shipped tables and language file load through the game's own loaders without a single
// dropped row or broken line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/assets/AssetCatalogue.h"
#include "platform/csv/RecordCutter.h"
#include "platform/engine/TestRuntime.h"
#include "src/city/CityTablesCheck.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/Ban_string.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Image_key.h"
#include "src/framework/LanguageFile.h"
#include "src/framework/Portraits.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/ResourceManager.h"
#include "src/startup/LoadTableTask.h"

namespace {

std::string ReadContent(const std::string& file) {
  std::ifstream in(std::string(QM_CONTENT_DIR) + "/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts the records the cutter finds and takes off the three headers, so sixteen records mean
// thirteen rows. A cutting error ends the count just as the end of the text does, which leaves it
// short.
int32_t DataRecords(const std::string& table) {
  const std::string text = ReadContent("tables/" + table + ".csv");
  csv::RecordCutter cutter(text);
  csv::Record record;
  int32_t count = 0;
  while (cutter.Next(record) == csv::RecordCutter::Status::Record)
    ++count;
  return count - 3;
}

TEST(ShippedTables, EverySevenTablesLoadWithEveryRowKept) {
  engine::TestRuntime runtime;
  assets::AssetCatalogue::Options options;
  options.contentRoot = QM_CONTENT_DIR;
  auto catalogue = std::make_shared<assets::AssetCatalogue>(options);
  auto init = catalogue->InitializeAsync();
  // The catalogue starts up asynchronously, so the runtime is run until it is done before any
  // table is requested.
  ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
  assets::BuiltinResources builtin;
  game::ResourceManager resources(builtin, catalogue);
  game::DataTableModule tables;
  tables.ResetDataTableModule();
  game::LoadTableTask::LoadGameTables(tables);
  // LoadGameTables only begins the work. The runtime has to run until progress reaches 1, or the
  // counts below could be read from tables that are not filled yet.
  ASSERT_TRUE(runtime.RunUntil([&] { return tables.CurrentLoadProgress() >= 1.0f; }));
  EXPECT_TRUE(tables.hasAllTablesLoaded());
  // Each loaded count is held against a raw count of the same file, so a row the loader drops
  // makes the two differ.
  EXPECT_EQ(tables.GetDataTable<game::Ban_string>()->Count(), DataRecords("ban_string"));
  EXPECT_EQ(tables.GetDataTable<game::Image_key>()->Count(), DataRecords("image_key"));
  EXPECT_EQ(tables.GetDataTable<game::Portraits>()->Count(), DataRecords("portraits"));
  EXPECT_EQ(tables.GetDataTable<game::City_table>()->Count(), DataRecords("city_table"));
  EXPECT_EQ(tables.GetDataTable<game::City_building>()->Count(), DataRecords("city_building"));
  EXPECT_EQ(tables.GetDataTable<game::IAP_product>()->Count(), DataRecords("iap_product"));
  EXPECT_EQ(tables.GetDataTable<game::Product_in_shop>()->Count(), DataRecords("product_in_shop"));
  // The tutorial's first build: the house of land 3 in city 1 sets the starting coins.
  auto firstHouse = tables.GetDataTable<game::City_building>()->GetDataRow(
      [](const game::City_building& row) { return row.CityId() == 1 && row.BuildingId() == 4; });
  ASSERT_TRUE(firstHouse);
  EXPECT_GT(firstHouse->BuildCost(), 0);
  // Every city has its five houses and payouts, and the payouts after the last city exist for
  // the number of cities the devserver names: every city of the table.
  EXPECT_EQ(game::CityTablesCheck::CheckTables(tables), std::vector<std::string>{});
  // The highest city id stands for the number of cities, which holds as long as the ids run from 1
  // without gaps.
  int32_t cities = 0;
  for (const auto& row : tables.GetDataTable<game::City_building>()->GetAllRows())
    cities = std::max(cities, row->CityId());
  EXPECT_EQ(game::CityTablesCheck::CheckCityLevels(tables, cities), std::vector<std::string>{});
}

TEST(ShippedLanguageFile, ParsesWithoutABreakInBothLanguages) {
  const auto file = game::LanguageFile::Parse(ReadContent("lang/LangFile"));
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(file.warnings.empty()) << file.warnings.front();
  // Vectors compare in order, so English has to come before Japanese.
  EXPECT_EQ(file.availableLangs,
            (std::vector<game::LanguageCode>{game::LanguageCode::EN, game::LanguageCode::JP}));
  // Different sizes reveal a key kept for one language only; at() throws if a language is missing
  // altogether.
  EXPECT_EQ(file.langs.at(game::LanguageCode::EN).size(),
            file.langs.at(game::LanguageCode::JP).size());
}

}  // namespace
