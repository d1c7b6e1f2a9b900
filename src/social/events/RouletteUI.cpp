/*
 * Runs a prize wheel from opening to payout and on to the next wheel of the event. OnOpen checks
 * the data and builds the sectors; StartSpin turns the wheel in laps while the server is asked,
 * and a lap end with both the minimum time and the reply in hand leads to DoFormalSpin, which
 * stops on the prize. EndSpin shows the result popup and pays, and closing the popup asks for the
 * next wheel or ends the chain. m_spinning stays set through all of this, and generation counters
 * make timers of an earlier round harmless.
 */
#include "src/social/events/RouletteUI.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/slot/RewardItem.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/EventTimes.h"
#include "src/social/events/RouletteItem.h"
#include "src/social/events/RoulettePopupData.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kFullTurn = 360.0f;
constexpr float kSectorInfoDrop = 75.0f;
constexpr const char* kWarningTitle = "^text_warning!";
constexpr const char* kCheckInternet = "^text_check_internet";
constexpr const char* kYeah = "^text_yeah!";

float Sin(float degrees) {
  return std::sin(degrees * kPi / 180.0f);
}
float Cos(float degrees) {
  return std::cos(degrees * kPi / 180.0f);
}

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

}  // namespace

// The landing prize, the closing popup and the page's destruction can each call this on the same
// shared object, and whichever comes first applies the changes.
void RouletteUI::PendingChanges::Apply() {
  if (applied)
    return;
  // Set before the update, so a call that comes back here during UpdateItemAmount does nothing.
  applied = true;
  if (GameDataModule* model = GameCore::GameData())
    model->UpdateItemAmount(changes);
}

RouletteUI::RouletteUI()
    : UIPageAnimator(UIPageType::RouletteUI, UICloseMode::Destroy, UIPauseMode::DecideFromTopUI) {}

void RouletteUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<RouletteUI>("RouletteUI");
  PageDeclaration::Settings(declaration);
  constexpr auto kSprite = ui::TemplateProperty::Asset::SpriteAddress;
  using Addresses = std::vector<std::string>;
  declaration.Reference("_rouletteBGRectTrans", &RouletteUI::_rouletteBGRectTrans)
      .Reference("_rouletteInnerImage", &RouletteUI::_rouletteInnerImage)
      .Reference("_rouletteOuterImage", &RouletteUI::_rouletteOuterImage)
      .Reference("_rouletteNeedleImage", &RouletteUI::_rouletteNeedleImage)
      .Property<Addresses>(
          "_innerSprites", [](const RouletteUI& page) { return page._innerSprites; },
          [](RouletteUI& page, const Addresses& sprites) { page._innerSprites = sprites; }, kSprite)
      .Property<Addresses>(
          "_outerSprites", [](const RouletteUI& page) { return page._outerSprites; },
          [](RouletteUI& page, const Addresses& sprites) { page._outerSprites = sprites; }, kSprite)
      .Property<Addresses>(
          "_needleSprites", [](const RouletteUI& page) { return page._needleSprites; },
          [](RouletteUI& page, const Addresses& sprites) { page._needleSprites = sprites; },
          kSprite)
      .Reference("_bgImage", &RouletteUI::_bgImage)
      .Reference("_titleImage", &RouletteUI::_titleImage)
      .Reference("_timerText", &RouletteUI::_timerText)
      .Reference("_closeBtn", &RouletteUI::_closeBtn)
      .TemplateField("_rouletteItemTemplate", &RouletteUI::_rouletteItemTemplate)
      .Reference("_spinBtnGroup", &RouletteUI::_spinBtnGroup)
      .Reference("_freeSpinBtn", &RouletteUI::_freeSpinBtn)
      .Reference("_freeSpinText", &RouletteUI::_freeSpinText)
      .Reference("_IAPSpinBtn", &RouletteUI::_IAPSpinBtn)
      .Reference("_resultPopup", &RouletteUI::_resultPopup)
      .Reference("_animator", &RouletteUI::_animator)
      .Reference("_titleText", &RouletteUI::_titleText)
      .Reference("_closePopuptBtn", &RouletteUI::_closePopuptBtn)
      .Reference("_itemGrid", &RouletteUI::_itemGrid)
      .Reference("_itemTemplate", &RouletteUI::_itemTemplate)
      .TemplateField("_itemPrefab", &RouletteUI::_itemPrefab);
}

