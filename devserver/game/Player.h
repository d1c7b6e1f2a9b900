#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/game/Json.h"

namespace devserver::game {

struct Land {
  int landId = 0;
  int buildingId = 0;
  int level = 0;           // 0 to 4
  bool completed = false;  // reached level 4 once; below 4 it is a damaged house
};

// One player's stored state.
struct Player {
  std::string uid;
  std::string name;
  std::string icon;
  std::string facebookId;  // decimal text, "" when not linked
  int64_t coins = 0;
  int64_t energy = 0;
  int64_t energyTimeMs = 0;
  int64_t shields = 0;
  int cityLevel = 1;
  std::vector<Land> lands;  // built lands of the current city only
  bool isNpc = false;
  std::string pendingAction;  // "Attack" or "Raid" owed by the last spin, else ""
  int pendingMultiply = 1;
  int64_t createdAtMs = 0;

  Land* FindLand(int landId);
  const Land* FindLand(int landId) const;
  int64_t FacebookIdNumber() const;
  // `PlayerSchema` with the given star count (stars depend on the tables).
  Json ToSchema(int stars) const;
  Json LandsJson() const;
  static std::vector<Land> LandsFromJson(const Json& lands);
};

}  // namespace devserver::game
