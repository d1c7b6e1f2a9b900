/*
 * Loads CSV tables through the resource manager and checks which rows survive, how load progress
 * is counted and how single row types parse their text. Serve writes the tables and a catalogue to
 * a temporary directory, waits for the catalogue to initialise and then builds the manager, so it
 * has to run before a table is loaded. A first load is answered on later frames, so LoadOne steps
 * the runtime until progress reaches 1. The row tests skip all of this and hand a line straight to
 * ParseDataRow.
 */
#include "src/framework/DataTableModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/assets/TextAsset.h"
#include "platform/engine/TestRuntime.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/Ban_string.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Image_key.h"
#include "src/framework/Portraits.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/ResourceManager.h"

namespace {

using game::DataTableModule;

constexpr const char* kHeaders = "Id,Name\nint,string\nrow,text\n";

// Tables served as built-in texts through a catalogue-less manager would fail; the tests
// serve them from an initialised catalogue over a temporary content directory instead.
class DataTableModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. A parameterised test has a slash in
    // its name, so the root can be nested and create_directories has to make the parent too.
    root = std::filesystem::temp_directory_path() /
           ("qm-tables-" + std::to_string(::getpid()) + "-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Writes the tables and a catalogue naming them, then makes the manager.
  void Serve(const std::map<std::string, std::string>& tables) {
    // The catalogue is put together as text, one entry per table with its type and file. Names are
    // pasted in unescaped, so they must be fit for both a JSON string and a file name.
    std::string index = R"({"version": "t", "entries": {)";
    bool first = true;
    for (const auto& [name, text] : tables) {
      std::ofstream(root / (name + ".csv"), std::ios::binary) << text;
      index += (first ? "" : ",") +
               ("\"" + name + "\": {\"type\": \"table\", \"file\": \"" + name + ".csv\"}");
      first = false;
    }
    // Closes the entries and the whole object. The temporary stream ends with the statement, so
    // the file is complete before the catalogue reads it.
    std::ofstream(root / "catalogue.json") << index << "}}";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);
  }

  template <typename T>
  const game::IDataTable<T>& LoadOne(const std::string& text) {
    Serve({{"table", text}});
    module.LoadDataTable<T>("table");
    // Waits on progress and not on hasAllTablesLoaded, which stays false after a refused file and
    // would never end the wait.
    runtime.RunUntil([&] { return module.CurrentLoadProgress() >= 1.0f; });
    return *module.GetDataTable<T>();
  }

  engine::TestRuntime runtime;
  std::filesystem::path root;
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::unique_ptr<game::ResourceManager> resources;
  DataTableModule module;
};

std::vector<int32_t> Ids(const std::vector<std::shared_ptr<const game::Portraits>>& rows) {
  std::vector<int32_t> ids;
  for (const auto& row : rows)
    ids.push_back(row->Id());
  return ids;
}

struct TableCase {
  const char* name;
  std::string text;
  std::vector<int32_t> ids;
  bool loaded;
};

class DataTableCases : public DataTableModuleTest, public testing::WithParamInterface<TableCase> {};

TEST_P(DataTableCases, KeepsAndDropsRowsAsTheFileSays) {
  const auto& c = GetParam();
  const auto& table = LoadOne<game::Portraits>(c.text);
  EXPECT_EQ(Ids(table.GetAllRows()), c.ids);
  EXPECT_EQ(module.hasAllTablesLoaded(), c.loaded);
  EXPECT_EQ(module.DataTableCount(), 1);
}