// The wheel angle that brings the middle of sector `index` to the top. Sector i starts at minus i
// pieces, so its middle needs i and a half pieces of turn: with 8 sectors a piece is 45 degrees,
// and index 2 gives 22.5 + 90 = 112.5, plus the whole turns. `sectors` must not be zero, which
// CanShow ensures before a wheel is accepted.
float RouletteUI::FinalRotation(int32_t sectors, int32_t index) {
  const float piece = kFullTurn / static_cast<float>(sectors);
  return std::fabs(0.5f * piece + piece * static_cast<float>(index)) + ROTATE_TURNS * kFullTurn;
}

// ---- opening ----

void RouletteUI::OnInit() {
  UIPageAnimator::OnInit();
  // The template's badge is entry 0 of the pool that SetupPopupItems extends, and PayPrize uses
  // that entry as the start of the prize's flight.
  if (_itemTemplate.Get() != nullptr)
    _itemList.emplace_back(_itemTemplate.Get());
  if (ui::Button* button = _closePopuptBtn.Get())
    button->onClick.Add(this, [this] { ClosePopup(); });
  if (ui::Button* button = _closeBtn.Get())
    button->onClick.Add(this, [this] { OnCloseClicked(); });
}

void RouletteUI::OnCloseClicked() {
  // m_spinning holds from the start of a spin until the next wheel opens, the chain ends or a
  // failed spin is reset, so the page cannot be left by this button in between.
  if (m_spinning)
    return;
  UIModule* pages = GameCore::UI();
  // After a spin has been won every page is closed; before that only this one is, which returns
  // the player to the page beneath.
  if (_hasSpin && pages != nullptr)
    pages->CloseAllUIs();
  else
    CloseUI();
}

// Checks all that later code indexes without a test. Both sector lists must have exactly
// RouletteItemSum entries, and RouletteID counts from 1, so ID 3 is design 2 and needs three
// sprites in each of the three lists. A negative sum is treated as 0 and refused.
bool RouletteUI::CanShow(const RouletteUIData& data) const {
  const auto sectors = static_cast<size_t>(std::max(data.RouletteItemSum, 0));
  const int32_t design = data.RouletteID - 1;
  const auto designs =
      std::min({_innerSprites.size(), _outerSprites.size(), _needleSprites.size()});
  return sectors > 0 && data.RouletteItemAmount.size() == sectors &&
         data.RouletteItemIcon.size() == sectors && design >= 0 &&
         static_cast<size_t>(design) < designs;
}

// Also runs when the next wheel of a chain is opened on this page, so it resets the state of the
// round and replaces the old sectors. Data that is missing or fails CanShow closes the page before
// any field is changed.
void RouletteUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  const auto* wheel = std::any_cast<std::shared_ptr<RouletteUIData>>(&data);
  if (wheel == nullptr || !*wheel) {
    CloseUI();
    return;
  }
  if (!CanShow(**wheel)) {
    engine::Log::Error("RouletteUI: wheel " + std::to_string((*wheel)->GameID) + " of design " +
                       std::to_string((*wheel)->RouletteID) + " with " +
                       std::to_string((*wheel)->RouletteItemSum) + " sectors cannot be shown");
    CloseUI();
    return;
  }
  _rouletteData = *wheel;
  // The next wheels of a chain carry no keys: the first ones stay.
  if (_backgroundImageKey.empty() && _titleImageKey.empty()) {
    _backgroundImageKey = _rouletteData->BackgroundImageString;
    _titleImageKey = _rouletteData->TitleKey;
  }
  EventImages::Load(_bgImage.Get(), _backgroundImageKey);
  _currentRemainTime = _rouletteData->RouletteEndTime - EventTimes::NowSec();
  m_spinning = false;
  m_popupClosing = false;
  GameUtility::SetObjectActive(_resultPopup, false);
  InitSpinBtn();
  // Old sectors go before the new ones are made; otherwise the indexes of _rouletteItems would no
  // longer match those of the wheel's data.
  ClearSectors();
  engine::GameObject* wheelObject =
      _rouletteBGRectTrans.Get() != nullptr ? &_rouletteBGRectTrans->GetGameObject() : nullptr;
  for (int32_t i = 0; i < _rouletteData->RouletteItemSum && wheelObject != nullptr; ++i) {
    if (!_rouletteItemTemplate.IsValid())
      break;
    engine::GameObject& copy = engine::Instantiate(_rouletteItemTemplate, *wheelObject);
    auto* sector = copy.GetComponent<RouletteItem>();
    if (sector == nullptr) {
      engine::Log::Error("RouletteUI: the sector template has no RouletteItem");
      engine::Destroy(copy);
      break;
    }
    _rouletteItems.emplace_back(sector);
  }
  SetupRouletteItem();
}

