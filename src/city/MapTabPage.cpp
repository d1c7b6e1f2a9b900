/*
 * Loads the map's city buttons and the player's city, then moves the view between the map and one
 * open city. The set-up routine fetches the buttons one after another, places the current city,
 * wires the controls and hands over to the tutorial or the opening pop-ups. SwitchToCity swaps the
 * map object for a city and adjusts the bars around them; button taps, the way back and a
 * completed city go through it. A completed city calls its FinishCity hook, which enters
 * GoNextCity: behind a fade, one more button is loaded and the current mark moves on. Code that
 * resumes after a wait tests its Ref first, because the page may be gone by then.
 */
#include "src/city/MapTabPage.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/RectTransform.h"
#include "src/city/CityButton.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MyCityController.h"
#include "src/city/MyCityManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/SideBars.h"
#include "src/slot/TabButton.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TopUIPanel.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

constexpr float kFadeSeconds = 0.5f;

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

UIController* Controller() {
  return UIController::Instance();
}

void ShowLoading(bool progressBar = false) {
  if (UIController* controller = Controller())
    controller->SetupLoadingPanel("^text_loading", true, progressBar);
}

// Tells whether a tutorial is running, while TutorialCompleted asks whether one is still pending.
// Without a manager, both answer as if there were no tutorial.
bool InTutorial() {
  const TutorialManager* tutorial = TutorialManager::Instance();
  return tutorial != nullptr && tutorial->InTutorial;
}

bool TutorialCompleted() {
  const TutorialManager* tutorial = TutorialManager::Instance();
  return tutorial == nullptr || !tutorial->HasTutorialCheck();
}

bool MultiCityEnable() {
  return GameUtility::FetchSystemParamInBool(Enums::SystemParam::MultiCityEnable);
}

void EnableSwipe(bool enable) {
  if (UIController* controller = Controller())
    controller->EnableSwipeGesture(enable);
}

// A city placed in the scene has no load to wait for, so the set-up holds the loading panel for
// this fixed time instead.
constexpr int32_t kPlacedCityWaitMs = 1000;

}  // namespace

// Levels count from 1 and city indices from 0, so the current city is NowLevel() - 1 throughout
// this class: level 3 means city 2, and level 0 gives -1, which callers must rule out.
int32_t MapTabPage::NowLevel() {
  return PlayerDataController::NowLevel();
}

int32_t MapTabPage::HighestCityLevel() {
  return GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
}

// With level 3 of 5 this gives 4: cities 0 to 2 are reached and index 3 is the locked next one. At
// level 5 of 5 it gives 5, as no further city exists.
int32_t MapTabPage::ButtonCount(int32_t nowLevel, int32_t highestCityLevel) {
  if (nowLevel < 1)
    return 0;  // no city reached: nothing to index (the server's level is checked)
  return nowLevel < highestCityLevel ? nowLevel + 1 : nowLevel;
}

// The catalogue address is also used as the name of the instantiated object; city 2 gives
// "2_CityButton".
std::string MapTabPage::CityButtonAddress(int32_t cityIndex) {
  return std::to_string(cityIndex) + kCityButtonSuffix;
}

std::string MapTabPage::CityAddress(int32_t cityIndex) {
  return std::to_string(cityIndex) + CITY_SUFFIX;
}

// Returns null both for an index without an entry and for an entry whose Ref is empty. Testing
// _cityDictionary.count() instead tells only whether an entry exists.
MyCityController* MapTabPage::CityAt(int32_t cityIndex) const {
  auto it = _cityDictionary.find(cityIndex);
  return it != _cityDictionary.end() ? it->second.Get() : nullptr;
}

// A page without a map object counts as showing the map.
bool MapTabPage::MapShows() const {
  const engine::GameObject* map = _mapObj.Get();
  return map == nullptr || map->ActiveSelf();
}

// ---- set-up ----

void MapTabPage::Init() {
  SetupAsync(engine::Ref<MapTabPage>(this)).Forget(*this);
}