// Empty lines are skipped before headers are counted, but a line of spaces counts as one of the
// three. In BadRowsDropped, 1 has too few columns, and x and 1.5 aren't integers, so 2 alone
// stays. A quote inside an unquoted field stops the reader: row 1 is kept and row 3 is never
// reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataTableCases,
    testing::Values(
        TableCase{"OnlyHeaders", kHeaders, {}, true},
        TableCase{
            "EmptyLinesAreNotHeaders", "\nId,Name\n\nint,string\n\n\nrow,text\n3,a\n", {3}, true},
        TableCase{"SpacesLineIsAHeaderRecord", "Id,Name\n   \nrow,text\n3,a\n", {3}, true},
        TableCase{
            "SpacesLineAfterHeadersMakesNoRow", std::string(kHeaders) + "   \n4,b\n", {4}, true},
        TableCase{"RepeatedIdKeepsTheFirst",
                  std::string(kHeaders) + "5,first\n5,second\n6,x\n",
                  {5, 6},
                  true},
        TableCase{"BadRowsDropped", std::string(kHeaders) + "1\nx,b\n2,ok\n1.5,c\n", {2}, true},
        TableCase{"QuotedLineBreakKeepsRecord",
                  std::string(kHeaders) + "7,\"two\nlines\"\n8,z\n",
                  {7, 8},
                  true},
        TableCase{"UnicodeWhiteSpaceAroundARecordIsTrimmed",
                  std::string(kHeaders) + "\u00A09,a\n10,b\u3000\n\u2003\n",
                  {9, 10},
                  true},
        TableCase{"ReaderRefusalKeepsEarlierRows",
                  std::string(kHeaders) + "1,a\n2,b\"c\n3,d\n",
                  {1},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTableModuleTest, ProgressCountsEveryAnswerAndReloadEmptiesFirst) {
  // With nothing requested, progress is already 1, so a caller waiting on it goes straight on.
  EXPECT_EQ(module.CurrentLoadProgress(), 1.0f);
  EXPECT_TRUE(module.hasAllTablesLoaded());
  EXPECT_EQ(module.GetDataTable<game::Portraits>(), nullptr);
  Serve({{"portraits", std::string(kHeaders) + "1,pop_a\n2,pop_b\n"}});
  module.ResetDataTableModule();
  module.LoadDataTable<game::Portraits>("portraits");
  module.LoadDataTable<game::Ban_string>("missing");
  EXPECT_EQ(module.CurrentLoadProgress(), 0.0f);
  ASSERT_TRUE(runtime.RunUntil([&] { return module.CurrentLoadProgress() >= 1.0f; }));
  // The missing file counts as an answer, so progress is full though a load failed. Its table
  // exists but is empty.
  EXPECT_FALSE(module.hasAllTablesLoaded());
  EXPECT_TRUE(module.HasDataTable<game::Ban_string>());
  EXPECT_EQ(module.GetDataTable<game::Ban_string>()->Count(), 0);
  auto held = module.GetDataTable<game::Portraits>()->GetDataRow(2);
  ASSERT_TRUE(held);

  // The text is held now: the second load answers inside the call, before the try count
  // rises, and both loads count until a reset.
  module.LoadDataTable<game::Portraits>("portraits");
  // Portraits, the missing table and portraits again: the count is of load calls, not of distinct
  // tables.
  EXPECT_EQ(module.DataTableCount(), 3);
  EXPECT_EQ(module.CurrentLoadProgress(), 1.0f);
  const auto* table = module.GetDataTable<game::Portraits>();
  EXPECT_EQ(table->Count(), 2);
  EXPECT_EQ(held->IconName(), "pop_b");  // a row held across the reload stays valid
  EXPECT_NE(table->GetDataRow(2), held);
}

TEST_F(DataTableModuleTest, LookupsByIdAndPredicateInFileOrder) {
  const auto& table =
      LoadOne<game::Portraits>(std::string(kHeaders) + "9,pop_z\n2,pop_y\n5,pop_y\n");
  EXPECT_TRUE(table.HasDataRow(5));
  EXPECT_FALSE(table.GetDataRow(4));
  auto isY = [](const game::Portraits& row) { return row.IconName() == "pop_y"; };
  // Rows 2 and 5 both match, and the first in the file wins.
  EXPECT_EQ(table.GetDataRow(isY)->Id(), 2);
  EXPECT_EQ(Ids(*table.GetDataRows(isY)), (std::vector<int32_t>{2, 5}));
  EXPECT_TRUE(table.GetDataRows([](const auto&) { return false; })->empty());
  // No predicate gives no list at all, which differs from the empty list for a predicate that
  // matches nothing.
  EXPECT_FALSE(table.GetDataRows(nullptr).has_value());
  EXPECT_FALSE(table.GetDataRow(game::IDataTable<game::Portraits>::Predicate{}));
  EXPECT_EQ(Ids(table.GetAllRows()), (std::vector<int32_t>{9, 2, 5}));
}

// Null means the row refused the text, so a test may follow the result without a check just where
// the text must be accepted.
template <typename Row>
std::shared_ptr<Row> Parse(const std::string& text) {
  auto row = std::make_shared<Row>();
  return row->ParseDataRow(text) ? row : nullptr;
}

TEST(TableRows, BanWordKeepsCommasDropsEndQuotesAndLowerCases) {
  auto row = Parse<game::Ban_string>("7,\"Bad, Word\"");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Id(), 7);
  EXPECT_EQ(row->BanWord(), "bad, word");
  // Two quotes in front and one behind are dropped, so the ends needn't match. Lower-casing
  // reaches accented and full-width letters, and leaves 運営 alone.
  EXPECT_EQ(Parse<game::Ban_string>("8,\"\"ÄRGER Ñ ＡＢ 運営\"")->BanWord(), "ärger ñ ａｂ 運営");
  EXPECT_FALSE(Parse<game::Ban_string>("7"));
  // An empty word is in every name and would refuse them all.
  EXPECT_FALSE(Parse<game::Ban_string>("7,"));
  EXPECT_FALSE(Parse<game::Ban_string>("7,\"\""));
  // These bytes aren't valid UTF-8. They pass through unchanged, and the Z after the cut-off
  // two-byte lead is still lowered.
  EXPECT_EQ(game::Ban_string::LowerCase("A\xff\xc3Z"), "a\xff\xc3z");
}