// An empty product key makes this a free wheel, whose button spins at once. Any other key shows
// the store button, and the spin then starts from the purchase callback.
void RouletteUI::InitSpinBtn() {
  ui::Button* free = _freeSpinBtn.Get();
  IAPProduct* store = _IAPSpinBtn.Get();
  // The button may still carry the handler of an earlier wheel or of ShowRetrySpin, and a second
  // handler would repeat the click's sound and log entry.
  if (free != nullptr)
    free->onClick.RemoveAll();
  if (_rouletteData->IAPProductKey.empty()) {
    GameUtility::SetObjectActive(store, false);
    GameUtility::SetObjectActive(free, true);
    Extension::SetKey(_freeSpinText.Get(), "^event_roulette_free_spin");
    if (free != nullptr) {
      free->onClick.Add(this, [this] {
        StartSpin();
        PlayClick();
        FirebaseManager::LogEvent("click_button", "button_name", "Free_Roulette");
      });
    }
    return;
  }
  m_paidNotSpun = false;
  GameUtility::SetObjectActive(free, false);
  GameUtility::SetObjectActive(store, true);
  if (store == nullptr)
    return;
  // The purchase can finish after the page is gone, so the callback looks the page up again
  // through the Ref and does nothing if it finds none.
  engine::Ref<RouletteUI> self(this);
  store->SetupIAPProducts(
      _rouletteData->IAPProductKey, std::nullopt, std::nullopt, nullptr, nullptr,
      [self] {
        RouletteUI* page = self.Get();
        if (page == nullptr)
          return;
        // Marked before the spin starts: if the spin fails, ResetWheel reads this flag to offer a
        // retry instead of the store button.
        page->m_paidNotSpun = true;
        page->StartSpin();
        FirebaseManager::LogEvent("click_button", "button_name", "Gold_Roulette");
      },
      "", false);
}

// A paid wheel whose spin failed after its purchase was acknowledged: the retry spins
// without buying again.
void RouletteUI::ShowRetrySpin() {
  ui::Button* free = _freeSpinBtn.Get();
  GameUtility::SetObjectActive(_IAPSpinBtn, false);
  GameUtility::SetObjectActive(free, true);
  Extension::SetKey(_freeSpinText.Get(), "^event_roulette_spin_again");
  if (free == nullptr)
    return;
  // m_paidNotSpun is left set here, so a retry that fails as well leads back to this button. The
  // flag drops when a usable reply arrives.
  free->onClick.RemoveAll();
  free->onClick.Add(this, [this] {
    StartSpin();
    PlayClick();
  });
}

// A sector object may already be gone, hence the test; the list is emptied in either case.
void RouletteUI::ClearSectors() {
  for (const auto& sector : _rouletteItems) {
    if (RouletteItem* item = sector.Get())
      engine::Destroy(item->GetGameObject());
  }
  _rouletteItems.clear();
}

