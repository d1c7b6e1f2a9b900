#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/ui/Button.h"
#include "src/city/CatalogueTemplateLoader.h"
#include "src/slot/TabPage.h"

namespace game {

class CityButton;
class MapInteractHandler;
class MyCityController;
class PackageGroup;
class SideBars;

// Main tab 2, the world map: one button per city reached plus the locked next city, loaded
// from the asset catalogue by city index, on a map content the player drags sideways, and
// the player's own cities, which open over the map. Once the set-up has ended it starts the
// tutorial or, outside it, the open-game pop-ups.
class MapTabPage : public TabPage {
 public:
  static constexpr const char* CITY_SUFFIX = "_MyCity";
  static constexpr const char* kCityButtonSuffix = "_CityButton";
  // One attempt to load a city button gives up after this long.
  static constexpr double kCityButtonTimeoutMs = 20000.0;

  engine::Ref<engine::GameObject> _cityTransform;  // parent of the instantiated cities
  // The own cities by city index: placed in the scene or instantiated from a loaded view.
  std::map<int32_t, engine::Ref<MyCityController>> _cityDictionary;
  std::map<int32_t, engine::Ref<ui::Button>> _goBackMapButtons;
  engine::Ref<engine::GameObject> _mapObj;  // shown exactly when no city is open
  engine::Ref<ui::Button> m_goBackNowCity;
  engine::Ref<MapInteractHandler> _mapInteractHandler;
  engine::Ref<PackageGroup> _packageGroup;  // the starter offer's button
  engine::Ref<SideBars> _activityGroup;
  // Entry i is city i; an entry whose button could not be had stays empty.
  std::vector<engine::Ref<CityButton>> _cityButtons;
  // Empty until set, and again between a completed city and the opening of the next.
  engine::Ref<MyCityController> _nowCity;
  bool _isCityLoaded = false;
  bool _isCityButtonLoaded = false;
  bool _hasGoBackToMap = false;  // went back to the map in city level 1

  void Init() override;
  void Resume() override;
  void Pause() override;

  // The number of buttons the map shows: the cities reached plus the locked next one.
  static int32_t ButtonCount(int32_t nowLevel, int32_t highestCityLevel);
  static std::string CityButtonAddress(int32_t cityIndex);
  static std::string CityAddress(int32_t cityIndex);

  void SetupCityButton(int32_t index);
  void SwitchToCity(bool open, int32_t cityIndex);
  void CheckFirstGoInCity();
  void SetupNowCity();
  void SetupMapUIValue();
  void AutoFocusNowCity(std::function<void()> onComplete);
  // After the server has moved the player on from a completed city (NowLevel already the
  // new level): the map marks the new city and slides to it behind a fade.
  void GoNextCity();
  void ImportLocalCity();
  void InstantiateCity(int32_t cityIndex);
  void InstantiateCityButton(int32_t cityIndex);
  // Starts one attempt; _isCityLoaded is set once it has an answer to place (or none to
  // wait for: an address the catalogue lacks). The overlay's progress bar follows it.
  void LoadSpecificCity(int32_t cityIndex);
  // Gives up on a running city load whose progress has waited its minute.
  void CheckCityLoadTimeout();
  // Starts one attempt; _isCityButtonLoaded is set once it has an answer to place (or
  // none to wait for: an address the catalogue lacks).
  void LoadSepecificCityButton(int32_t cityIndex);
  // Gives up on a running attempt after its 20 s; called while the set-up waits.
  void CheckCityButtonTimeout();

 private:
  static engine::Task<void> SetupAsync(engine::Ref<MapTabPage> self);
  static engine::Task<void> GoNextCityAsync(engine::Ref<MapTabPage> self);
  // True once the running button load has an answer (checking its time-out meanwhile).
  static std::function<bool()> CityButtonReady(engine::Ref<MapTabPage> self);
  static std::function<bool()> CityReady(engine::Ref<MapTabPage> self);
  // A city button's tap: the city loaded when it is not yet, then opened.
  static engine::Task<void> OpenCityAsync(engine::Ref<MapTabPage> self, int32_t index);
  void WireGoMapButton(MyCityController& city, int32_t cityIndex);
  MyCityController* CityAt(int32_t cityIndex) const;
  bool MapShows() const;
  void OpenCurrentCity();
  static int32_t NowLevel();
  static int32_t HighestCityLevel();

  std::optional<engine::Prefab> m_loadedCityButton;
  // Both set when a button's address is not in the catalogue: retrying cannot bring it.
  bool m_cityButtonMissing = false;
  CatalogueTemplateLoader m_buttonLoader{this, "[WorldMap]", "city button",
                                         CatalogueTemplateLoader::StallWatch::Deadline,
                                         kCityButtonTimeoutMs};

  // Loaded city views waiting for their instantiation, by city index.
  std::map<int32_t, engine::Prefab> m_cityTemplates;
  CatalogueTemplateLoader m_cityLoader{this, "[WorldMap]", "city",
                                       CatalogueTemplateLoader::StallWatch::LoadingPanelProgress};
  bool m_openingCity = false;  // a tap's load runs; taps meanwhile are dropped
};

}  // namespace game
