/*
 * Finds a player's built lands and turns the stored state into JSON. ToSchema nests the array from
 * LandsJson under the city; PlayerStore saves that same array as text and reads it back through
 * LandsFromJson, so these two methods must agree on the member names.
 */
#include "devserver/game/Player.h"

#include <charconv>

namespace devserver::game {

Land* Player::FindLand(int landId) {
  for (auto& land : lands) {
    if (land.landId == landId)
      return &land;
  }
  return nullptr;
}

const Land* Player::FindLand(int landId) const {
  return const_cast<Player*>(this)->FindLand(landId);
}

int64_t Player::FacebookIdNumber() const {
  int64_t value = 0;
  const auto [end, ec] =
      std::from_chars(facebookId.data(), facebookId.data() + facebookId.size(), value);
  // from_chars stops at the first character that cannot belong to the number, so "12a" ends early
  // and gives 0, as do empty text (not linked) and a value beyond int64_t.
  if (ec != std::errc() || end != facebookId.data() + facebookId.size())
    return 0;
  return value;
}

Json Player::LandsJson() const {
  Json out = Json::array();
  for (const auto& land : lands) {
    out.push_back({{"landId", land.landId},
                   {"buildingId", land.buildingId},
                   {"level", land.level},
                   {"completed", land.completed}});
  }
  return out;
}

std::vector<Land> Player::LandsFromJson(const Json& lands) {
  std::vector<Land> out;
  // The result of a failed parse is not an array either, so unreadable stored text becomes an
  // empty list.
  if (!lands.is_array())
    return out;
  for (const auto& land : lands) {
    out.push_back(Land{land.value("landId", 0), land.value("buildingId", 0), land.value("level", 0),
                       land.value("completed", false)});
  }
  return out;
}

Json Player::ToSchema(int stars) const {
  Json out = Json::object();
  out["name"] = name;
  out["iconName"] = icon;
  out["coinCount"] = coins;
  out["energyCount"] = energy;
  out["energyTime"] = energyTimeMs;
  out["spinAction"] = pendingAction;
  out["shieldCount"] = shields;
  out["starCount"] = stars;
  out["city"] = {{"cityLevel", cityLevel}, {"land", LandsJson()}};
  out["_id"] = uid;
  out["facebookId"] = FacebookIdNumber();
  return out;
}

}  // namespace devserver::game