// Lays the sectors out around the wheel. With 8 sectors a piece is 45 degrees and sector 2 is
// turned to -90. Its icon and count are turned by a further -22.5 to lie along the sector's
// middle, and for a wheel 600 wide they sit at x = 200 * sin 22.5 = 76.5 and y = 200 * cos 22.5 -
// 75 = 109.8.
void RouletteUI::SetupRouletteItem() {
  _pieceAngle = kFullTurn / static_cast<float>(_rouletteData->RouletteItemSum);
  ui::RectTransform* wheel = _rouletteBGRectTrans.Get();
  const float w = wheel != nullptr ? wheel->GetSizeDelta().x : 0.0f;
  // Goes by the sectors that were made, which can be fewer than the data lists when OnOpen stopped
  // early. CanShow has made sure that each index exists in both lists.
  for (size_t i = 0; i < _rouletteItems.size(); ++i) {
    RouletteItem* sector = _rouletteItems[i].Get();
    if (sector == nullptr)
      continue;
    EventImages::Load(sector->ItemImage.Get(), _rouletteData->RouletteItemIcon[i]);
    sector->SetupIntervalImage(_rouletteData->RouletteID - 1);
    ui::RectOf(sector->GetGameObject()).SetLocalRotation(-(_pieceAngle * static_cast<float>(i)));
    if (ui::RectTransform* info = sector->ItemInfoTrans.Get()) {
      info->SetLocalRotation(-0.5f * _pieceAngle);
      info->SetAnchoredPosition({(w / 3.0f) * Sin(_pieceAngle / 2.0f),
                                 (w / 3.0f) * Cos(_pieceAngle / 2.0f) - kSectorInfoDrop});
    }
    if (ui::TextLabel* count = sector->ItemCountText.Get())
      count->SetText("x" + Extension::ToKMB(_rouletteData->RouletteItemAmount[i]));
  }
  // Half a piece puts the middle of sector 0 at the top, the same rest position that ResetWheel
  // restores.
  if (wheel != nullptr)
    wheel->SetLocalRotation(0.5f * _pieceAngle);
  SetupRouletteStyle();
}

void RouletteUI::ShowDesignSprite(ui::Image* image, const std::vector<std::string>& sprites) {
  const int32_t design = _rouletteData->RouletteID - 1;
  if (design >= 0 && static_cast<size_t>(design) < sprites.size())
    EventImages::Load(image, sprites[static_cast<size_t>(design)]);
}

void RouletteUI::SetupRouletteStyle() {
  // Only a wheel with a product key shows the title image.
  GameUtility::SetObjectActive(_titleImage, !_rouletteData->IAPProductKey.empty());
  ShowDesignSprite(_rouletteInnerImage.Get(), _innerSprites);
  ShowDesignSprite(_rouletteOuterImage.Get(), _outerSprites);
  ShowDesignSprite(_rouletteNeedleImage.Get(), _needleSprites);
}

// ---- countdown ----

void RouletteUI::OnUpdate() {
  // The data is null until OnOpen has accepted a wheel, and there is no end time to count down to.
  if (!_rouletteData)
    return;
  if (EventTimes::Countdown(_rouletteData->RouletteEndTime, _currentRemainTime, _timerText.Get()))
    ActivityTimeOut();
}

// Passes on the keys kept from the first wheel, so the popup has its art even when the current
// wheel of the chain came without keys. The confirm action captures nothing of this page and
// therefore still works if the page is gone by then.
void RouletteUI::ActivityTimeOut() {
  UIModule* pages = GameCore::UI();
  if (pages == nullptr)
    return;
  RoulettePopupData popup;
  popup.BackgroundImageString = _backgroundImageKey;
  popup.TitleKey = _titleImageKey;
  popup.OnClickConfirm = [] {
    if (UIModule* ui = GameCore::UI())
      ui->CloseAllUIs();
  };
  pages->OpenUI(UIPageType::RoulettePopupUI, std::move(popup), true, UIPauseMode::StayAndNotFocus);
}

// ---- the spin ----

void RouletteUI::SetSpinControls(bool interactable) {
  // The group covers the spin buttons, while the close button is switched separately.
  if (ui::CanvasGroup* group = _spinBtnGroup.Get())
    group->SetInteractable(interactable);
  if (ui::Button* close = _closeBtn.Get())
    close->interactable = interactable;
}

// Starts the minimum-time timer, the lap animation and the server request together. The wheel
// stops only when the timer and the reply are both in, in whichever order they come.
void RouletteUI::StartSpin() {
  NetworkModule* network = GameCore::Network();
  if (m_spinning || !_rouletteData || network == nullptr)
    return;
  // Set first, so a second click or a purchase callback during this spin is turned away by the
  // check above.
  m_spinning = true;
  SetSpinControls(false);
  // The new generation number belongs to this spin alone; ResetWheel raises it again, which leaves
  // the timer of a failed spin without effect.
  StopSpin(engine::Ref<RouletteUI>(this), ++m_spinGeneration).Forget(*this);
  DoFakeSpin();
  network->RequestRouletteSpin(
      _rouletteData->ActivityID, _rouletteData->GameID,
      {this, [this](std::optional<RouletteSpinSchema> schema, NetworkErrorMessage message) {
         OnRequestRouletteSpin(std::move(schema), message);
       }});
}

