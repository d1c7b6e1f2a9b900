/*
 * Holds the player's state for the running game. Balances, stars, city level, lands and login
 * identity sit in static fields, while the name, tutorial progress, group choices and house types
 * are read from and written to a key-value store on each call. Server records come in through the
 * import methods at the end, and each takes just the parts that belong to its own event. Those
 * that take the city pass the record to RefreshCity, which joins the server's lands with the house
 * table. The login import has to run before the notification import, because it sets the uid that
 * notifications are matched against.
 */
#include "src/network/PlayerDataController.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "src/city/City_building.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Enums.h"
#include "src/framework/GameUtility.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/ShieldManager.h"

namespace game {

namespace {

// These strings are the keys under which values already sit in players' stores. Changing one makes
// the saved value unreachable, and the getter falls back to its default.
constexpr std::string_view kName = "Player_Name";
constexpr std::string_view kSavedProfile = "Saved_Profile";
constexpr std::string_view kTutorial = "Tutorial";
constexpr std::string_view kNameChangeOwed = "Tutorial_NameChangeOwed";
constexpr std::string_view kFirstEnter = "FirstEnter";
constexpr std::string_view kCreateTime = "CreateTime";
constexpr std::string_view kLastSeenReportTime = "LastSeenReportTime";
constexpr std::string_view kStarterKitCount = "StarterKitCount";
constexpr std::string_view kMinimumVersion = "Minimum_Version";
constexpr std::string_view kLoginMenuType = "Login_Menu_Type";
constexpr std::string_view kTutorialType = "Tutorial_Type";
constexpr std::string_view kEnableLocalNotification = "Enable_Local_Notification";
constexpr std::string_view kDefaultGroup = "A";
// Upper bound applied by SetShieldCount: an incoming 5 is kept as 3.
constexpr int32_t kMaxShields = 3;
// A land at this level counts as completed even when the server's flag is unset, and a level above
// it is treated as no house.
constexpr int32_t kCompleteHouseLevel = 4;

// The whole text as a decimal integer, or nothing.
std::optional<int64_t> ParseDecimal(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use, so "12ab" yields 12 with stop short of
  // the end. Comparing the two rejects such text, and a number too large for 64 bits is rejected
  // through error.
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

int64_t UtcNowMs() {
  // The engine's clock comes first; the system clock only serves calls made while no engine is
  // current.
  if (engine::Engine* engine = engine::Engine::TryCurrent())
    return engine->GetClock().UtcNowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

storage::KeyValueStore& FallbackStore() {
  // Built on the first call and kept until the process ends, so the returned reference stays valid
  // across calls.
  static storage::KeyValueStore store = storage::KeyValueStore::InMemory();
  return store;
}

// City "0" and land "3" give "0_Land3_HouseType". Reading, writing and clearing all build their
// keys here, so they reach the same entry.
std::string LandKey(std::string_view cityName, std::string_view landIndex) {
  return std::string(cityName) + "_Land" + std::string(landIndex) + "_HouseType";
}

// The house rows of one city level, in table order; none while the table is not loaded.
std::vector<std::shared_ptr<const City_building>> HouseRowsOf(int32_t cityLevel) {
  // A missing table module and a missing table end the same way, with an empty list.
  const DataTableModule* tables = DataTableModule::Active();
  const auto* table = tables ? tables->GetDataTable<City_building>() : nullptr;
  if (!table) {
    engine::Log::Warning("[PlayerDataController] no city_building table: the city has no lands");
    return {};
  }
  auto rows = table->GetDataRows(
      [cityLevel](const City_building& row) { return row.CityId() == cityLevel; });
  return rows.value_or(std::vector<std::shared_ptr<const City_building>>{});
}

}  // namespace

int64_t PlayerDataController::s_coinCount = 0;
int32_t PlayerDataController::s_energyCount = 0;
int32_t PlayerDataController::s_shieldCount = 0;
int32_t PlayerDataController::s_starCount = 0;
int32_t PlayerDataController::s_nowLevel = 0;
bool PlayerDataController::s_isFinishAllCity = false;
std::optional<int64_t> PlayerDataController::s_lastEnergyTime;
std::optional<std::string> PlayerDataController::s_fbId;
// Empty until a login import fills it; until then SetNotificationReceivedData drops every record.
std::optional<std::string> PlayerDataController::s_firebaseUid;
bool PlayerDataController::s_hasLogined = false;
std::shared_ptr<const net::DecodedImage> PlayerDataController::s_fbProfile;
// RefreshCity replaces this list instead of editing it, so a caller still holding the earlier
// pointer keeps a complete older list.
std::shared_ptr<PlayerDataController::LandList> PlayerDataController::s_landDatas;
std::shared_ptr<PlayerDataController::PriceMap> PlayerDataController::s_housePriceList;
// Not owned. The store has to outlive its use here, and null selects the in-memory fallback.
storage::KeyValueStore* PlayerDataController::s_store = nullptr;

// Nothing is copied between stores on a switch, and the static fields keep their values.
void PlayerDataController::UseStore(storage::KeyValueStore* store) {
  s_store = store;
}

storage::KeyValueStore& PlayerDataController::Store() {
  return s_store ? *s_store : FallbackStore();
}

// Only the fallback store is emptied. A store given to UseStore is let go with its contents
// intact.
void PlayerDataController::ResetForTests() {
  s_coinCount = 0;
  s_energyCount = 0;
  s_shieldCount = 0;
  s_starCount = 0;
  s_nowLevel = 0;
  s_isFinishAllCity = false;
  s_lastEnergyTime.reset();
  s_fbId.reset();
  s_firebaseUid.reset();
  s_hasLogined = false;
  s_fbProfile.reset();
  s_landDatas.reset();
  s_housePriceList.reset();
  s_store = nullptr;
  FallbackStore().DeleteAll();
}

// --- In-memory state -------------------------------------------------------------------------

void PlayerDataController::SetCoinCount(int64_t value) {
  s_coinCount = std::max<int64_t>(value, 0);
}

void PlayerDataController::SetEnergyCount(int32_t value) {
  s_energyCount = std::max(value, 0);
}

void PlayerDataController::SetShieldCount(int32_t value) {
  s_shieldCount = std::clamp(value, 0, kMaxShields);
}

// The field is 0 before any city has been imported; callers see 1 then, so a lookup by level
// starts at the first city.
int32_t PlayerDataController::NowLevel() {
  return std::max(s_nowLevel, 1);
}

// Never null. Before the first import each call returns a new empty list, so anything added to it
// is not kept.
std::shared_ptr<PlayerDataController::LandList> PlayerDataController::LandDatas() {
  return s_landDatas ? s_landDatas : std::make_shared<LandList>();
}

std::shared_ptr<PlayerDataController::PriceMap> PlayerDataController::HousePriceList() {
  return s_housePriceList ? s_housePriceList : std::make_shared<PriceMap>();
}

int64_t PlayerDataController::WholeSecondsMs(int64_t unixMs) {
  // Floor, so a time before the epoch also drops to the whole second before it.
  const int64_t seconds = unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0);
  return seconds * 1000;
}

// --- Stored settings -------------------------------------------------------------------------

std::string PlayerDataController::Name() {
  return Store().GetString(kName);
}

void PlayerDataController::SetName(std::string_view value) {
  Store().SetString(kName, value);
}

std::string PlayerDataController::SavedProfile() {
  return Store().GetString(kSavedProfile);
}

void PlayerDataController::SetSavedProfile(std::string_view value) {
  Store().SetString(kSavedProfile, value);
}

int32_t PlayerDataController::TutorialProgress() {
  return Store().GetInt(kTutorial, 0);
}

void PlayerDataController::SetTutorialProgress(int32_t value) {
  Store().SetInt(kTutorial, value);
}

// A missing key reads as not owed, which is why clearing the flag deletes the key.
bool PlayerDataController::NameChangeOwed() {
  return Store().GetInt(kNameChangeOwed, 0) != 0;
}

void PlayerDataController::SetNameChangeOwed(bool owed) {
  if (owed)
    Store().SetInt(kNameChangeOwed, 1);
  else
    Store().DeleteKey(kNameChangeOwed);
}

std::string PlayerDataController::IsFirstEnter() {
  return Store().GetString(kFirstEnter, "True");
}

void PlayerDataController::SetIsFirstEnter(std::string_view value) {
  Store().SetString(kFirstEnter, value);
}

// The current time stands in when nothing readable is stored, but it isn't saved, so repeated
// calls return different times until SetAccountCreateTime runs.
int64_t PlayerDataController::AccountCreateTime() {
  if (auto stored = ParseDecimal(Store().GetString(kCreateTime)))
    return *stored;
  return UtcNowMs();
}

// Written as decimal text, which holds the full 64-bit value and is the form ParseDecimal reads
// back.
void PlayerDataController::SetAccountCreateTime(int64_t unixMs) {
  Store().SetString(kCreateTime, std::to_string(unixMs));
}

// Missing or unreadable text reads as 0, the same value ResetSavedDataOnReLogin writes.
int64_t PlayerDataController::LastSeenReportTime() {
  return ParseDecimal(Store().GetString(kLastSeenReportTime)).value_or(0);
}

void PlayerDataController::SetLastSeenReportTime(int64_t value) {
  Store().SetString(kLastSeenReportTime, std::to_string(value));
}

int32_t PlayerDataController::StartKitPurchaseCount() {
  return Store().GetInt(kStarterKitCount, 0);
}

void PlayerDataController::SetStartKitPurchaseCount(int32_t value) {
  Store().SetInt(kStarterKitCount, value);
}

// Kept as the dotted text: versions are compared part by part, never as a float.
std::string PlayerDataController::MinimumVersion() {
  const std::string stored = Store().GetString(kMinimumVersion);
  if (!stored.empty())
    return stored;
  engine::Engine* engine = engine::Engine::TryCurrent();
  const std::string appVersion = engine ? engine->GetDevice().AppVersion() : std::string();
  // The first known app version is saved and then returned by later calls, even after an app
  // update, until SetMinimumVersion replaces it. An empty version is not saved, so a later call
  // can still fill it in.
  if (!appVersion.empty())
    Store().SetString(kMinimumVersion, appVersion);
  return appVersion;
}

void PlayerDataController::SetMinimumVersion(std::string_view version) {
  Store().SetString(kMinimumVersion, version);
}

// The default is written back on the first read, so the key exists from then on. A stored empty
// text counts as missing.
std::string PlayerDataController::GroupOrDefault(std::string_view key) {
  const std::string stored = Store().GetString(key);
  if (!stored.empty())
    return stored;
  Store().SetString(key, kDefaultGroup);
  return std::string(kDefaultGroup);
}

std::string PlayerDataController::LoginMenuType() {
  return GroupOrDefault(kLoginMenuType);
}

void PlayerDataController::SetLoginMenuType(std::string_view group) {
  Store().SetString(kLoginMenuType, group.empty() ? kDefaultGroup : group);
}

std::string PlayerDataController::TutorialType() {
  return GroupOrDefault(kTutorialType);
}

void PlayerDataController::SetTutorialType(std::string_view group) {
  Store().SetString(kTutorialType, group.empty() ? kDefaultGroup : group);
}

bool PlayerDataController::EnableLocalNotification() {
  // The first read stores the default, so later reads find an explicit value. Only "false", in any
  // letter case, turns the switch off.
  if (!Store().HasKey(kEnableLocalNotification)) {
    Store().SetString(kEnableLocalNotification, "True");
    return true;
  }
  const std::string value = Lowered(Store().GetString(kEnableLocalNotification));
  if (value == "false")
    return false;
  if (value != "true")
    engine::Log::Warning("[PlayerDataController] unreadable notification switch; reading on");
  return true;
}

void PlayerDataController::SetEnableLocalNotification(bool enabled) {
  Store().SetString(kEnableLocalNotification, enabled ? "True" : "False");
}

// The type of the first argument picks the overload and so the stored type. A double converts
// equally well to int32_t and float and won't compile as ambiguous, so write 1.5f.
void PlayerDataController::SaveData(int32_t data, std::string_view valueName) {
  Store().SetInt(valueName, data);
}

void PlayerDataController::SaveData(std::string_view data, std::string_view valueName) {
  Store().SetString(valueName, data);
}

void PlayerDataController::SaveData(float data, std::string_view valueName) {
  Store().SetFloat(valueName, data);
}

// A missing value and a stored 0 look alike here; CheckDataExist tells them apart.
int32_t PlayerDataController::GetData(std::string_view valueName) {
  return Store().GetInt(valueName, 0);
}

bool PlayerDataController::CheckDataExist(std::string_view valueName) {
  return Store().HasKey(valueName);
}

int32_t PlayerDataController::GetLandHouseType(std::string_view cityName,
                                               std::string_view landIndex) {
  return Store().GetInt(LandKey(cityName, landIndex), 0);
}

void PlayerDataController::SetLandHouseType(std::string_view cityName, std::string_view landIndex,
                                            int32_t houseType) {
  Store().SetInt(LandKey(cityName, landIndex), houseType);
}

void PlayerDataController::ClearLandHouseTypes() {
  constexpr int32_t kFirstCityLands = 5;
  // The first city's lands are cleared before the table is looked up, so this part happens even
  // when no table is loaded.
  for (int32_t land = 0; land < kFirstCityLands; ++land)
    Store().DeleteKey(LandKey("0", std::to_string(land)));
  const DataTableModule* tables = DataTableModule::Active();
  const auto* table = tables ? tables->GetDataTable<City_building>() : nullptr;
  if (table == nullptr)
    return;
  // The number of rows per city gives its land count, since land indexes run from 0 up to that
  // count.
  std::map<int32_t, int32_t> landsByCity;
  for (const auto& row : table->GetAllRows())
    ++landsByCity[row->CityId()];
  for (const auto& [cityLevel, lands] : landsByCity) {
    // Keys name a city by its level minus one: three rows for city level 2 clear
    // "1_Land0_HouseType" through "1_Land2_HouseType".
    for (int32_t land = 0; land < lands; ++land)
      Store().DeleteKey(LandKey(std::to_string(cityLevel - 1), std::to_string(land)));
  }
}

void PlayerDataController::ResetSavedDataOnReLogin() {
  SetLastSeenReportTime(0);
  SetStartKitPurchaseCount(0);
}

// --- Imports ---------------------------------------------------------------------------------

void PlayerDataController::RefreshCity(const PlayerSchema& player) {
  if (!player.city) {
    engine::Log::Warning("[PlayerDataController] a player record without its city: kept the lands");
    return;
  }
  const int32_t level = player.city->cityLevel;
  // A level past the highest means the last city is done: with a highest of 20, level 21 is kept
  // as 20 and the finished flag is set.
  const int32_t highest = GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
  // An unknown highest level (0) must not mark every city finished.
  if (highest > 0 && level > highest) {
    s_nowLevel = highest;
    s_isFinishAllCity = true;
  } else {
    s_nowLevel = level;
  }
  // Has to follow the level update above, because NowLevel reads the field just set. It also turns
  // a level of 0 into city 1.
  const auto rows = HouseRowsOf(NowLevel());
  auto lands = std::make_shared<LandList>();
  lands->reserve(rows.size());
  const auto& serverLands = player.city->land;
  // The table decides how many lands there are: each row gives one entry, its position serves as
  // the land id, and a server land matching no position is left out. With no rows the list becomes
  // empty.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    auto built = std::find_if(serverLands.begin(), serverLands.end(),
                              [index](const LandSchema& land) { return land.landId == index; });
    // House levels index the city's price and picture lists: any other level is no house.
    const bool known =
        built != serverLands.end() && built->level >= 0 && built->level <= kCompleteHouseLevel;
    // Level 0 passes as known and keeps the server's building id. A land that is absent or out of
    // range becomes an unbuilt entry with the table's building id.
    if (known)
      lands->emplace_back(built->landId, built->completed || built->level == kCompleteHouseLevel,
                          built->buildingId, built->level);
    else
      lands->emplace_back(index, false, rows[i]->BuildingId(), 0);
  }
  // Published only once fully built, so LandDatas never hands out a half-filled list.
  s_landDatas = std::move(lands);
}

