// The shipped content is coherent: every address the tables name is in the catalogue, every
// catalogue file exists and decodes, the city tables keep the invariants the client relies
// on, and the language file carries every key the game shows so far in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/CatalogueIndex.h"
#include "platform/audio/ClipFactory.h"
#include "platform/csv/FieldText.h"
#include "platform/csv/RecordCutter.h"

namespace {

namespace fs = std::filesystem;
using csv::FieldText;

const fs::path kContent = QM_CONTENT_DIR;

// Binary mode hands asset bytes to the decoder unchanged. A file that cannot be opened gives an
// empty string and no error, so callers have to notice emptiness themselves.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The data rows of a table, split at every comma as the rows do it.
std::vector<std::vector<std::string>> Rows(const std::string& table) {
  const std::string text = ReadText(kContent / "tables" / (table + ".csv"));
  csv::RecordCutter cutter(text);
  csv::Record record;
  std::vector<std::vector<std::string>> rows;
  int header = 0;
  while (true) {
    auto status = cutter.Next(record);
    EXPECT_NE(status, csv::RecordCutter::Status::Error) << table << ": " << cutter.ErrorMessage();
    if (status != csv::RecordCutter::Status::Record)
      break;
    // The first three records are headers: the counter reads 0, 1 and 2 for them, and the fourth
    // record is the first data row.
    if (header++ < 3)
      continue;
    std::vector<std::string> fields;
    for (auto field : FieldText::SplitAtEveryComma(record.raw))
      fields.emplace_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// A column past the end of a short row and a cell that is no integer both end as an empty
// optional. Either one records a failure naming the column and the row's first cell, then gives 0
// so the calling test goes on.
int64_t Number(const std::vector<std::string>& row, size_t column) {
  auto value = column < row.size() ? FieldText::ParseInt64(row[column]) : std::nullopt;
  EXPECT_TRUE(value) << "column " << column << " of row " << (row.empty() ? "" : row[0]);
  return value.value_or(0);
}

assets::CatalogueIndex Catalogue() {
  std::string error;
  auto index = assets::CatalogueIndex::Parse(ReadText(kContent / "catalogue.json"), error);
  EXPECT_TRUE(index) << error;
  return index.value_or(assets::CatalogueIndex{});
}

// Keys of the language file with their cells, as the service reads it.
std::map<std::string, std::vector<std::string>> LanguageLines() {
  std::map<std::string, std::vector<std::string>> lines;
  std::istringstream in(ReadText(kContent / "lang" / "LangFile"));
  std::string line;
  while (std::getline(in, line)) {
    // Only lines that start with '^' count, which leaves out the header line. It also guarantees
    // at least one cell, so cells[0] exists below.
    if (line.empty() || line[0] != '^')
      continue;
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream split(line);
    // std::getline yields no cell after a final tab: a key, a tab, a text and a closing tab give
    // two cells, not three. An empty last text therefore shows up as a wrong cell count.
    while (std::getline(split, cell, '\t'))
      cells.push_back(cell);
    EXPECT_TRUE(lines.emplace(cells[0], cells).second) << "repeated key " << cells[0];
  }
  return lines;
}

TEST(Content, EverySpriteAddressTheTablesNameIsASpriteInTheCatalogue) {
  const auto catalogue = Catalogue();
  std::vector<std::pair<std::string, std::string>> named;  // table, address
  for (const auto& row : Rows("portraits"))
    named.emplace_back("portraits", row.at(1));
  for (const auto& row : Rows("iap_product"))
    named.emplace_back("iap_product", row.at(5));
  for (const auto& row : Rows("image_key")) {
    named.emplace_back("image_key", row.at(2));
    named.emplace_back("image_key", row.at(3));
  }
  // Tables that could not be read would name nothing, and the loop below would pass without
  // checking anything.
  ASSERT_GT(named.size(), 30u);
  for (const auto& [table, address] : named) {
    const auto* entry = catalogue.Find(address);
    ASSERT_TRUE(entry) << table << " names " << address;
    EXPECT_EQ(entry->type, "sprite") << address;
  }
}

TEST(Content, CatalogueListsExactlyTheShippedFilesAndEachDecodes) {
  const auto catalogue = Catalogue();
  // The comparison runs both ways: the first loop takes every entry to its file, and the second
  // takes every item in two folders back to this set.
  std::set<std::string> listed;
  for (const auto& entry : catalogue.Entries()) {
    listed.insert(entry.file);
    const std::string bytes = ReadText(kContent / entry.file);
    // ReadText turns a missing file into an empty string, so this one check covers missing and
    // empty files alike.
    ASSERT_FALSE(bytes.empty()) << entry.file;
    std::string error;
    EXPECT_TRUE(assets::AssetDecoder::Decode(entry.type, entry.address, bytes, error))
        << entry.address << ": " << error;
  }
  for (const char* dir : {"tables", "sprites"}) {
    for (const auto& item : fs::directory_iterator(kContent / dir)) {
      const std::string file = std::string(dir) + "/" + item.path().filename().string();
      EXPECT_TRUE(listed.count(file)) << file << " is missing from catalogue.json "
                                      << "(run content/tools/make_catalogue.py)";
    }
  }
  for (const char* table : {"ban_string", "image_key", "portraits", "city_table", "city_building",
                            "iap_product", "product_in_shop", "LangFile"}) {
    EXPECT_TRUE(catalogue.Find(table)) << table;
  }
}

TEST(Content, FourteenClipsSynthesizeUnderTheirNames) {
  for (const char* name : {"BGM", "SlotStop", "SlotCoin", "SlotItem", "Smoke", "GetStar",
                           "ButtonClick", "CityComplete", "BuildingComplete", "DefenseSuccess",
                           "AttackStart", "Build", "RouletteRotating", "Reward"}) {
    std::string error;
    auto clip = audio::ClipFactory::FromFile(
        name, (kContent / "audio" / (std::string(name) + ".json")).string(), error);
    ASSERT_TRUE(clip) << name << ": " << error;
    EXPECT_GT(clip->DurationMs(), 10.0) << name;
  }
  // Each of the fourteen names above has to load from its own file, so a count of 14 leaves no
  // room for an extra one.
  EXPECT_EQ(std::distance(fs::directory_iterator(kContent / "audio"), fs::directory_iterator{}),
            14);
}

TEST(Content, CitiesHaveFiveHousesInLandOrderAndPricesRiseByCity) {
  const auto houses = Rows("city_building");
  const auto cities = Rows("city_table");
  std::map<int64_t, std::vector<std::vector<std::string>>> byCity;
  std::set<int64_t> ids;
  for (const auto& row : houses) {
    ASSERT_GE(row.size(), 8u);
    EXPECT_TRUE(ids.insert(Number(row, 0)).second) << "repeated id " << row[0];
    // Rows are grouped in file order, so the land check below also fixes the order of a city's
    // five rows in the table.
    byCity[Number(row, 1)].push_back(row);
  }
  const int64_t cityCount = static_cast<int64_t>(byCity.size());
  EXPECT_GE(cityCount, 10);
  // The keys are distinct, so a gap pushes the highest level above the count: levels 1, 2 and 4
  // are three cities with a top level of 4.
  EXPECT_EQ(byCity.rbegin()->first, cityCount) << "city levels run from 1 without gaps";
  int64_t previousTotal = 0;
  for (const auto& [city, rows] : byCity) {
    ASSERT_EQ(rows.size(), 5u) << "city " << city;
    int64_t total = 0;
    for (size_t land = 0; land < rows.size(); ++land) {
      EXPECT_EQ(Number(rows[land], 2), static_cast<int64_t>(land + 1)) << "city " << city;
      // Columns 4 to 7 hold a house's four prices. Each has to fit a signed 32-bit integer, while
      // the city total of twenty of them is added up in 64 bits.
      for (size_t step = 4; step < 8; ++step) {
        EXPECT_GT(Number(rows[land], step), 0);
        EXPECT_LE(Number(rows[land], step), INT32_MAX);
        total += Number(rows[land], step);
      }
    }
    // The map walks the cities in rising order, so each total is compared with that of the city
    // before it; equal totals fail as well.
    EXPECT_GT(total, previousTotal) << "city " << city;
    previousTotal = total;
  }
  // The city table has one row more than there are cities with houses: ten cities need eleven
  // rows.
  ASSERT_EQ(static_cast<int64_t>(cities.size()), cityCount + 1);
  int64_t previousCoin = 0;
  for (size_t i = 0; i < cities.size(); ++i) {
    ASSERT_GE(cities[i].size(), 10u);
    EXPECT_EQ(Number(cities[i], 0), static_cast<int64_t>(i + 1));
    EXPECT_GT(Number(cities[i], 2), previousCoin);
    previousCoin = Number(cities[i], 2);
  }
}

TEST(Content, ProductsAndShopOffersCoverEveryCityLevel) {
  const auto products = Rows("iap_product");
  for (size_t i = 0; i < products.size(); ++i)
    EXPECT_EQ(Number(products[i], 0), static_cast<int64_t>(i + 1)) << "ids run without gaps";
  ASSERT_GE(products.size(), 13u);
  EXPECT_EQ(Number(products[12], 2), 1) << "the starter pack is bought once";
  EXPECT_GT(Number(products[12], 4), 0) << "the starter pack is offered for a while";
  const auto offers = Rows("product_in_shop");
  // The count includes the extra row after the last city, so the offers have to cover that level
  // too.
  const int64_t levels = static_cast<int64_t>(Rows("city_table").size());
  for (int64_t level = 1; level <= levels; ++level) {
    for (int64_t product = 1; product <= 13; ++product) {
      int found = 0;
      for (const auto& offer : offers) {
        // Columns 1 and 2 form a half-open range of city levels: an offer with 1 and 5 holds for
        // levels 1 to 4, and at level 5 another offer has to take over.
        if (Number(offer, 3) != product || Number(offer, 1) > level || level >= Number(offer, 2))
          continue;
        ++found;
        const bool spins = product <= 6, coins = product >= 7 && product <= 12;
        // Products 1 to 6 give spins only (column 5), 7 to 12 coins only (column 4), and 13 gives
        // both. Comparing truth values also fails an offer that gives something outside its kind.
        EXPECT_EQ(Number(offer, 5) > 0, spins || product == 13) << offer[0];
        EXPECT_EQ(Number(offer, 4) > 0, coins || product == 13) << offer[0];
      }
      EXPECT_EQ(found, 1) << "product " << product << " at city level " << level;
    }
  }
  const auto portraits = Rows("portraits");
  for (size_t i = 0; i < portraits.size(); ++i)
    EXPECT_EQ(Number(portraits[i], 0), static_cast<int64_t>(i + 1)) << "ids run without gaps";
  for (const auto& row : Rows("ban_string")) {
    ASSERT_GE(row.size(), 2u);
    EXPECT_FALSE(row[1].empty());
  }
}

TEST(Content, LanguageFileHasEveryKeyInEnglishAndJapanese) {
  const auto lines = LanguageLines();
  for (const char* key : {"^text_yeah!",
                          "^text_yes",
                          "^text_no",
                          "^text_close",
                          "^text_shop",
                          "^text_reward",
                          "^text_warning!",
                          "^text_check_internet",
                          "^text_loading",
                          "^loading_message2",
                          "^loading_message3",
                          "^text_guest_logining",
                          "^text_facebook_logining",
                          "^hint_need_update",
                          "^login_fb_title",
                          "^login_fb_dialog_1",
                          "^login_fb_dialog_2",
                          "^login_fb_dialog_3",
                          "^notify_title",
                          "^notify_description",
                          "^notify_below20_title",
                          "^notify_below20_description",
                          "^notify_retention_title",
                          "^notify_retention_description",
                          "^notify_retention_title2",
                          "^notify_retention_description2",
                          "^text_d",
                          "^text_h",
                          "^text_m",
                          "^text_s"}) {
    auto it = lines.find(key);
    ASSERT_NE(it, lines.end()) << key;
    // The cells are the key, the English text and the Japanese text; the size is checked first
    // because both texts are indexed next.
    ASSERT_EQ(it->second.size(), 3u) << key;
    EXPECT_FALSE(it->second[1].empty()) << key;
    EXPECT_FALSE(it->second[2].empty()) << key;
  }
  std::istringstream in(ReadText(kContent / "lang" / "LangFile"));
  std::string header;
  std::getline(in, header);
  // LanguageLines skips the header, so it is read here on its own. The exact match fixes the
  // column order and would also fail on a carriage return at the end of the line.
  EXPECT_EQ(header, "Key\tEN\tJP");
}

// Keys shown from code (scripts, dialogs, alerts) are no template's, so the content check never
// sees them: every quoted "^key" in the game's sources has both texts.
TEST(Content, EveryKeyTheCodeShowsHasBothTexts) {
  const auto lines = LanguageLines();
  // Matches a whole string literal that starts with '^' and holds no blanks or quotes; the group
  // keeps the key without its quotes. The literal "^text_yes" gives ^text_yes, while one with a
  // space inside is passed over.
  const std::regex quotedKey("\"(\\^[^\"\\s]+)\"");
  size_t keys = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QM_SOURCE_DIR) / "src")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h")
      continue;
    const std::string text = ReadText(entry.path());
    // The iterator points into the text and the expression, so both have to stay alive as named
    // variables for the whole loop.
    for (std::sregex_iterator it(text.begin(), text.end(), quotedKey), end; it != end; ++it) {
      const std::string key = (*it)[1];
      ++keys;
      const auto line = lines.find(key);
      if (line == lines.end()) {
        ADD_FAILURE() << entry.path().filename().string() << " shows " << key
                      << ", which the language file lacks";
        // A missing key is recorded and the scan goes on, so one run lists all of them.
        continue;
      }
      EXPECT_TRUE(line->second.size() == 3 && !line->second[1].empty() && !line->second[2].empty())
          << entry.path().filename().string() << " shows " << key << ", which lacks a text";
    }
  }
  EXPECT_GT(keys, 100u) << "the sources were not found";
}

}  // namespace