// Waits for the time of one lap, given in seconds and converted to milliseconds. The page is
// looked up only after the wait, as it may have been destroyed meanwhile.
engine::Task<void> RouletteUI::StopSpin(engine::Ref<RouletteUI> self, uint64_t generation) {
  co_await engine::Delay(ROTATE_TIME_NORMAL * 1000.0);
  RouletteUI* page = self.Get();
  if (page != nullptr && page->m_spinGeneration == generation)
    page->_canStop = true;
}

void RouletteUI::DoFakeSpin() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::RouletteRotating, true);
  if (ui::Image* needle = _rouletteNeedleImage.Get()) {
    _needleTween = tween::DoLocalRotate(ui::RectOf(needle->GetGameObject()), NEEDLE_ANGLE_ROTATE,
                                        ROTATE_TIME_NEEDLE, tween::RotateMode::Fast)
                       .SetEase(tween::Ease::Linear)
                       .SetLoops(-1, tween::LoopType::Yoyo);
  }
  if (ui::RectTransform* wheel = _rouletteBGRectTrans.Get()) {
    _rouletteTween = tween::DoLocalRotate(*wheel, 1.5f * _pieceAngle + ROTATE_TURNS * kFullTurn,
                                          ROTATE_TIME_NORMAL, tween::RotateMode::FastBeyond360)
                         .SetEase(tween::Ease::Linear)
                         .SetLoops(-1, tween::LoopType::Restart)
                         .OnStepComplete({this, [this] { OnFakeSpinTurn(); }});
  }
}

// Called at the end of each lap, so the change to the final spin happens at a known angle. A reply
// that arrives in mid-lap waits for the lap to finish, and a late reply just means more laps.
void RouletteUI::OnFakeSpinTurn() {
  if (!_canStop || !_isReceiveSpinResult)
    return;
  _needleTween.Kill();
  if (ui::Image* needle = _rouletteNeedleImage.Get())
    ui::RectOf(needle->GetGameObject()).SetLocalRotation(0.0f);
  // The endless tween must end before DoFormalSpin starts one on the same rotation, or both would
  // set the angle.
  _rouletteTween.Kill();
  DoFormalSpin();
}

// Stores the prize and the item changes for EndSpin but shows nothing yet; the wheel goes on until
// its next lap end. On a wheel of 8 sectors the index must be 0 to 7.
void RouletteUI::OnRequestRouletteSpin(std::optional<RouletteSpinSchema> schema,
                                       NetworkErrorMessage message) {
  // A reply without its prize, or with a sector the wheel lacks, cannot stop the wheel.
  const bool usable = message == NetworkErrorMessage::Success && schema && schema->spinItem &&
                      schema->spinItem->index >= 0 &&
                      schema->spinItem->index < _rouletteData->RouletteItemSum;
  if (!usable) {
    if (message == NetworkErrorMessage::Success)
      engine::Log::Error("RouletteUI: the spin reply has no prize on this wheel");
    OnSpinFailed();
    return;
  }
  // The purchase has now been used, so ResetWheel would no longer offer a retry for it.
  m_paidNotSpun = false;
  const SpinItemSchema& won = *schema->spinItem;
  _spinItemSchema = SpinItemSchema{won.index, won.id, won.name, won.icon, won.amount, std::nullopt};
  _changeItems.clear();
  _changeItemSchema = ItemSchema{won.id, won.name, won.icon, won.amount};
  GameDataModule* model = GameCore::GameData();
  if (model != nullptr) {
    model->SaveNewItem(_changeItemSchema);
    model->ClearRouletteRequestCDTime(_rouletteData->ActivityID);
  }
  _changeItems.insert(_changeItems.end(), schema->changeItems.begin(), schema->changeItems.end());
  _hasSpin = true;
  // Set last: OnFakeSpinTurn takes this flag to mean that the prize and the changes above are
  // complete.
  _isReceiveSpinResult = true;
}