// Static, with a Ref in place of this, because the page can be destroyed while the routine is
// suspended. Each wait below is therefore followed by a test of self before a member is touched.
engine::Task<void> MapTabPage::SetupAsync(engine::Ref<MapTabPage> self) {
  // The map, the first page shown, sets up the bars around the pages.
  if (UIController* controller = Controller()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Init();
    if (TabButtonGroup* bar = controller->TabBtnGroup())
      bar->Init();
  }
  // Placed cities must be in _cityDictionary before the current city is looked up further down, or
  // a city already in the scene would be loaded a second time.
  self->ImportLocalCity();
  ShowLoading();
  const int32_t nowLevel = NowLevel();
  const int32_t highest = HighestCityLevel();
  const int32_t count = ButtonCount(nowLevel, highest);
  // One button at a time: the loads share _isCityButtonLoaded and m_loadedCityButton, so
  // InstantiateCityButton has to take one result before the next load starts.
  for (int32_t i = 0; i < count; ++i) {
    self->LoadSepecificCityButton(i);
    co_await engine::WaitUntil(CityButtonReady(self));
    if (!self)
      co_return;
    self->InstantiateCityButton(i);
  }
  // InstantiateCityButton grows the vector even for a button that could not be had, so back() is
  // index count - 1 and not some earlier city. The count test keeps back() away from an empty
  // vector.
  if (nowLevel != highest && count > 0) {
    if (CityButton* next = self->_cityButtons.back().Get())
      next->SetNextCity(true);
  }
  if (UIController* controller = Controller())
    controller->CloseLoadingPanelNow();

  const int32_t current = nowLevel - 1;
  if (current >= 0) {
    if (self->_cityDictionary.count(current) != 0) {
      ShowLoading();  // a placed city needs no loading
      co_await engine::Delay(kPlacedCityWaitMs);
    } else {
      ShowLoading(true);
      self->LoadSpecificCity(current);
      co_await engine::WaitUntil(CityReady(self));
      if (!self)
        co_return;
      self->InstantiateCity(current);
    }
    if (!self)
      co_return;
  }

  // The order matters: SetupNowCity fills _nowCity, which SwitchToCity reads for the back button,
  // and SetupMapUIValue sets the focus point without which AutoFocusNowCity does nothing.
  self->SetupNowCity();
  self->SetupMapUIValue();
  if (current >= 0)
    self->SwitchToCity(true, current);
  // Wires the reached cities alone. At level 3 these are indices 0 to 2; the locked button at
  // index 3 gets its tap handler later, from GoNextCityAsync.
  for (int32_t i = 0; i < nowLevel && i < static_cast<int32_t>(self->_cityButtons.size()); ++i)
    self->SetupCityButton(i);
  self->AutoFocusNowCity(nullptr);
  UIController* controller = Controller();
  if (controller != nullptr) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Resume();
  }
  if (controller != nullptr && current >= 0) {
    // Polled, not awaited: a task awaited from this routine freed its Ref under GCC 12.
    engine::Task<void> closing = controller->CloseLoadingPanelAsyncTask();
    // The predicate may hold the task by reference because the local lives in this routine's frame
    // for the whole wait. A vanished controller or an invalid task also ends the wait, so the
    // set-up cannot hang here.
    co_await engine::WaitUntil(
        [&closing] { return Controller() == nullptr || !closing.IsValid() || closing.IsDone(); });
    if (!self)
      co_return;
  }

  TutorialManager* tutorial = TutorialManager::Instance();
  if (tutorial != nullptr && tutorial->HasTutorialCheck()) {
    // A pending tutorial runs now; its player sees no opening pop-ups until the next start.
    tutorial->StartTutorial();
    co_return;
  }
  // The opening pop-ups wait until no loading is reported, whoever started it.
  co_await engine::WaitUntil([] {
    const UIController* ui = Controller();
    return ui == nullptr || !ui->IsLoading();
  });
  if (!self)
    co_return;
  if (GameManager* manager = GameManager::Instance())
    manager->CheckOpenGamePopups();
}

