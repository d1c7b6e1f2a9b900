/*
 * Keeps one tab button selected and moves the bar in and out of view. A tap or
 * TriggerSpecificButton runs the action that Init installed, which leads to OnTabSelected; that
 * deselects the old button and selects the new one, whose select event switches the page. Awake
 * has to run before Init, because installing the action on a default button selects it at once and
 * the event needs its listener by then.
 */
#include "src/slot/TabButtonGroup.h"

#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/slot/TabPageController.h"

namespace game {

namespace {
constexpr float kBarMoveSeconds = 0.4f;
}

void TabButtonGroup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TabButtonGroup>("TabButtonGroup")
      .Reference("_canvasGroup", &TabButtonGroup::_canvasGroup)
      .Reference("_rectTransform", &TabButtonGroup::_rectTransform)
      .Reference("_goShopPageButton", &TabButtonGroup::_goShopPageButton)
      .Reference("_goFriendPageButton", &TabButtonGroup::_goFriendPageButton)
      .Reference("_goMapPageButton", &TabButtonGroup::_goMapPageButton)
      .Reference("_goSlotPageButton", &TabButtonGroup::_goSlotPageButton)
      .Reference("_goSettingsButton", &TabButtonGroup::_goSettingsButton)
      .Field("_hideDistance", &TabButtonGroup::_hideDistance);
}

// Each button's select event switches to its own tab. The controller may be bound after
// the bar wakes (it lives elsewhere in the scene), so it is read when the event fires.
void TabButtonGroup::Awake() {
  if (_bound)
    return;
  // A second pass would add each listener again and switch the page twice for one selection.
  _bound = true;
  for (int32_t index = TabPageController::kShopTab; index <= TabPageController::kSettingsTab;
       ++index) {
    if (TabButton* button = ButtonOf(index)) {
      engine::Ref<TabButtonGroup> self(this);
      button->_onSelectEvent.Add(*this, [self, index] {
        if (TabButtonGroup* bar = self.Get()) {
          if (TabPageController* pages = bar->_tabPageController.Get())
            pages->SwitchToTabPage(index);
        }
      });
    }
  }
}

TabButton* TabButtonGroup::ButtonOf(int32_t index) const {
  switch (index) {
    case TabPageController::kShopTab:
      return _goShopPageButton.Get();
    case TabPageController::kFriendTab:
      return _goFriendPageButton.Get();
    case TabPageController::kMapTab:
      return _goMapPageButton.Get();
    case TabPageController::kSlotTab:
      return _goSlotPageButton.Get();
    case TabPageController::kSettingsTab:
      return _goSettingsButton.Get();
    default:
      return nullptr;
  }
}

void TabButtonGroup::Init() {
  ui::RectTransform* rect = _rectTransform.Get();
  // Init has to run while the bar rests at its shown place, since that position is the base for
  // both ends. With a shown y of 0 and the default distance, the hidden y is -128.
  _showPosition = rect ? rect->GetAnchoredPosition().y : 0.0f;
  _hidePosition = _showPosition - _hideDistance;
  const bool shop = GameUtility::FetchSystemParamInBool(Enums::SystemParam::IAPEnable);
  // A switched-off tab gets no action besides being hidden, so TriggerSpecificButton on its index
  // has no effect either.
  if (shop)
    Install(GoShopPageButton());
  GameUtility::SetObjectActive(GoShopPageButton(), shop);
  const bool friends = GameUtility::FetchSystemParamInBool(Enums::SystemParam::FriendEnable);
  if (friends)
    Install(GoFriendPageButton());
  GameUtility::SetObjectActive(GoFriendPageButton(), friends);
  Install(GoMapPageButton());
  Install(GoSlotPageButton());
  Install(GoSettingsButton());
  // Cleared last, so the default button's selection during the installs above plays no click
  // sound.
  _isFirst = false;
}

void TabButtonGroup::Install(TabButton* button) {
  if (button == nullptr)
    return;
  // The button keeps this action for as long as it lives, so the bar is looked up again on each
  // tap instead of being held by a plain pointer.
  engine::Ref<TabButtonGroup> self(this);
  button->AddOnClickListener([self](TabButton* now) {
    if (TabButtonGroup* bar = self.Get())
      bar->OnTabSelected(now);
  });
}

void TabButtonGroup::OnTabSelected(TabButton* nowButton) {
  if (nowButton == nullptr)
    return;
  // A tap on the selected button fires no select event and leaves the page alone; it only runs the
  // button's own repeat action, if one is set.
  if (_selectedTabButton.Get() == nowButton) {
    nowButton->InvokeHasClickedAction();
    return;
  }
  if (TabButton* selected = _selectedTabButton.Get())
    selected->Deselect();
  // Recorded before Select fires its event, so listeners that ask for the selected button already
  // get the new one.
  _selectedTabButton = nowButton;
  nowButton->Select();
  if (!_isFirst) {
    if (AudioModule* audio = GameCore::Audio())
      audio->PlaySFX(Enums::AudioClip::ButtonClick);
  }
}

void TabButtonGroup::TriggerSpecificButton(int32_t index) {
  // This takes the same path as a real tap, so the index of the selected tab runs the repeat
  // action.
  if (TabButton* button = ButtonOf(index))
    button->CallClickAction();
}

void TabButtonGroup::Hide() {
  MoveTo(_hidePosition, false);
}

void TabButtonGroup::Show() {
  MoveTo(_showPosition, true);
}

void TabButtonGroup::MoveTo(float y, bool receiveTouches) {
  // Stops a movement still under way where it is, so a quick Hide and Show do not pull the bar
  // both ways.
  _seq.Kill(false);
  ui::RectTransform* rect = _rectTransform.Get();
  if (rect == nullptr)
    return;
  engine::Ref<ui::CanvasGroup> group = _canvasGroup;
  auto sequence = tween::Sequence::Create();
  sequence.SetLink(*this);
  sequence.Append(tween::DoAnchorPosY(*rect, y, kBarMoveSeconds));
  // Touches change over only after the 0.4 s movement: a bar sliding out still takes them until it
  // is gone, and one coming back ignores them until it rests.
  sequence.AppendCallback([group, receiveTouches] {
    if (ui::CanvasGroup* alive = group.Get())
      alive->SetBlocksRaycasts(receiveTouches);
  });
  _seq = sequence;
}

}  // namespace game