void PlayerDataController::SetLoginRetrievePlayerData(const PlayerSchema& player) {
  SetName(player.name);
  SetSavedProfile(player.iconName);
  SetCoinCount(player.coinCount);
  SetEnergyCount(player.energyCount);
  SetShieldCount(player.shieldCount);
  SetLastEnergyTime(WholeSecondsMs(player.energyTime));
  s_starCount = player.starCount;
  RefreshCity(player);
  s_firebaseUid = player._id;
  s_fbId = std::to_string(player.facebookId);
  s_hasLogined = true;
}

// Balances are assigned first, so each notice carries the new value as old and new.
void PlayerDataController::SetNotificationReceivedData(const PlayerSchema& player) {
  // A record is ignored whole when nobody has logged in or when it belongs to another account.
  if (!s_firebaseUid || player._id != *s_firebaseUid)
    return;
  SetCoinCount(player.coinCount);
  SetEnergyCount(player.energyCount);
  SetShieldCount(player.shieldCount);
  if (CoinManager* coins = CoinManager::Instance())
    coins->Set(player.coinCount);
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Set(player.energyCount);
  if (ShieldManager* shields = ShieldManager::Instance())
    shields->Set(player.shieldCount);
  SetLastEnergyTime(WholeSecondsMs(player.energyTime));
  s_starCount = player.starCount;
  RefreshCity(player);
}