// The predicate does two jobs at each poll: it drives the load's time-out and it reports the
// answer. It also returns true once the page is gone, which ends the wait; the caller tells the
// two cases apart by testing self.
std::function<bool()> MapTabPage::CityButtonReady(engine::Ref<MapTabPage> self) {
  return [self] {
    if (self)
      self->CheckCityButtonTimeout();
    return !self || self->_isCityButtonLoaded;
  };
}

std::function<bool()> MapTabPage::CityReady(engine::Ref<MapTabPage> self) {
  return [self] {
    if (self)
      self->CheckCityLoadTimeout();
    return !self || self->_isCityLoaded;
  };
}

// ---- the own cities ----

void MapTabPage::ImportLocalCity() {
  const MyCityManager* manager = MyCityManager::Instance();
  if (manager == nullptr)
    return;
  // The position in MyCities is the city index, so gaps must keep their place: with an empty slot
  // 0 and a city in slot 1, the city is stored under 1.
  for (size_t k = 0; k < manager->MyCities.size(); ++k) {
    if (manager->MyCities[k].Get() == nullptr)
      continue;
    const auto index = static_cast<int32_t>(k);
    _cityDictionary[index] = manager->MyCities[k];
    InstantiateCity(index);
  }
}

void MapTabPage::LoadSpecificCity(int32_t cityIndex) {
  // An address the catalogue lacks is no connection problem: the map goes on without it.
  m_cityLoader.Load({CityAddress(cityIndex), [this] { _isCityLoaded = true; },
                     [this, cityIndex](std::optional<engine::Prefab> prefab) {
                       // An answer without a prefab still raises the flag, so the wait ends; the
                       // absent template is how InstantiateCity learns that nothing was loaded.
                       if (prefab)
                         m_cityTemplates[cityIndex] = std::move(*prefab);
                       _isCityLoaded = true;
                     }});
}

void MapTabPage::CheckCityLoadTimeout() {
  m_cityLoader.CheckTimeout();
}

// Places a city from one of two sources: a loaded template, if one is waiting under this index, or
// a city already in the dictionary. A failed placement adds no dictionary entry, so a later tap on
// the button tries the load again.
void MapTabPage::InstantiateCity(int32_t cityIndex) {
  // Lowered for the next load; a flag left raised would end that load's wait before its answer
  // came.
  _isCityLoaded = false;
  engine::GameObject* parent = _cityTransform.Get();
  MyCityController* city = nullptr;
  auto loaded = m_cityTemplates.find(cityIndex);
  if (loaded != m_cityTemplates.end()) {
    // The template leaves the map before the parent is checked, so it is used up even when the
    // placement fails.
    const engine::Prefab prefab = std::move(loaded->second);
    m_cityTemplates.erase(loaded);
    if (parent == nullptr) {
      engine::Log::Error("[WorldMap] no place for the cities");
      return;
    }
    // Built afresh from the template, the copy's references point into the copy itself.
    engine::GameObject& copy = engine::Instantiate(prefab, *parent);
    copy.SetName(CityAddress(cityIndex));  // found by its address, whatever the template's name
    city = copy.GetComponent<MyCityController>();
    if (city == nullptr) {
      engine::Log::Error("[WorldMap] \"" + CityAddress(cityIndex) + "\" has no MyCityController");
      // Without its controller the copy could be neither opened nor hidden through SwitchToCity,
      // so it is removed at once.
      engine::Destroy(&copy);
      return;
    }
    _cityDictionary[cityIndex] = city;
  } else {
    // A city placed in the scene moves under the cities' parent as it is: its references
    // already point into it, and a second live copy would only duplicate it.
    city = CityAt(cityIndex);
    if (city == nullptr)
      return;  // nothing was loaded (logged where it failed)
    if (parent != nullptr)
      city->GetGameObject().SetParent(parent);
  }
  city->GetGameObject().SetActive(false);  // opens through SwitchToCity
  // The manager's build list, when it has one, replaces the city's own reference; otherwise the
  // city keeps what it came with.
  const MyCityManager* manager = MyCityManager::Instance();
  if (manager != nullptr && manager->BuildListPopupScript)
    city->BuildListPopupScript = manager->BuildListPopupScript;
  WireGoMapButton(*city, cityIndex);
}

