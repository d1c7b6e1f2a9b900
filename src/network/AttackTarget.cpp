/*
 * Asks the server for players to attack and keeps the first candidate as the target. SendAttack
 * stores the caller's callback and sends the request. The answer handler puts a made-up opponent
 * at the front when the list is empty or its first city has nothing to hit, then hands the same
 * list to the callback. A failed answer clears the target, and the callback still runs.
 */
#include "src/network/AttackTarget.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "src/city/City_building.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameUtility.h"
#include "src/framework/Portraits.h"
#include "src/network/GameDataContext.h"

namespace game {

namespace {

constexpr int32_t kNpcLandSlots = 5;
// Checked before a land is added, so at least one of the five slots stays empty even when every
// draw comes up taken.
constexpr size_t kNpcMostLands = 4;
constexpr int32_t kCompleteLevel = 4;

int32_t HighestCityLevel() {
  return GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
}

// A number from 1 to `count`; 0 (and no draw) when there is none to draw.
int32_t DrawOneTo(engine::Random& random, int32_t count) {
  // The upper bound of Range is exclusive, hence the + 1: a count of 3 calls Range(1, 4) and gives
  // 1, 2 or 3.
  return count >= 1 ? random.Range(1, count + 1) : 0;
}

std::string RandomPortrait(engine::Random& random, const DataTableModule* tables) {
  const auto* portraits = tables ? tables->GetDataTable<Portraits>() : nullptr;
  // The drawn number serves as the row id, so a portrait whose id lies above the row count is not
  // picked. An id without a row gives an empty name.
  const int32_t id = DrawOneTo(random, portraits ? portraits->Count() : 0);
  auto row = portraits ? portraits->GetDataRow(id) : nullptr;
  return row ? row->IconName() : std::string();
}

std::vector<int32_t> BuildingIdsOfCity(const DataTableModule* tables, int32_t cityLevel) {
  std::vector<int32_t> ids;
  const auto* buildings = tables ? tables->GetDataTable<City_building>() : nullptr;
  if (!buildings)
    return ids;
  // The ids keep the table's row order, which decides the land slot each building gets in
  // CreateNPCPlayerData.
  for (const auto& row : buildings->GetAllRows()) {
    if (row->CityId() == cityLevel)
      ids.push_back(row->BuildingId());
  }
  return ids;
}

}  // namespace

bool AttackTarget::CheckRandomPlayerCityAvailbility(const PlayerSchema& player) {
  if (!player.city)
    return false;
  const CitySchema& city = *player.city;
  // Below level 1 there is no city to show or hit.
  if (city.cityLevel < 1 || city.cityLevel > HighestCityLevel() || city.land.empty())
    return false;
  return std::any_of(city.land.begin(), city.land.end(),
                     [](const LandSchema& land) { return land.completed && land.level > 0; });
}

PlayerSchema AttackTarget::CreateNPCPlayerData() {
  engine::Random& random = engine::Engine::Current().GetRandom();
  const DataTableModule* tables = DataTableModule::Active();
  PlayerSchema npc;
  npc._id = "default";
  // Six digits in each case, from 100000 to 999999.
  npc.name = "Guest" + std::to_string(random.Range(100000, 1000000));
  npc.iconName = RandomPortrait(random, tables);
  CitySchema city;
  // With no level to draw from, the 0 is raised to 1, the lowest level the availability check
  // accepts.
  city.cityLevel = std::max(DrawOneTo(random, HighestCityLevel()), 1);
  const std::vector<int32_t> buildingIds = BuildingIdsOfCity(tables, city.cityLevel);
  for (int32_t i = 0; i < kNpcLandSlots; ++i) {
    // Every draw is made, full city or not, so one seed always gives one opponent.
    const bool taken = i == 0 || random.Range(0, 2) == 1;
    const bool hasRow = static_cast<size_t>(i) < buildingIds.size();
    // A slot needs a building row at its own position: in a city with three rows, slots 3 and 4
    // stay empty whatever was drawn.
    if (taken && hasRow && city.land.size() < kNpcMostLands)
      city.land.push_back({i, buildingIds[static_cast<size_t>(i)], kCompleteLevel, true});
  }
  npc.city = std::move(city);
  return npc;
}

void AttackTarget::SendAttack(NetworkModule::AttackListResultSchema callback) {
  m_attackCallback = std::move(callback);
  m_context.Network().RequestAttackPlayerList(
      m_context.Answer<GetAttackListSchema>([this](auto list, NetworkErrorMessage message) {
        OnRequestedAttackPlayerList(std::move(list), message);
      }));
}

void AttackTarget::OnRequestedAttackPlayerList(std::optional<GetAttackListSchema> list,
                                               NetworkErrorMessage message) {
  if (message == NetworkErrorMessage::Success && list) {
    auto& candidates = list->randomPlayer;
    if (candidates.empty())
      candidates.push_back(CreateNPCPlayerData());
    else if (!CheckRandomPlayerCityAvailbility(candidates.front()))
      candidates.front() = CreateNPCPlayerData();
    // Copied after the replacement and before the callback, so CurrentTarget and the list's first
    // player agree when the callback reads them.
    m_currentTarget = candidates.front();
  } else {
    m_currentTarget.reset();
  }
  if (m_attackCallback) {
    // Copied: the callback may send the next attack request, which replaces the kept one.
    auto callback = m_attackCallback;
    callback(std::move(list), message);
  }
}

}  // namespace game
