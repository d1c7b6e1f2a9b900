/*
 * Loads the CSV content tables once, in the constructor, and then answers lookups by scanning them
 * in file order, so the first matching row wins. A row that fails its column checks is dropped
 * without stopping the load, but a house table without a usable city throws. Pointers returned by
 * the lookups point into the member vectors and stay valid only as long as this object does.
 */
#include "devserver/game/GameTables.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "devserver/game/CsvTable.h"

namespace devserver::game {

namespace {

// Fields by position; a row with a missing or unreadable number is skipped, as the client does.
class RowReader {
 public:
  explicit RowReader(const CsvTable::Row& row) : m_row(row) {}
  bool Has(size_t count) const { return m_row.size() >= count; }
  std::optional<int64_t> Long(size_t i) const {
    return i < m_row.size() ? CsvTable::ParseInt(m_row[i]) : std::nullopt;
  }
  // The range is tested before narrowing: 3000000000 is readable as Long but gives nullopt here,
  // so the row is dropped instead of storing a wrapped number.
  std::optional<int> Int(size_t i) const {
    auto v = Long(i);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(*v);
  }
  // Does no bounds check, so call Has first.
  const std::string& Text(size_t i) const { return m_row[i]; }

 private:
  // A reference, so the row must outlive the reader.
  const CsvTable::Row& m_row;
};

std::string Path(const std::string& dir, const char* file) {
  return dir + "/" + file;
}

}  // namespace

GameTables::GameTables(const std::string& tablesDir) {
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "city_table.csv"))) {
    RowReader r(raw);
    auto id = r.Int(0);
    if (!r.Has(10) || !id)
      continue;
    CityRow row{*id, r.Text(1), {}, {}, 0, 0};
    bool ok = true;
    // Coins sit in columns 2 to 4 and bags in 5 to 7; i = 1 reads columns 3 and 6. The zeros from
    // value_or are mere fillers, since a row with ok false is never stored.
    for (size_t i = 0; i < 3; ++i) {
      auto coin = r.Int(2 + i);
      auto bag = r.Int(5 + i);
      ok = ok && coin && bag;
      row.coin[i] = coin.value_or(0);
      row.bag[i] = bag.value_or(0);
    }
    auto hit = r.Long(8);
    auto defended = r.Long(9);
    if (!ok || !hit || !defended)
      continue;
    row.attackSuccess = *hit;
    row.defended = *defended;
    m_cities.push_back(row);
  }
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "city_building.csv"))) {
    RowReader r(raw);
    if (!r.Has(8))
      continue;
    // All eight fields are parsed before any is dereferenced, so one test can reject the whole
    // row.
    std::array<std::optional<int>, 8> f;
    for (size_t i = 0; i < 8; ++i)
      f[i] = r.Int(i);
    if (std::any_of(f.begin(), f.end(), [](const auto& v) { return !v; }))
      continue;
    m_houses.push_back(HouseRow{*f[0], *f[1], *f[2], *f[3], {*f[4], *f[5], *f[6], *f[7]}});
    // Taken from the house rows and not from m_cities, so a city without houses does not raise the
    // limit.
    m_highestCityLevel = std::max(m_highestCityLevel, *f[1]);
  }
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "iap_product.csv"))) {
    RowReader r(raw);
    if (!r.Has(6) || !r.Int(0) || !r.Int(2) || !r.Int(3) || !r.Long(4))
      continue;
    m_products.push_back(IapProductRow{*r.Int(0), r.Text(1), *r.Int(2), *r.Long(4), r.Text(5)});
  }
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "product_in_shop.csv"))) {
    RowReader r(raw);
    if (!r.Has(7) || !r.Int(0) || !r.Int(1) || !r.Int(2) || !r.Int(3) || !r.Long(4) || !r.Int(5) ||
        !r.Int(6)) {
      continue;
    }
    m_offers.push_back(
        ShopOfferRow{*r.Int(0), *r.Int(1), *r.Int(2), *r.Int(3), *r.Long(4), *r.Int(5), *r.Int(6)});
  }
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "portraits.csv"))) {
    RowReader r(raw);
    // The number is only a filter: a line whose first cell is not an integer adds no portrait.
    if (r.Has(2) && r.Int(0))
      m_portraits.push_back(r.Text(1));
  }
  for (const auto& raw : CsvTable::Read(Path(tablesDir, "ban_string.csv"))) {
    RowReader r(raw);
    // An empty word would be found in every name, so it is left out.
    if (r.Has(2) && r.Int(0) && !r.Text(1).empty())
      m_banWords.push_back(r.Text(1));
  }
  if (m_highestCityLevel < 1)
    throw std::runtime_error("city_building.csv holds no city");
  // Keeps Portraits() from being empty, whatever the file holds.
  if (m_portraits.empty())
    m_portraits.push_back("pop_portrait_01");
}

const CityRow* GameTables::City(int level) const {
  for (const auto& row : m_cities) {
    if (row.id == level)
      return &row;
  }
  return nullptr;
}

// Returns copies in file order without sorting, so land order depends on the file. An unknown
// level gives an empty list.
std::vector<HouseRow> GameTables::Houses(int cityLevel) const {
  std::vector<HouseRow> rows;
  for (const auto& row : m_houses) {
    if (row.cityId == cityLevel)
      rows.push_back(row);
  }
  return rows;
}

const IapProductRow* GameTables::ProductByKey(const std::string& key) const {
  for (const auto& row : m_products) {
    if (row.key == key)
      return &row;
  }
  return nullptr;
}

// The city range is half open: from 3 and exit 6 covers levels 3, 4 and 5, and an offer starting
// at 6 takes over without overlap. Returns null when no offer covers the level.
const ShopOfferRow* GameTables::OfferFor(int productId, int cityLevel) const {
  for (const auto& row : m_offers) {
    if (row.productId == productId && row.fromCityId <= cityLevel && cityLevel < row.exitCityId)
      return &row;
  }
  return nullptr;
}

}  // namespace devserver::game