void MapTabPage::WireGoMapButton(MyCityController& city, int32_t cityIndex) {
  ui::Button* button = city.GoMapButton.Get();
  _goBackMapButtons[cityIndex] = button;
  if (button == nullptr)
    return;
  // Clearing first keeps a repeated wiring from stacking handlers. With multiple cities switched
  // off, the button is hidden and stays without a handler.
  button->onClick.RemoveAll();
  if (!MultiCityEnable()) {
    button->GetGameObject().SetActive(false);
    return;
  }
  button->GetGameObject().SetActive(true);
  engine::Ref<MapTabPage> self(this);
  button->onClick.Add(*this, [self, cityIndex] {
    if (!self)
      return;
    self->SwitchToCity(false, cityIndex);
    self->AutoFocusNowCity(nullptr);
    PlayClick();
  });
}

// Stores the current city, even when that is null, and gives it a FinishCity hook if there is a
// next city to go to. At the highest level, or with multiple cities switched off, no hook is set
// here and completing the city does not lead on to GoNextCity.
void MapTabPage::SetupNowCity() {
  MyCityController* city = CityAt(NowLevel() - 1);
  _nowCity = city;
  if (city == nullptr || NowLevel() >= HighestCityLevel() || !MultiCityEnable())
    return;
  engine::Ref<MapTabPage> self(this);
  city->FinishCity = [self] {
    if (self)
      self->GoNextCity();
  };
}

// Opens or closes a city over the map. Closing accepts an index without a city and still brings
// the map back; opening one that is absent leaves the map, the offer and the side bars as they
// were.
void MapTabPage::SwitchToCity(bool open, int32_t cityIndex) {
  MyCityController* city = CityAt(cityIndex);
  if (open && city == nullptr) {
    // Its load found nothing to place (logged there): the map stays.
    engine::Log::Warning("[WorldMap] city " + std::to_string(cityIndex) + " is not there to open");
    if (ui::Button* back = m_goBackNowCity.Get())
      back->GetGameObject().SetActive(static_cast<bool>(_nowCity));
    return;
  }
  if (city != nullptr)
    city->GetGameObject().SetActive(open);
  if (PackageGroup* offer = _packageGroup.Get())
    offer->SetPackageGroupActive(open);
  if (SideBars* bars = _activityGroup.Get()) {
    if (open)
      bars->Show(false);
    else
      bars->Hide(false);
  }
  if (engine::GameObject* map = _mapObj.Get())
    map->SetActive(!open);

  // The two analytics events form a pair in city level 1: leaving for the map sets
  // _hasGoBackToMap, and the next opening reports the return and clears it. The first opening
  // after the start therefore reports nothing.
  const bool firstCityOutsideTutorial = NowLevel() == 1 && !InTutorial();
  if (!open) {
    if (firstCityOutsideTutorial) {
      FirebaseManager::LogEvent("click_button", "button_name", std::string("Back_To_World_Map"));
      _hasGoBackToMap = true;
    }
    EnableSwipe(false);
    if (ui::Button* back = m_goBackNowCity.Get())
      back->GetGameObject().SetActive(static_cast<bool>(_nowCity));
    return;
  }
  // The early return above guarantees a city here. Its set-up runs at the first opening; later
  // openings find IsInit set and keep the city's state.
  if (!city->IsInit)
    city->Initialize(std::to_string(cityIndex));
  if (_hasGoBackToMap && firstCityOutsideTutorial) {
    FirebaseManager::LogEvent("click_button", "button_name", std::string("Go_In_City1"));
    _hasGoBackToMap = false;
  }
  // While a tutorial is still pending, the swipe is left as it was.
  if (TutorialCompleted())
    EnableSwipe(true);
  if (NowLevel() == cityIndex + 1)
    CheckFirstGoInCity();
}

