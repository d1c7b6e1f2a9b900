#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/city/LandData.h"
#include "src/network/schemas/PlayerSchema.h"

namespace storage {
class KeyValueStore;
}

namespace net {
struct DecodedImage;
}

namespace game {

// The one record of the signed-in player for the whole run. Balances, stars, city and lands
// are in-memory copies of the server's record, replaced by the imports; name, portrait,
// tutorial progress and the small settings live in the key-value store. Main thread only.
class PlayerDataController {
 public:
  using LandList = std::vector<LandData>;
  using PriceMap = std::map<int32_t, int64_t>;

  PlayerDataController() = delete;

  // The store the settings live in. Until one is given a private in-memory store serves, so
  // nothing is lost by a read before start-up wires the real one; nullptr goes back to it.
  static void UseStore(storage::KeyValueStore* store);
  // Back to the initial in-memory state of a new process (tests only).
  static void ResetForTests();

  // --- In-memory state ---------------------------------------------------------------------
  static int64_t CoinCount() { return s_coinCount; }
  static void SetCoinCount(int64_t value);  // below 0 stores 0
  static int32_t EnergyCount() { return s_energyCount; }
  static void SetEnergyCount(int32_t value);  // below 0 stores 0
  static int32_t ShieldCount() { return s_shieldCount; }
  static void SetShieldCount(int32_t value);  // kept within 0 to 3
  static int32_t StarCount() { return s_starCount; }
  static void SetStarCount(int32_t value) { s_starCount = value; }
  // The current city level, 1-based; a level below 1 reads as 1.
  static int32_t NowLevel();
  static void SetNowLevel(int32_t value) { s_nowLevel = value; }
  static bool IsFinishAllCity() { return s_isFinishAllCity; }
  // Unix ms of the last energy refill; absent until set (the minimum date-time).
  static std::optional<int64_t> LastEnergyTime() { return s_lastEnergyTime; }
  static void SetLastEnergyTime(int64_t unixMs) { s_lastEnergyTime = unixMs; }
  static const std::optional<std::string>& FBID() { return s_fbId; }
  static void SetFBID(std::optional<std::string> value) { s_fbId = std::move(value); }
  static const std::optional<std::string>& FirebaseUID() { return s_firebaseUid; }
  static void SetFirebaseUID(std::optional<std::string> value) { s_firebaseUid = std::move(value); }
  static bool HasLogined() { return s_hasLogined; }
  static std::shared_ptr<const net::DecodedImage> FBProfile() { return s_fbProfile; }
  static void SetFBProfile(std::shared_ptr<const net::DecodedImage> picture) {
    s_fbProfile = std::move(picture);
  }
  // Absent reads give a fresh empty container that is not kept.
  static std::shared_ptr<LandList> LandDatas();
  static void SetLandDatas(std::shared_ptr<LandList> lands) { s_landDatas = std::move(lands); }
  static std::shared_ptr<PriceMap> HousePriceList();
  static void SetHousePriceList(std::shared_ptr<PriceMap> prices) {
    s_housePriceList = std::move(prices);
  }

  // --- Stored settings ---------------------------------------------------------------------
  static std::string Name();
  static void SetName(std::string_view value);
  static std::string SavedProfile();
  static void SetSavedProfile(std::string_view value);
  static int32_t TutorialProgress();
  static void SetTutorialProgress(int32_t value);
  // The account exists on the server without the name and portrait chosen on the device:
  // the next sign-in sends them.
  static bool NameChangeOwed();
  static void SetNameChangeOwed(bool owed);
  // "True" or "False"; "True" (nothing stored) when missing.
  static std::string IsFirstEnter();
  static void SetIsFirstEnter(std::string_view value);
  // Unix ms; the current time (nothing stored) when missing, empty or not a number.
  static int64_t AccountCreateTime();
  static void SetAccountCreateTime(int64_t unixMs);
  static int64_t LastSeenReportTime();
  static void SetLastSeenReportTime(int64_t value);
  static int32_t StartKitPurchaseCount();
  static void SetStartKitPurchaseCount(int32_t value);
  // The dotted version text; the app's version, stored, when missing.
  static std::string MinimumVersion();
  static void SetMinimumVersion(std::string_view version);
  // Test groups "A" or "B"; "A" stored on a read that finds none and in place of "".
  static std::string LoginMenuType();
  static void SetLoginMenuType(std::string_view group);
  static std::string TutorialType();
  static void SetTutorialType(std::string_view group);
  // True, stored as "True", on a read that finds none.
  static bool EnableLocalNotification();
  static void SetEnableLocalNotification(bool enabled);

  // Other features' keys.
  static void SaveData(int32_t data, std::string_view valueName);
  static void SaveData(std::string_view data, std::string_view valueName);
  static void SaveData(const char* data, std::string_view valueName) {
    SaveData(std::string_view(data), valueName);
  }
  static void SaveData(float data, std::string_view valueName);
  static int32_t GetData(std::string_view valueName);
  static bool CheckDataExist(std::string_view valueName);
  static int32_t GetLandHouseType(std::string_view cityName, std::string_view landIndex);
  static void SetLandHouseType(std::string_view cityName, std::string_view landIndex,
                               int32_t houseType);
  // Forgets the stored house type of every land of every city of the table (and of the
  // first city's five lands without a table): the keys are not the account's, so a new
  // account must not start from an earlier one's houses.
  static void ClearLandHouseTypes();
  static void ResetSavedDataOnReLogin();

  // --- Imports of a server record ----------------------------------------------------------
  static void SetLoginRetrievePlayerData(const PlayerSchema& player);
  static void SetNotificationReceivedData(const PlayerSchema& player);
  static void SetBuildRetrieveData(const PlayerSchema& player);
  static void SetIAPRetrieveData(const PlayerSchema& player);
  static void SetSpinRetrieveData(const PlayerSchema& player);

  // The energy time as whole UTC seconds, in ms (the sub-second part cut off).
  static int64_t WholeSecondsMs(int64_t unixMs);

 private:
  static storage::KeyValueStore& Store();
  static void RefreshCity(const PlayerSchema& player);
  static std::string GroupOrDefault(std::string_view key);

  static int64_t s_coinCount;
  static int32_t s_energyCount;
  static int32_t s_shieldCount;
  static int32_t s_starCount;
  static int32_t s_nowLevel;
  static bool s_isFinishAllCity;
  static std::optional<int64_t> s_lastEnergyTime;
  static std::optional<std::string> s_fbId;
  static std::optional<std::string> s_firebaseUid;
  static bool s_hasLogined;
  static std::shared_ptr<const net::DecodedImage> s_fbProfile;
  static std::shared_ptr<LandList> s_landDatas;
  static std::shared_ptr<PriceMap> s_housePriceList;
  static storage::KeyValueStore* s_store;
};

}  // namespace game
