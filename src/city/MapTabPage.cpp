#include "src/city/MapTabPage.h"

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
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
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

void ShowLoading() {
  if (UIController* controller = Controller())
    controller->SetupLoadingPanel("^text_loading", true, false);
}

bool InTutorial() {
  const TutorialManager* tutorial = TutorialManager::Instance();
  return tutorial != nullptr && tutorial->InTutorial;
}

double NowRealMs() {
  return engine::Engine::Current().GetTime().UnscaledMs();
}

}  // namespace

int32_t MapTabPage::NowLevel() {
  return PlayerDataController::NowLevel();
}

int32_t MapTabPage::HighestCityLevel() {
  return GameUtility::FetchSystemParam(Enums::SystemParam::HighestCityLevel);
}

int32_t MapTabPage::ButtonCount(int32_t nowLevel, int32_t highestCityLevel) {
  if (nowLevel < 1)
    return 0;  // no city reached: nothing to index (the server's level is checked)
  return nowLevel < highestCityLevel ? nowLevel + 1 : nowLevel;
}

std::string MapTabPage::CityButtonAddress(int32_t cityIndex) {
  return std::to_string(cityIndex) + kCityButtonSuffix;
}

// ---- set-up ----

void MapTabPage::Init() {
  SetupAsync(engine::Ref<MapTabPage>(this)).Forget(*this);
}

engine::Task<void> MapTabPage::SetupAsync(engine::Ref<MapTabPage> self) {
  // The map, the first page shown, sets up the bars around the pages.
  if (UIController* controller = Controller()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Init();
    if (TabButtonGroup* bar = controller->TabBtnGroup())
      bar->Init();
  }
  ShowLoading();
  const int32_t nowLevel = NowLevel();
  const int32_t highest = HighestCityLevel();
  const int32_t count = ButtonCount(nowLevel, highest);
  for (int32_t i = 0; i < count; ++i) {
    self->LoadSepecificCityButton(i);
    co_await engine::WaitUntil(CityButtonReady(self));
    if (!self)
      co_return;
    self->InstantiateCityButton(i);
  }
  if (nowLevel != highest && count > 0) {
    if (CityButton* next = self->_cityButtons.back().Get())
      next->SetNextCity(true);
  }
  if (UIController* controller = Controller())
    controller->CloseLoadingPanelNow();

  self->SetupMapUIValue();
  for (int32_t i = 0; i < nowLevel && i < static_cast<int32_t>(self->_cityButtons.size()); ++i)
    self->SetupCityButton(i);
  if (UIController* controller = Controller()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Resume();
  }
  self->AutoFocusNowCity(nullptr);

  TutorialManager* tutorial = TutorialManager::Instance();
  if (tutorial != nullptr && tutorial->HasTutorialCheck())
    co_return;  // the tutorial runs first and asks for the pop-ups itself
  co_await engine::WaitUntil([] {
    const UIController* controller = Controller();
    return controller == nullptr || !controller->IsLoading();
  });
  if (!self)
    co_return;
  if (GameManager* manager = GameManager::Instance())
    manager->CheckOpenGamePopups();
}

std::function<bool()> MapTabPage::CityButtonReady(engine::Ref<MapTabPage> self) {
  return [self] {
    if (self)
      self->CheckCityButtonTimeout();
    return !self || self->_isCityButtonLoaded;
  };
}

// ---- loading a city button ----

void MapTabPage::LoadSepecificCityButton(int32_t cityIndex) {
  const std::string address = CityButtonAddress(cityIndex);
  const uint64_t attempt = ++m_buttonAttempt;
  m_buttonLoading = false;
  std::shared_ptr<assets::AssetCatalogue> catalogue = assets::AssetCatalogue::Current();
  if (!catalogue || !catalogue->Locate(address)) {
    // Not a connection problem: no retry can bring it, so the map goes on without it.
    engine::Log::Error("[WorldMap] no city button \"" + address + "\" in the catalogue");
    m_cityButtonMissing = true;
    _isCityButtonLoaded = true;
    return;
  }
  std::shared_ptr<assets::AssetCatalogue::AssetOperation> handle =
      catalogue->LoadAssetAsync(address);
  if (!handle) {
    OnCityButtonFailed(cityIndex, "the catalogue cannot load yet");
    return;
  }
  m_buttonLoading = true;
  m_buttonLoadIndex = cityIndex;
  m_buttonLoadStartMs = NowRealMs();
  handle->OnCompleted(
      {*this, [this, attempt, cityIndex](assets::AssetCatalogue::AssetOperation& op) {
         if (attempt != m_buttonAttempt)
           return;  // abandoned at its time-out: a late answer adds nothing
         m_buttonLoading = false;
         if (op.Status() != assets::AsyncStatus::Succeeded) {
           OnCityButtonFailed(cityIndex, op.Error());
           return;
         }
         OnCityButtonLoaded(cityIndex, op.Result());
       }});
}