// Reports the start of a city while no land has been built. A house knocked down to level 0 still
// has IsFinish and so counts as begun; a missing land list counts as untouched. Reopening an
// untouched city reports it again.
void MapTabPage::CheckFirstGoInCity() {
  const auto lands = PlayerDataController::LandDatas();
  const bool untouched =
      !lands || std::none_of(lands->begin(), lands->end(), [](const LandData& land) {
        return land.NowLevel > 0 || land.IsFinish;
      });
  if (untouched && !PlayerDataController::IsFinishAllCity())
    FirebaseManager::LogEventWithID("city_begin", "CityLevel", NowLevel());
}

engine::Task<void> MapTabPage::OpenCityAsync(engine::Ref<MapTabPage> self, int32_t index) {
  PlayClick();
  if (self->_cityDictionary.count(index) == 0) {
    // Raised for the length of the load, because taps are dropped while it is set: a second load
    // would share _isCityLoaded with this one.
    self->m_openingCity = true;
    ShowLoading(true);
    self->LoadSpecificCity(index);
    co_await engine::WaitUntil(CityReady(self));
    if (!self)
      co_return;
    self->InstantiateCity(index);
    self->m_openingCity = false;
    if (UIController* controller = Controller()) {
      engine::Task<void> closing = controller->CloseLoadingPanelAsyncTask();
      co_await engine::WaitUntil(
          [&closing] { return Controller() == nullptr || !closing.IsValid() || closing.IsDone(); });
      if (!self)
        co_return;
    }
  }
  // A city loaded just now has no FinishCity hook yet, so the current city is registered before it
  // opens. If the load failed, SwitchToCity logs that and the map stays.
  if (NowLevel() == index + 1)
    self->SetupNowCity();
  self->SwitchToCity(true, index);
}

// ---- loading a city button ----

void MapTabPage::LoadSepecificCityButton(int32_t cityIndex) {
  const auto missing = [this] {
    m_cityButtonMissing = true;
    _isCityButtonLoaded = true;
  };
  m_buttonLoader.Load(
      {CityButtonAddress(cityIndex), missing, [this](std::optional<engine::Prefab> prefab) {
         if (!prefab)
           m_cityButtonMissing = true;
         m_loadedCityButton = std::move(prefab);
         _isCityButtonLoaded = true;
       }});
}

void MapTabPage::CheckCityButtonTimeout() {
  m_buttonLoader.CheckTimeout();
}

void MapTabPage::InstantiateCityButton(int32_t cityIndex) {
  // The flag, the template and the missing mark are all taken and cleared before the first return,
  // so a failed button leaves nothing behind for the next load.
  _isCityButtonLoaded = false;
  std::optional<engine::Prefab> prefab = std::move(m_loadedCityButton);
  // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
  m_loadedCityButton.reset();
  const bool missing = m_cityButtonMissing;
  m_cityButtonMissing = false;
  if (cityIndex < 0)
    return;
  const auto index = static_cast<size_t>(cityIndex);
  // Grown before the failure checks, so that entry i stays city i even when a button in between is
  // empty.
  if (_cityButtons.size() <= index)
    _cityButtons.resize(index + 1);
  MapInteractHandler* content = _mapInteractHandler.Get();
  if (missing || !prefab || content == nullptr)
    return;  // logged where it was found missing; the entry stays empty
  engine::GameObject& copy = engine::Instantiate(*prefab, content->GetGameObject());
  copy.SetName(CityButtonAddress(cityIndex));
  CityButton* button = copy.GetComponent<CityButton>();
  if (button == nullptr)
    engine::Log::Error("[WorldMap] \"" + CityButtonAddress(cityIndex) + "\" has no CityButton");
  else
    button->SetCurrent(false);
  _cityButtons[index] = button;
}

// ---- the map's controls ----

