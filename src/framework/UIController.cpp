#include "src/framework/UIController.h"

#include <algorithm>
#include <string>

#include "platform/tween/Shortcuts.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/SlotTabPage.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

constexpr int32_t kCoinItem = 1;
constexpr int32_t kSpinItem = 2;

ui::RectTransform* RectOfImage(const ui::Image* image) {
  return image != nullptr ? &image->GetRectTransform() : nullptr;
}

}  // namespace

engine::Ref<UIController> UIController::s_instance;

void UIController::Awake() {
  BaseComponent::Awake();
  s_instance = this;  // a later controller replaces an earlier one
  if (EventModule* bus = GameCore::Event()) {
    bus->Subscribe(EventType::OpenedFirstPopup,
                   EventModule::EventHandle::Bind<&UIController::DisableSwipeOnOpenPopup>(this),
                   false);
    bus->Subscribe(EventType::ClosedAllPopups,
                   EventModule::EventHandle::Bind<&UIController::EnableSwipeOnClosePopup>(this),
                   false);
  }
}

void UIController::OnDestroy() {
  if (EventModule* bus = GameCore::Event()) {
    bus->Unsubscribe(EventType::OpenedFirstPopup,
                     EventModule::EventHandle::Bind<&UIController::DisableSwipeOnOpenPopup>(this));
    bus->Unsubscribe(EventType::ClosedAllPopups,
                     EventModule::EventHandle::Bind<&UIController::EnableSwipeOnClosePopup>(this));
  }
  if (s_instance.SameAs(this))  // the sprite loader and the token refresh test for one
    s_instance.Reset();
}

void UIController::SwitchMainUINav(bool shouldOpen) {
  GameUtility::SetObjectActive(_topUIPanel, shouldOpen);
  GameUtility::SetObjectActive(_tabButtonGroup, shouldOpen);
}

void UIController::SwitchTransitionPanel(bool isGo, std::function<void()> action,
                                         float transitionTime) {
  ui::Image* image = _transitionImage.Get();
  if (image == nullptr) {
    if (action)
      action();
    return;
  }
  if (isGo) {
    GameUtility::SetObjectActive(image, true);
    tween::DoColor(*image, {0, 0, 0, 1}, transitionTime).OnComplete([action = std::move(action)] {
      if (action)
        action();
    });
    return;
  }
  engine::Ref<ui::Image> target(image);
  tween::DoColor(*image, {0, 0, 0, 0}, transitionTime)
      .OnComplete([target, action = std::move(action)] {
        if (action)
          action();
        GameUtility::SetObjectActive(target, false);
      });
}

void UIController::SetupBuildHint() {
  CanBuildHouseCount = 0;
  const auto prices = PlayerDataController::HousePriceList();
  if (prices && !PlayerDataController::IsFinishAllCity()) {
    for (const auto& [landIndex, price] : *prices) {
      if (price > PlayerDataController::CoinCount())
        continue;
      ++CanBuildHouseCount;
      if (MayAnnounceBuildHint()) {
        CanSendClickedHintEvent = true;
        FirebaseManager::LogEvent("show_build_hint");
      }
    }
  }
  TabButton* mapButton = _tabButtonGroup ? _tabButtonGroup->GoMapPageButton() : nullptr;
  if (mapButton != nullptr) {
    if (ui::TextLabel* hint = mapButton->HintText.Get())
      hint->SetText(std::to_string(CanBuildHouseCount));
  }
  HintIsOpen = CanBuildHouseCount >= 1;
  if (mapButton != nullptr)
    GameUtility::SetObjectActive(mapButton->RedDotObj, HintIsOpen);
}

bool UIController::MayAnnounceBuildHint() const {
  const TutorialManager* tutorial = TutorialManager::Instance();
  const bool tutorialDue = tutorial != nullptr && tutorial->HasTutorialCheck();
  const TabPageController* tabs = _tabPageController.Get();
  const bool onMap = tabs != nullptr && tabs->CurrentTabPageIndex == TabPageController::kMapTab;
  return !tutorialDue && !onMap && !CanSendClickedHintEvent && !HintIsOpen;
}

void UIController::EnableSwipeGesture(bool enable) {
  if (game::SwipeHandler* swipe = SwipeHandler.Get())
    swipe->CanTrigger = enable && !TutorialManager::IsInTutorial();
}

void UIController::DisableSwipeOnOpenPopup(const EventArgs& /*args*/) {
  EnableSwipeGesture(false);
}

void UIController::EnableSwipeOnClosePopup(const EventArgs& /*args*/) {
  EnableSwipeGesture(true);
}

void UIController::PlayRewardAnimation(RewardData data) {
  if (RewardTweenUI* flights = _rewardTweenUI.Get())
    flights->Show(std::move(data));
  else if (data.ActionOnReachedDestination)
    data.ActionOnReachedDestination();  // callers apply balances there
}

ui::RectTransform* UIController::CounterOf(bool coins, bool isTopUI) const {
  if (isTopUI) {
    const game::TopUIPanel* top = _topUIPanel.Get();
    if (top == nullptr)
      return nullptr;
    return RectOfImage(coins ? top->CoinsImage() : top->EnergyImage());
  }
  const TabPageController* tabs = _tabPageController.Get();
  const auto* slot =
      tabs ? dynamic_cast<const SlotTabPage*>(tabs->GetSpecificTabPage(TabPageController::kSlotTab))
           : nullptr;
  if (slot == nullptr)
    return nullptr;
  return RectOfImage(coins ? slot->CoinsImage() : slot->EnergyImage());
}

void UIController::PlayItemRewardAnimation(int32_t itemId, engine::Ref<ui::RectTransform> start,
                                           std::function<void()> onReached, bool isTopUI) {
  RewardData data;
  data.StartTransform = std::move(start);
  data.ActionOnReachedDestination = std::move(onReached);
  const std::string iconKey = ItemIconKey(itemId);
  if (itemId == kSpinItem) {
    const game::TopUIPanel* top = _topUIPanel.Get();
    if (const ui::Image* energy = top ? top->EnergyImage() : nullptr)
      data.Icon = energy->sprite;
    data.EndTransform = CounterOf(false, isTopUI);
    PlayRewardAnimation(std::move(data));
    return;
  }
  if (itemId == kCoinItem) {
    data.ObjectIndex = ItemObjectIndex::Coin;
    data.EndTransform = CounterOf(true, isTopUI);
    PlayRewardAnimation(std::move(data));
    return;
  }
  const game::TopUIPanel* top = _topUIPanel.Get();
  data.EndTransform = RectOfImage(top ? top->UserImage() : nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr) {
    ShowFlight(this, std::move(data));
    return;
  }
  // The flight carries the arrival action even if the asking page is gone by then; only a
  // controller that is gone drops it.
  auto pending = std::make_shared<RewardData>(std::move(data));
  engine::Ref<UIController> self(this);
  sprites->TryGetSprite(iconKey, [self, pending](std::shared_ptr<const render::Sprite> sprite) {
    pending->Icon = std::move(sprite);
    ShowFlight(self, std::move(*pending));
  });
}

std::string UIController::ItemIconKey(int32_t /*itemId*/) {
  return {};
}

void UIController::ShowFlight(engine::Ref<UIController> self, RewardData data) {
  if (UIController* controller = self.Get())
    controller->PlayRewardAnimation(std::move(data));
}

}  // namespace game