// Coins and energy are not taken from this record, so their current balances stay as they are.
void PlayerDataController::SetBuildRetrieveData(const PlayerSchema& player) {
  SetShieldCount(player.shieldCount);
  s_starCount = player.starCount;
  RefreshCity(player);
}

// Without a manager in the scene the balance is still taken, only unannounced.
void PlayerDataController::SetIAPRetrieveData(const PlayerSchema& player) {
  // The manager gets the new amount while s_coinCount still holds the old one, unlike in the
  // notification import. Shields, stars and the city are left alone.
  if (CoinManager* coins = CoinManager::Instance())
    coins->Set(player.coinCount);
  else
    SetCoinCount(player.coinCount);
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Set(player.energyCount);
  else
    SetEnergyCount(player.energyCount);
}

void PlayerDataController::SetSpinRetrieveData(const PlayerSchema& player) {
  // A balance equal to the held one is skipped, so its manager isn't called for a spin that didn't
  // change it.
  if (player.coinCount != s_coinCount) {
    if (CoinManager* coins = CoinManager::Instance())
      coins->Set(player.coinCount);
    else
      SetCoinCount(player.coinCount);
  }
  if (player.energyCount != s_energyCount) {
    if (EnergyManager* energy = EnergyManager::Instance())
      energy->Set(player.energyCount);
    else
      SetEnergyCount(player.energyCount);
  }
  if (player.shieldCount != s_shieldCount) {
    if (ShieldManager* shields = ShieldManager::Instance())
      shields->Set(player.shieldCount);
    else
      SetShieldCount(player.shieldCount);
  }
  // Taken on every spin, even when the energy count is unchanged.
  SetLastEnergyTime(WholeSecondsMs(player.energyTime));
}

}  // namespace game