void MapTabPage::SetupCityButton(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= _cityButtons.size())
    return;
  CityButton* button = _cityButtons[static_cast<size_t>(index)].Get();
  if (button == nullptr)
    return;
  // The mark is worked out from the level at the time of the call, so after a level change the old
  // and the new button both need an update.
  button->SetCurrent(NowLevel() == index + 1);
  if (ui::Button* go = button->GoCityButton.Get()) {
    go->onClick.RemoveAll();
    engine::Ref<MapTabPage> self(this);
    go->onClick.Add(*this, [self, index] {
      if (self && !self->m_openingCity)
        OpenCityAsync(self, index).Forget(*self);
    });
  }
}

void MapTabPage::OpenCurrentCity() {
  const int32_t current = NowLevel() - 1;
  // Both the back button and the map tab's own button lead here, and the latter can be tapped
  // while a city is open.
  if (!MapShows() || CityAt(current) == nullptr)
    return;  // a city is open already, or the current one is not loaded yet
  if (!_nowCity)
    SetupNowCity();  // a placed city opened from here would otherwise get no FinishCity
  SwitchToCity(true, current);
  PlayClick();
}

void MapTabPage::SetupMapUIValue() {
  engine::Ref<MapTabPage> self(this);
  if (ui::Button* button = m_goBackNowCity.Get()) {
    button->onClick.RemoveAll();
    button->onClick.Add(*this, [self] {
      if (self)
        self->OpenCurrentCity();
    });
  }
  const int32_t current = NowLevel() - 1;
  if (MapInteractHandler* content = _mapInteractHandler.Get()) {
    CityButton* button = current >= 0 && static_cast<size_t>(current) < _cityButtons.size()
                             ? _cityButtons[static_cast<size_t>(current)].Get()
                             : nullptr;
    // A null point is a valid result: AutoFocusNowCity tests it and leaves the map where it is.
    content->GoNowCityPoint =
        button != nullptr ? ui::RectTransform::Of(button->GetGameObject()) : nullptr;
  }
  if (UIController* controller = Controller()) {
    if (TabButtonGroup* bar = controller->TabBtnGroup()) {
      if (TabButton* mapButton = bar->_goMapPageButton.Get())
        mapButton->AddHasClickedListener([self] {
          if (self)
            self->OpenCurrentCity();
        });
    }
  }
}

// The callback is dropped, not run, when there is no content or no button to focus, so nothing
// essential may depend on it.
void MapTabPage::AutoFocusNowCity(std::function<void()> onComplete) {
  MapInteractHandler* content = _mapInteractHandler.Get();
  if (content != nullptr && content->GoNowCityPoint)
    content->AutoFocusNowCity(std::move(onComplete));
}

// ---- the next city ----

void MapTabPage::GoNextCity() {
  // The map is changed inside the transition's callback, hidden by the fade. Without a controller
  // there is no fade and the change runs directly.
  engine::Ref<MapTabPage> self(this);
  UIController* controller = Controller();
  if (controller == nullptr) {
    GoNextCityAsync(self).Forget(*this);
    return;
  }
  controller->SwitchTransitionPanel(
      true,
      [self] {
        if (self)
          GoNextCityAsync(self).Forget(*self);
      },
      kFadeSeconds);
}