TEST(TableRows, TextFieldsStayExactlyAsWritten) {
  EXPECT_EQ(Parse<game::Portraits>("3,\"pop_q\"")->IconName(), "\"pop_q\"");
  // A fifth column is ignored, while a missing fourth refuses the row.
  auto key = Parse<game::Image_key>("1,title,en_a,jp_a,extra");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->JP(), "jp_a");
  EXPECT_FALSE(Parse<game::Image_key>("1,title,en_a"));
  // Spaces are trimmed from the id but kept in the name. The last two amounts lie beyond the
  // signed 32-bit range, which ends at 2147483647, so those columns must be read as 64-bit.
  auto city = Parse<game::City_table>(" 2 , Moss Gate ,1,2,3,4,5,6,3000000000,-4000000000");
  ASSERT_TRUE(city);
  EXPECT_EQ(city->Id(), 2);
  EXPECT_EQ(city->CityName(), " Moss Gate ");
  EXPECT_EQ(city->AttackSuccssAmount(), 3000000000LL);
  EXPECT_EQ(city->DefendedAmount(), -4000000000LL);
  EXPECT_FALSE(Parse<game::City_table>("2,Moss,1,2,3,4,5,6,7"));
}

struct NumberRowCase {
  const char* text;
  bool kept;
};

class IapRows : public testing::TestWithParam<NumberRowCase> {};

TEST_P(IapRows, NumberColumnsKeepTheirWidth) {
  EXPECT_EQ(Parse<game::IAP_product>(GetParam().text) != nullptr, GetParam().kept)
      << GetParam().text;
}

// 5000000000 fits the fifth column but not the third, so the columns differ in width. Spaces
// around a number are allowed; 1.0 and 1e3 are refused because these columns take plain integers.
INSTANTIATE_TEST_SUITE_P(Cases, IapRows,
                         testing::Values(NumberRowCase{"13, app.starter , 1 ,0,259200,icon", true},
                                         NumberRowCase{"13,app.starter,1,0,5000000000,icon", true},
                                         NumberRowCase{"13,app.starter,5000000000,0,1,icon", false},
                                         NumberRowCase{"13,app.starter,1.0,0,1,icon", false},
                                         NumberRowCase{"13,app.starter,1,0,1e3,icon", false},
                                         NumberRowCase{"13,app.starter,1,0,1", false}));

TEST(TableRows, HouseAndShopRowsReadEveryColumn) {
  auto house = Parse<game::City_building>("7, 2,3,0,100,200,300,400");
  ASSERT_TRUE(house);
  EXPECT_EQ(house->CityId(), 2);
  EXPECT_EQ(house->BuildingId(), 3);
  EXPECT_EQ(house->Level4Cost(), 400);
  EXPECT_FALSE(Parse<game::City_building>("7,2,3,0,100,200,300"));
  auto offer = Parse<game::Product_in_shop>("40,8,12,7,4000000000,0,0");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->CoinAmount(), 4000000000LL);
  // The sixth column is narrower than the coin amount: 3000000000 is past the signed 32-bit limit
  // and refuses the whole row.
  EXPECT_FALSE(Parse<game::Product_in_shop>("40,8,12,7,1,3000000000,0"));
}

}  // namespace