// The wheel keeps turning behind the alert, because no result is flagged, and is reset when the
// player confirms.
void RouletteUI::OnSpinFailed() {
  engine::Ref<RouletteUI> self(this);
  AlertPopup::Open(kWarningTitle, kCheckInternet, kYeah, [self] {
    if (RouletteUI* page = self.Get())
      page->ResetWheel();
  });
}

// Brings the page back to the state before the spin, so that StartSpin can run again.
void RouletteUI::ResetWheel() {
  // The tweens are stopped before the angles are set, since a running tween would overwrite them
  // on its next step.
  StopAnimations();
  ++m_spinGeneration;
  if (ui::Image* needle = _rouletteNeedleImage.Get())
    ui::RectOf(needle->GetGameObject()).SetLocalRotation(0.0f);
  if (ui::RectTransform* wheel = _rouletteBGRectTrans.Get())
    wheel->SetLocalRotation(0.5f * _pieceAngle);
  // Both stop conditions are cleared; one left from the failed spin would let the next wheel stop
  // without its own timer or reply.
  _canStop = false;
  _isReceiveSpinResult = false;
  m_spinning = false;
  UnsubscribeNewRoulette();
  if (m_paidNotSpun)
    ShowRetrySpin();
  SetSpinControls(true);
}

void RouletteUI::StopAnimations() {
  _needleTween.Kill();
  _rouletteTween.Kill();
  if (AudioModule* audio = GameCore::Audio())
    audio->StopSFX();
}

void RouletteUI::DoFormalSpin() {
  ui::RectTransform* wheel = _rouletteBGRectTrans.Get();
  // With no wheel to turn, the result is shown and paid at once.
  if (wheel == nullptr) {
    EndSpin();
    return;
  }
  // The angle read back as a rotation, whole turns dropped, so the wheel always turns its
  // four turns onto the result.
  wheel->SetLocalRotation(
      std::fmod(std::fmod(wheel->GetLocalRotation(), kFullTurn) + kFullTurn, kFullTurn));
  // With 8 sectors a lap ends at 67.5 plus the turns. Index 2 ends at 112.5 plus the turns, so
  // from the unreduced angle the wheel would move a mere 45 degrees; from 67.5 it makes the whole
  // turns and 45 more.
  _rouletteTween = tween::DoLocalRotate(
                       *wheel, FinalRotation(_rouletteData->RouletteItemSum, _spinItemSchema.index),
                       ROTATE_TIME_NORMAL, tween::RotateMode::FastBeyond360)
                       .OnComplete({this, [this] { EndSpin(); }});
  if (ui::Image* needle = _rouletteNeedleImage.Get()) {
    _needleTween = tween::DoPunchRotation(ui::RectOf(needle->GetGameObject()), NEEDLE_ANGLE_PUNCH,
                                          ROTATE_TIME_NORMAL, NEEDLE_VIBRATO, NEEDLE_ELASTIC);
  }
}

// Fills the popup before showing it and registers OnPopupClosed to run once it has closed. The
// pending changes must exist before PayPrize, which takes its own share of them.
void RouletteUI::EndSpin() {
  if (AudioModule* audio = GameCore::Audio()) {
    audio->StopSFX();
    audio->PlaySFX(Enums::AudioClip::BuildingComplete);
  }
  SetupPopup({_spinItemSchema.icon}, {std::to_string(_spinItemSchema.amount)},
             "^event_roulette_result_popup_title", [this] { OnPopupClosed(); });
  m_pendingChanges = std::make_shared<PendingChanges>();
  m_pendingChanges->changes = _changeItems;
  GameUtility::SetObjectActive(_resultPopup, true);
  PayPrize();
  // Closes the popup after kAutoCloseMs if the player has not done so; ClosePopup raises the same
  // counter, which cancels this timer.
  AutoClose(engine::Ref<RouletteUI>(this), ++m_autoCloseGeneration).Forget(*this);
}

// The prize flies from its badge to its counter and its new amount is set as it lands.
void RouletteUI::PayPrize() {
  // The animation's callback holds this shared pointer and not the page, so the amounts are still
  // set if the page is destroyed while the prize is in flight.
  std::shared_ptr<PendingChanges> pending = m_pendingChanges;
  UIController* controller = UIController::Instance();
  RewardItem* badge = _itemList.empty() ? nullptr : _itemList.front().Get();
  // Without a controller or a badge there is no flight to wait for, and the amounts are set
  // immediately.
  if (controller == nullptr || badge == nullptr) {
    pending->Apply();
    return;
  }
  controller->PlayItemRewardAnimation(
      _spinItemSchema.id, engine::Ref<ui::RectTransform>(&ui::RectOf(badge->GetGameObject())),
      [pending] { pending->Apply(); }, true);
}

