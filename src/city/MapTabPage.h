#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/ui/Button.h"
#include "src/slot/TabPage.h"

namespace assets {
class Asset;
}

namespace game {

class CityButton;
class MapInteractHandler;
class PackageGroup;
class SideBars;

// Main tab 2, the world map: one button per city reached plus the locked next city, loaded
// from the asset catalogue by city index, on a map content the player drags sideways. Once
// the set-up has ended it starts the tutorial or, outside it, the open-game pop-ups.
class MapTabPage : public TabPage {
 public:
  static constexpr const char* CITY_SUFFIX = "_MyCity";
  static constexpr const char* kCityButtonSuffix = "_CityButton";
  // One attempt to load a city button gives up after this long.
  static constexpr double kCityButtonTimeoutMs = 20000.0;

  engine::Ref<engine::GameObject> _mapObj;  // shown exactly when no city is open
  engine::Ref<ui::Button> m_goBackNowCity;
  engine::Ref<MapInteractHandler> _mapInteractHandler;
  engine::Ref<PackageGroup> _packageGroup;  // the starter offer's button
  engine::Ref<SideBars> _activityGroup;
  // Entry i is city i; an entry whose button could not be had stays empty.
  std::vector<engine::Ref<CityButton>> _cityButtons;
  bool _isCityButtonLoaded = false;

  void Init() override;
  void Resume() override;
  void Pause() override;

  // The number of buttons the map shows: the cities reached plus the locked next one.
  static int32_t ButtonCount(int32_t nowLevel, int32_t highestCityLevel);
  static std::string CityButtonAddress(int32_t cityIndex);

  void SetupCityButton(int32_t index);
  void SetupMapUIValue();
  void AutoFocusNowCity(std::function<void()> onComplete);
  // After the server has moved the player on from a completed city (NowLevel already the
  // new level): the map marks the new city and slides to it behind a fade.
  void GoNextCity();
  void InstantiateCityButton(int32_t cityIndex);
  // Starts one attempt; _isCityButtonLoaded is set once it has an answer to place (or
  // none to wait for: an address the catalogue lacks).
  void LoadSepecificCityButton(int32_t cityIndex);
  // Gives up on a running attempt after its 20 s; called while the set-up waits.
  void CheckCityButtonTimeout();

  // Runs when the current city's button or the map's own button asks to open the city; the
  // city views hand it in.
  std::function<void(int32_t cityIndex)> OpenCity;

 private:
  static engine::Task<void> SetupAsync(engine::Ref<MapTabPage> self);
  static engine::Task<void> GoNextCityAsync(engine::Ref<MapTabPage> self);
  // True once the running button load has an answer (checking its time-out meanwhile).
  static std::function<bool()> CityButtonReady(engine::Ref<MapTabPage> self);
  void OnCityButtonFailed(int32_t cityIndex, const std::string& error);
  void OnCityButtonLoaded(int32_t cityIndex, const std::shared_ptr<assets::Asset>& asset);
  void OpenCurrentCity();
  static int32_t NowLevel();
  static int32_t HighestCityLevel();

  std::optional<engine::Prefab> m_loadedCityButton;
  // Both set when a button's address is not in the catalogue: retrying cannot bring it.
  bool m_cityButtonMissing = false;
  uint64_t m_buttonAttempt = 0;  // a late answer of an abandoned attempt is ignored
  bool m_buttonLoading = false;
  int32_t m_buttonLoadIndex = 0;
  double m_buttonLoadStartMs = 0.0;
};

}  // namespace game
