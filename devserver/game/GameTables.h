#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver::game {

struct CityRow {
  int id = 0;
  std::string name;
  std::array<int64_t, 3> coin{};  // one, two, three coins
  std::array<int64_t, 3> bag{};   // one, two, three bags
  int64_t attackSuccess = 0;
  int64_t defended = 0;
};

struct HouseRow {
  int id = 0;
  int cityId = 0;
  int buildingId = 0;
  int areaId = 0;
  std::array<int64_t, 4> price{};  // entry n: the step from level n to n + 1
};

struct IapProductRow {
  int id = 0;
  std::string key;
  int limitCount = 0;
  int64_t promoteDuration = 0;
  std::string icon;
};

struct ShopOfferRow {
  int id = 0;
  int fromCityId = 0;
  int exitCityId = 0;
  int productId = 0;
  int64_t coins = 0;
  int spins = 0;
  int shields = 0;
};

// The client's content tables as the server reads them (never written).
class GameTables {
 public:
  explicit GameTables(const std::string& tablesDir);

  const CityRow* City(int level) const;
  // The house rows of one city in land order.
  std::vector<HouseRow> Houses(int cityLevel) const;
  // The highest city level that has houses.
  int HighestCityLevel() const { return m_highestCityLevel; }
  const IapProductRow* ProductByKey(const std::string& key) const;
  const ShopOfferRow* OfferFor(int productId, int cityLevel) const;
  const std::vector<std::string>& Portraits() const { return m_portraits; }
  // The refused words of player names (ban_string.csv), as written there.
  const std::vector<std::string>& BanWords() const { return m_banWords; }

 private:
  std::vector<CityRow> m_cities;
  std::vector<HouseRow> m_houses;
  std::vector<IapProductRow> m_products;
  std::vector<ShopOfferRow> m_offers;
  std::vector<std::string> m_portraits;
  std::vector<std::string> m_banWords;
  int m_highestCityLevel = 0;
};

}  // namespace devserver::game