engine::Task<void> RouletteUI::AutoClose(engine::Ref<RouletteUI> self, uint64_t generation) {
  co_await engine::Delay(kAutoCloseMs);
  RouletteUI* page = self.Get();
  if (page != nullptr && page->m_autoCloseGeneration == generation)
    page->ClosePopup();
}

void RouletteUI::SetupPopup(const std::vector<std::string>& itemImageKeys,
                            const std::vector<std::string>& amount, const std::string& title,
                            std::function<void()> onCloseBtnPressed) {
  Extension::SetKey(_titleText.Get(), title);
  SetupPopupItems(itemImageKeys, amount);
  // Close actions are collected and run in the order they were added, after the popup has been
  // hidden.
  if (onCloseBtnPressed)
    _closeBtnEvent.push_back(std::move(onCloseBtnPressed));
}

void RouletteUI::SetupPopupItems(const std::vector<std::string>& itemImageKeys,
                                 const std::vector<std::string>& amount) {
  RewardItem* first = _itemTemplate.Get();
  engine::GameObject* parent = first != nullptr ? first->GetGameObject().GetParent() : nullptr;
  // Adds copies until there is a badge for each image key. One badge and three keys make two
  // copies; a later call with one key reuses the first badge and hides the others.
  while (_itemList.size() < itemImageKeys.size() && parent != nullptr && _itemPrefab.IsValid()) {
    engine::GameObject& copy = engine::Instantiate(_itemPrefab, *parent);
    auto* badge = copy.GetComponent<RewardItem>();
    if (badge == nullptr) {
      engine::Destroy(copy);
      break;
    }
    _itemList.emplace_back(badge);
  }
  for (size_t i = 0; i < _itemList.size(); ++i) {
    RewardItem* badge = _itemList[i].Get();
    if (badge == nullptr)
      continue;
    const bool shown = i < itemImageKeys.size();
    if (shown) {
      // Stays 0 when the amount is missing or its text is not a number that fits, because
      // from_chars leaves the value untouched on failure. "250" gives 250.
      int64_t value = 0;
      if (i < amount.size()) {
        const std::string& text = amount[i];
        std::from_chars(text.data(), text.data() + text.size(), value);
      }
      badge->SetupItem(itemImageKeys[i], Extension::InStandard(value), true);
    }
    badge->GetGameObject().SetActive(shown);
  }
  GameUtility::SetObjectActive(_itemGrid, true);
}

// Reached from the popup's button and from the AutoClose timer. The counter is raised first, so
// the timer cannot close a later popup, and m_popupClosing turns away further clicks while the
// closing animation plays.
void RouletteUI::ClosePopup() {
  ++m_autoCloseGeneration;
  if (m_popupClosing)
    return;
  m_popupClosing = true;
  if (ui::Animator* animator = _animator.Get())
    animator->Play(ANIMATION_CLOSE);
  PlayClick();
  ClosePopupSequence(engine::Ref<RouletteUI>(this)).Forget(*this);
}

// Hides the popup only after kPopupCloseMs, which gives the closing animation time to play.
engine::Task<void> RouletteUI::ClosePopupSequence(engine::Ref<RouletteUI> self) {
  co_await engine::Delay(kPopupCloseMs);
  RouletteUI* page = self.Get();
  if (page == nullptr)
    co_return;
  GameUtility::SetObjectActive(page->_resultPopup, false);
  page->m_popupClosing = false;
  // The actions are moved into a local list before they run, because one of them may add new close
  // actions to the page or have it closed. The clear leaves the member in a known empty state
  // after the move.
  std::vector<std::function<void()>> actions = std::move(page->_closeBtnEvent);
  page->_closeBtnEvent.clear();
  for (auto& action : actions)
    action();
}

// ---- the chain ----