// The level has already moved on. After city 1 is completed it is 3: index 1 is the completed
// city, index 2 the current one, and index 3 the button to load as the new locked city.
engine::Task<void> MapTabPage::GoNextCityAsync(engine::Ref<MapTabPage> self) {
  const int32_t nowLevel = NowLevel();
  const int32_t completed = nowLevel - 2;
  if (completed >= 0 && static_cast<size_t>(completed) < self->_cityButtons.size()) {
    if (CityButton* button = self->_cityButtons[static_cast<size_t>(completed)].Get())
      button->SetCurrent(false);
  }
  // Emptied before the switch, which shows the back button only while _nowCity is set. The new
  // city is registered when it is opened from the map.
  self->_nowCity.Reset();
  self->SwitchToCity(false, completed);
  ShowLoading();
  // At the highest level there is no further city, so no button is loaded.
  if (nowLevel != HighestCityLevel()) {
    self->LoadSepecificCityButton(nowLevel);
    co_await engine::WaitUntil(CityButtonReady(self));
    if (!self)
      co_return;
    self->InstantiateCityButton(nowLevel);
    if (CityButton* next = self->_cityButtons.back().Get())
      next->SetNextCity(true);
  }
  // After the dialog framework's own handler, which turns the swipe on as the
  // congratulation closes: the map shows, so it stays off.
  if (EventModule* events = GameCore::Event()) {
    events->Subscribe(
        EventType::ClosedAllPopups,
        EventModule::EventHandle::FromFunction(*self, [](const EventArgs&) { EnableSwipe(false); }),
        true);
  }
  if (UIController* controller = Controller())
    controller->CloseLoadingPanelAsync();
  const int32_t current = nowLevel - 1;
  if (current >= 0 && static_cast<size_t>(current) < self->_cityButtons.size()) {
    // This button was the locked next one until now: it loses that mark and then becomes the
    // current, tappable one.
    if (CityButton* button = self->_cityButtons[static_cast<size_t>(current)].Get())
      button->SetNextCity(false);
    self->SetupCityButton(current);
  }
  // Must come before the focus below, since it moves the focus point to the new city's button.
  self->SetupMapUIValue();
  auto focus = [self] {
    if (self)
      self->AutoFocusNowCity(nullptr);
  };
  if (UIController* controller = Controller())
    controller->SwitchTransitionPanel(false, focus, kFadeSeconds);
  else
    focus();
}

// ---- tab shown and left ----

void MapTabPage::Resume() {
  // The swipe is held off while the map shows, as SwitchToCity does on closing a city; Pause turns
  // it on again when the tab is left.
  const bool mapShows = MapShows();
  UIController* controller = Controller();
  if (controller != nullptr && mapShows && !InTutorial())
    controller->EnableSwipeGesture(false);
  if (controller != nullptr) {
    if (TopUIPanel* top = controller->TopUIPanel()) {
      top->Resume();
      top->ActiveSecondRow(true);
    }
  }
  if (PackageGroup* offer = _packageGroup.Get()) {
    offer->RefreshData();
    offer->SetPackageGroupActive(!mapShows);
  }
  if (SideBars* bars = _activityGroup.Get()) {
    if (mapShows)
      bars->Hide(false);
    else
      bars->Show(false);
  }
  AutoFocusNowCity(nullptr);
  // Empty between a completed city and the opening of the next, in which case no city needs
  // refreshing.
  MyCityController* city = _nowCity.Get();
  if (city == nullptr || !city->IsInit)
    return;
  // In level 1 with nothing built outside the tutorial, the land buttons open by themselves; -1
  // means that no particular land was tapped.
  if (!InTutorial() && city->CheckFirstBuild() && NowLevel() == 1)
    city->SelectLand(-1, true);
  city->SetupBuildHintUI();
}

void MapTabPage::Pause() {
  const bool mapShows = MapShows();
  UIController* controller = Controller();
  if (controller != nullptr && mapShows && !InTutorial())
    controller->EnableSwipeGesture(true);
  if (controller != nullptr) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->ActiveSecondRow(false);
  }
  if (SideBars* bars = _activityGroup.Get())
    bars->Hide(false);
  MyCityController* city = _nowCity.Get();
  if (city == nullptr || !city->IsInit || InTutorial() || PlayerDataController::IsFinishAllCity())
    return;
  // Redrawn from the server's lands, so levels lost to attacks show when the tab comes back
  // and the price list is rebuilt.
  city->CloseLandButton();
  // SetupBuildList adds a price only where none is stored, so old prices would survive the redraw
  // if the list were not emptied first.
  PlayerDataController::SetHousePriceList(std::make_shared<PlayerDataController::PriceMap>());
  const auto lands = PlayerDataController::LandDatas();
  if (!lands)
    return;
  for (size_t i = 0; i < lands->size(); ++i) {
    city->SetupLand(static_cast<int>(i), false, false);
    // Build list rows follow the house type, which counts from 1: type 3 is row 2.
    city->SetupBuildList((*lands)[i].HouseType - 1);
  }
}

}  // namespace game