void MapTabPage::CheckCityButtonTimeout() {
  if (!m_buttonLoading || NowRealMs() - m_buttonLoadStartMs < kCityButtonTimeoutMs)
    return;
  ++m_buttonAttempt;  // cancels it
  m_buttonLoading = false;
  OnCityButtonFailed(m_buttonLoadIndex, "timed out after 20 s");
}

void MapTabPage::OnCityButtonLoaded(int32_t cityIndex,
                                    const std::shared_ptr<assets::Asset>& asset) {
  const std::string address = CityButtonAddress(cityIndex);
  auto text = std::dynamic_pointer_cast<assets::TextAsset>(asset);
  std::optional<engine::Prefab> prefab;
  if (text)
    prefab = PageTemplates::FromText("Catalogue/" + address, text->Text());
  if (!prefab) {
    engine::Log::Error("[WorldMap] city button \"" + address + "\" is not a usable template");
    m_cityButtonMissing = true;
  }
  m_loadedCityButton = std::move(prefab);
  _isCityButtonLoaded = true;
}

void MapTabPage::OnCityButtonFailed(int32_t cityIndex, const std::string& error) {
  engine::Log::Warning("[WorldMap] city button \"" + CityButtonAddress(cityIndex) +
                       "\" failed to load: " + error);
  engine::Ref<MapTabPage> self(this);
  AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_retry", [self, cityIndex] {
    if (!self)
      return;
    if (UIController* controller = Controller()) {
      controller->CloseLoadingPanelNow();
      ShowLoading();
    }
    self->LoadSepecificCityButton(cityIndex);
  });
}

void MapTabPage::InstantiateCityButton(int32_t cityIndex) {
  _isCityButtonLoaded = false;
  std::optional<engine::Prefab> prefab = std::move(m_loadedCityButton);
  m_loadedCityButton.reset();
  const bool missing = m_cityButtonMissing;
  m_cityButtonMissing = false;
  if (cityIndex < 0)
    return;
  const auto index = static_cast<size_t>(cityIndex);
  if (_cityButtons.size() <= index)
    _cityButtons.resize(index + 1);
  MapInteractHandler* content = _mapInteractHandler.Get();
  if (missing || !prefab || content == nullptr)
    return;  // logged where it was found missing; the entry stays empty
  engine::GameObject& copy = engine::Instantiate(*prefab, content->GetGameObject());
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
  button->SetCurrent(NowLevel() == index + 1);
  if (ui::Button* go = button->GoCityButton.Get()) {
    go->onClick.RemoveAll();
    engine::Ref<MapTabPage> self(this);
    go->onClick.Add(*this, [self, index] {
      PlayClick();
      if (self && self->OpenCity)
        self->OpenCity(index);
    });
  }
}

void MapTabPage::OpenCurrentCity() {
  const engine::GameObject* map = _mapObj.Get();
  if (map != nullptr && !map->ActiveSelf())
    return;  // a city is open already
  PlayClick();
  if (OpenCity)
    OpenCity(NowLevel() - 1);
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

void MapTabPage::AutoFocusNowCity(std::function<void()> onComplete) {
  MapInteractHandler* content = _mapInteractHandler.Get();
  if (content != nullptr && content->GoNowCityPoint)
    content->AutoFocusNowCity(std::move(onComplete));
}

// ---- the next city ----

void MapTabPage::GoNextCity() {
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

engine::Task<void> MapTabPage::GoNextCityAsync(engine::Ref<MapTabPage> self) {
  const int32_t nowLevel = NowLevel();
  const int32_t completed = nowLevel - 2;
  if (completed >= 0 && static_cast<size_t>(completed) < self->_cityButtons.size()) {
    if (CityButton* button = self->_cityButtons[static_cast<size_t>(completed)].Get())
      button->SetCurrent(false);
  }
  if (engine::GameObject* map = self->_mapObj.Get())
    map->SetActive(true);
  ShowLoading();
  if (nowLevel != HighestCityLevel()) {
    self->LoadSepecificCityButton(nowLevel);
    co_await engine::WaitUntil(CityButtonReady(self));
    if (!self)
      co_return;
    self->InstantiateCityButton(nowLevel);
    if (CityButton* next = self->_cityButtons.back().Get())
      next->SetNextCity(true);
  }
  if (UIController* controller = Controller())
    controller->CloseLoadingPanelAsync();
  const int32_t current = nowLevel - 1;
  if (current >= 0 && static_cast<size_t>(current) < self->_cityButtons.size()) {
    if (CityButton* button = self->_cityButtons[static_cast<size_t>(current)].Get())
      button->SetNextCity(false);
    self->SetupCityButton(current);
  }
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
  const engine::GameObject* map = _mapObj.Get();
  const bool mapShows = map == nullptr || map->ActiveSelf();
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
}

void MapTabPage::Pause() {
  const engine::GameObject* map = _mapObj.Get();
  const bool mapShows = map == nullptr || map->ActiveSelf();
  UIController* controller = Controller();
  if (controller != nullptr && mapShows && !InTutorial())
    controller->EnableSwipeGesture(true);
  if (controller != nullptr) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->ActiveSecondRow(false);
  }
  if (SideBars* bars = _activityGroup.Get())
    bars->Hide(false);
}

}  // namespace game