void RouletteUI::OnPopupClosed() {
  if (m_pendingChanges)
    m_pendingChanges->Apply();
  if (!_rouletteData->IAPProductKey.empty()) {
    if (IAPProduct* store = _IAPSpinBtn.Get())
      store->ResetProduct();
  }
  if (_rouletteData->IAPProductKey != kLastPaidWheel)
    AskNextRoulette();
  else
    EndChain();
}

// Listening starts here rather than at the spin, so a wheel list that a slot spin asks for
// meanwhile never reopens the page mid-spin.
void RouletteUI::AskNextRoulette() {
  GameDataModule* model = GameCore::GameData();
  if (model == nullptr) {
    EndChain();
    return;
  }
  // The loading panel stays up until OpenNewRoulette closes it, on success and on failure alike.
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  // Subscribed before the request, so that even an immediate answer finds its listener.
  SubscribeNewRoulette();
  model->RequestRouletteGames(_rouletteData->ActivityID);
}

// Removes the activity's stored wheels and leaves the page. m_spinning has to be cleared first,
// because OnCloseClicked returns at once while it is set.
void RouletteUI::EndChain() {
  UnsubscribeNewRoulette();
  if (GameDataModule* model = GameCore::GameData())
    model->ClearRouletteData(_rouletteData->ActivityID);
  m_spinning = false;
  OnCloseClicked();
}

void RouletteUI::SubscribeNewRoulette() {
  EventModule* bus = GameCore::Event();
  // The flag keeps one subscription at a time; a repeated AskNextRoulette would otherwise open the
  // next wheel twice.
  if (bus == nullptr || m_newRouletteSubscribed)
    return;
  m_newRouletteSubscribed = true;
  bus->Subscribe(EventType::OnReceiveRouletteGames,
                 EventModule::EventHandle::Bind<&RouletteUI::OpenNewRoulette>(this), true);
}

void RouletteUI::UnsubscribeNewRoulette() {
  EventModule* bus = GameCore::Event();
  if (bus == nullptr || !m_newRouletteSubscribed)
    return;
  m_newRouletteSubscribed = false;
  bus->Unsubscribe(EventType::OnReceiveRouletteGames,
                   EventModule::EventHandle::Bind<&RouletteUI::OpenNewRoulette>(this));
}

void RouletteUI::OpenNewRoulette(const EventArgs& success) {
  // Cleared on entry so that a retry through AskNextRoulette can subscribe again.
  m_newRouletteSubscribed = false;
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
  const auto* flag = dynamic_cast<const BoolArgs*>(&success);
  // An argument of another type counts as a failure too. Confirming the alert asks again, so the
  // chain is not lost to a failed request.
  if (flag == nullptr || !flag->Value()) {
    engine::Ref<RouletteUI> self(this);
    AlertPopup::Open(kWarningTitle, kCheckInternet, kYeah, [self] {
      if (RouletteUI* page = self.Get())
        page->AskNextRoulette();
    });
    return;
  }
  const GameDataModule* model = GameCore::GameData();
  std::shared_ptr<RouletteUIData> next;
  if (model != nullptr && model->RouletteDatas()) {
    const auto& rows = *model->RouletteDatas();
    // Takes the first wheel listed for the same activity. A missing entry, a null list and an
    // empty list all leave `next` null, which ends the chain.
    if (auto it = rows.find(_rouletteData->ActivityID);
        it != rows.end() && it->second && !it->second->empty())
      next = it->second->front();
  }
  if (!next) {
    EndChain();
    return;
  }
  ClearSectors();
  // StartSpin does not clear the stop conditions itself. Left set, they would let the new wheel
  // stop at its first lap end on the previous prize.
  _canStop = false;
  _isReceiveSpinResult = false;
  m_spinning = false;
  SetSpinControls(true);
  // Opens the same page type with the new data, which takes the page through OnOpen again.
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::RouletteUI, next, true, UIPauseMode::Hide);
}

// ---- leaving ----

void RouletteUI::OnClose() {
  StopAnimations();
  UIPageAnimator::OnClose();
}

void RouletteUI::OnDestroy() {
  StopAnimations();
  UnsubscribeNewRoulette();
  // A prize still in flight or a popup still open at this point has been won already, so its
  // amounts are applied before the page goes.
  if (m_pendingChanges)
    m_pendingChanges->Apply();
  UIPageAnimator::OnDestroy();
}

}  // namespace game
