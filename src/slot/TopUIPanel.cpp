/*
 * Fills the status bar from the player's data and slides it in and out of view. Init records the
 * two resting heights and registers the balance listeners, so it has to run before the first
 * Resume or Pause. While the bar is active the listeners update single values; while it is
 * inactive they are ignored, and Resume makes up for that by reading everything again. The active
 * flag is shared by the listeners, Resume, Pause and SetActive.
 */
#include "src/slot/TopUIPanel.h"

#include <any>
#include <cmath>
#include <string>

#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"

namespace game {

namespace {
constexpr float kBarMoveSeconds = 0.5f;
// The saved portrait value that selects the player's social picture instead of a named sprite.
constexpr const char* kSocialPortrait = "fb";
}  // namespace

void TopUIPanel::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TopUIPanel>("TopUIPanel")
      .Reference("_rectTransform", &TopUIPanel::_rectTransform)
      .Reference("_nameSettingButton", &TopUIPanel::_nameSettingButton)
      .Reference("_userImage", &TopUIPanel::_userImage)
      .Reference("_userNameText", &TopUIPanel::_userNameText)
      .Reference("_coinsImage", &TopUIPanel::_coinsImage)
      .Reference("_coinsText", &TopUIPanel::_coinsText)
      .Reference("_secondRow", &TopUIPanel::_secondRow)
      .Reference("_energyImage", &TopUIPanel::_energyImage)
      .Reference("_energyCountText", &TopUIPanel::_energyCountText)
      .Reference("_starImage", &TopUIPanel::_starImage)
      .Reference("_starCountText", &TopUIPanel::_starCountText)
      .Reference("_shieldRow", &TopUIPanel::_shieldRow)
      .Field("_hideDistance", &TopUIPanel::_hideDistance);
}

void TopUIPanel::Awake() {
  // Icons that are already listed are kept; adding the row's children again would list them twice.
  if (!_hasShieldImageObjs.empty())
    return;
  if (engine::GameObject* row = _shieldRow.Get()) {
    for (size_t i = 0; i < row->ChildCount(); ++i)
      _hasShieldImageObjs.emplace_back(&row->GetChild(i));
  }
}

void TopUIPanel::Init() {
  // A second call would register the listeners and the button action again, and could take a
  // half-hidden bar's height as its shown place.
  if (_hasInit)
    return;
  _hasInit = true;
  const ui::RectTransform* rect = _rectTransform.Get();
  // Read before the bar has been moved, since both resting places derive from it. A bar placed at
  // -40 with the default distance of 128 hides at 88.
  _showPosition = rect ? rect->GetAnchoredPosition().y : 0.0f;
  _hidePosition = _showPosition + _hideDistance;
  if (CoinManager* coins = CoinManager::Instance())
    coins->Observe([this](int64_t o, int64_t n) { OnCoinChanged(o, n); }, *this);
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Observe(
        [this](int32_t, int32_t n) {
          // Energy and shields test the flag here because SyncDisplayData calls the same display
          // methods directly, whatever the flag says. For coins the test sits in OnCoinChanged,
          // which only the listener uses.
          if (_isActive)
            OnEnergyChanged(n);
        },
        *this);
  if (ShieldManager* shields = ShieldManager::Instance())
    shields->Observe(
        [this](int32_t) {
          if (_isActive)
            ShowShields();
        },
        *this);
  if (ui::Button* name = _nameSettingButton.Get())
    name->onClick.Add(*this, [this] { OpenNameChangePopup(); });
}

void TopUIPanel::Resume() {
  _isActive = true;
  // Values are refreshed before the move starts, so the bar does not slide in with stale numbers.
  SyncDisplayData();
  Show();
}

void TopUIPanel::Pause() {
  // Balance changes from here on are dropped, not queued; the next Resume reads the final values.
  _isActive = false;
  Hide();
}

void TopUIPanel::ActiveSecondRow(bool active) {
  GameUtility::SetObjectActive(_secondRow, active);
}

void TopUIPanel::SyncDisplayData() {
  _coins.StopCount();  // a count still running would overwrite the value read now
  _coins.Show(PlayerDataController::CoinCount());
  OnEnergyChanged(PlayerDataController::EnergyCount());
  ShowShields();
  if (ui::TextLabel* name = _userNameText.Get())
    name->SetText(PlayerDataController::Name());
  if (ui::TextLabel* stars = _starCountText.Get())
    stars->SetText(std::to_string(PlayerDataController::StarCount()));
  const std::string portrait = PlayerDataController::SavedProfile();
  if (portrait == kSocialPortrait) {
    // Without a loaded picture the image keeps what it shows; the sprite lookup below is skipped
    // either way, as this value is no sprite name.
    if (const auto picture = PlayerDataController::FBProfile())
      GameUtility::SetImage(_userImage.Get(), SpriteLoader::SpriteFromPicture("fb", *picture));
    return;
  }
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr || portrait.empty())
    return;
  // The callback holds its own Ref and not a raw pointer, because the sprite may arrive after the
  // image is gone.
  engine::Ref<ui::Image> image = _userImage;
  sprites->TryGetSprite(portrait,
                        SpriteCallBack(*this, [image](std::shared_ptr<const render::Sprite> s) {
                          GameUtility::SetImage(image.Get(), std::move(s));
                        }));
}

void TopUIPanel::OnCoinChanged(int64_t oldAmount, int64_t newAmount) {
  if (!_isActive)
    return;
  // Runs from the old to the new amount, whereas SyncDisplayData sets the coins without counting.
  _coins.CountTo(*this, oldAmount, newAmount);
}

void TopUIPanel::OnEnergyChanged(int32_t newAmount) {
  if (ui::TextLabel* text = _energyCountText.Get())
    text->SetText(std::to_string(newAmount));
}

// Icons above a lowered count go off too, so a lost shield does not stay on show.
void TopUIPanel::ShowShields() {
  const int32_t count = PlayerDataController::ShieldCount();
  // With three icons and a count of 2, icons 0 and 1 go on and icon 2 goes off. A count above the
  // number of icons simply lights them all.
  for (size_t i = 0; i < _hasShieldImageObjs.size(); ++i)
    GameUtility::SetObjectActive(_hasShieldImageObjs[i], static_cast<int32_t>(i) < count);
}

void TopUIPanel::Show() {
  MoveTo(_showPosition);
}

void TopUIPanel::Hide() {
  MoveTo(_hidePosition);
}

// A running move is not stopped: the later one, ending last, decides where the bar rests.
void TopUIPanel::MoveTo(float y) {
  ui::RectTransform* rect = _rectTransform.Get();
  if (rect == nullptr)
    return;
  // Starts from wherever the bar is now, so a Show during a Hide turns it round without a jump.
  _seq = tween::DoAnchorPosY(*rect, y, kBarMoveSeconds);
  _seq.SetLink(*this);
}

void TopUIPanel::OpenNameChangePopup() {
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::NameChangePopup, std::any(), true, UIPauseMode::Hide);
}

}  // namespace game
