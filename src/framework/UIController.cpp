/*
 * Counts loading requests and hides the overlay when the count falls to 0, either at once or after
 * a grace time and a fade. The delayed close is a coroutine that remembers m_closeGeneration and
 * gives up if a new request or an immediate close has moved that number on. Panel() looks the page
 * up at each use, because the page can be destroyed while requests are open. Popup events from the
 * bus switch tab swiping off and on. Reward flights get their icon and target here before
 * RewardTweenUI shows them.
 */
#include "src/framework/UIController.h"

#include <algorithm>
#include <string>

#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/TweenManager.h"

#include "platform/tween/Shortcuts.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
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
  // If another controller took the slot in its own Awake, destroying this one must leave it alone,
  // or Instance() would return null while a live controller exists.
  if (s_instance.SameAs(this))  // the sprite loader and the token refresh test for one
    s_instance.Reset();
}

LoadingPanel* UIController::Panel() const {
  if (LoadingPanel* wired = _loadingPanel.Get())
    return wired;
  // The scene's page was destroyed (RemoveAllUIs): the page stack's current one.
  UIModule* pages = GameCore::UI();
  return pages ? dynamic_cast<LoadingPanel*>(pages->GetUI(UIPageType::LoadingUI)) : nullptr;
}

void UIController::SetTaskCount(int32_t count) {
  // A close without a matching request leaves the count at 0 instead of -1. At -1 the next request
  // would only bring it back to 0, and IsLoading() would be false under an open overlay.
  m_taskCount = std::max(0, count);
  if (LoadingPanel* panel = Panel())
    panel->TaskCount = m_taskCount;
}

void UIController::SetupLoadingPanel(const std::string& str, bool isBlack, bool showProgressBar) {
  // Comes before Open, so that the kill hits the old fade's tweens and not ones the opening may
  // start.
  WithdrawPendingClose();
  SetTaskCount(m_taskCount + 1);
  LoadingPanel::Open(str, isBlack, showProgressBar);
  SetTaskCount(m_taskCount);  // a first opening may have made the page just now
}

void UIController::WithdrawPendingClose() {
  // Raised even when no fade runs: a close still in its grace time compares this number when it
  // wakes and then gives up.
  ++m_closeGeneration;
  if (!m_fading)
    return;
  m_fading = false;
  // The reopened page sets its colours again; a fade still running would undo them.
  if (LoadingPanel* panel = Panel()) {
    if (auto* manager = tween::TweenManager::TryCurrent()) {
      if (ui::Graphic* note = panel->_loadingText.Get())
        manager->Kill(note);
      if (ui::Graphic* back = panel->_blockPanel.Get())
        manager->Kill(back);
    }
  }
}

void UIController::UpdateLoadingPanelProgressBar(float percent) {
  if (LoadingPanel* panel = Panel())
    panel->UpdateProgressBar(percent);
}

void UIController::SetupLoadingPanelProgressBarActive(bool isActive) {
  if (LoadingPanel* panel = Panel())
    panel->SetupProgressBarActive(isActive);
}

void UIController::CloseLoadingPanelNow() {
  InnerCloseLoading();
}

void UIController::InnerCloseLoading() {
  // With two requests open the count goes from 2 to 1 and the overlay stays up; the next close
  // takes it to 0 and hides the page.
  SetTaskCount(m_taskCount - 1);
  if (m_taskCount != 0)
    return;
  ++m_closeGeneration;  // closed now: a pending fade has nothing left to close
  m_fading = false;
  CloseLoadingPage();
}

void UIController::CloseLoadingPage() {
  if (UIModule* pages = GameCore::UI())
    pages->CloseUI(UIPageType::LoadingUI, UICloseMode::Hide);
}

void UIController::CloseLoadingPanelAsync() {
  InnerCloseLoadingAsync(this).Forget(*this);
}

engine::Task<void> UIController::CloseLoadingPanelAsyncTask() {
  return InnerCloseLoadingAsync(this).BindTo(*this);
}

// Static, with a Ref instead of this, because the controller may be destroyed during a wait; self
// has to be tested after a wait before it is used again.
engine::Task<void> UIController::InnerCloseLoadingAsync(engine::Ref<UIController> self) {
  self->SetTaskCount(self->m_taskCount - 1);
  // Identifies this close. If it reads 7, a request during the wait makes the member 8 and this
  // close stops when it wakes. If that request is closed within the same 500 ms, its close reads 8
  // and starts a grace time of its own.
  const uint64_t generation = self->m_closeGeneration;
  if (self->m_taskCount != 0) {
    // Another request still holds the overlay; its own close starts the grace time.
    co_await engine::Delay(kGraceMs);
    co_return;
  }
  // During a fade m_graceGeneration is already back at kNoGrace, so the wait below ends at its
  // first test and the running fade is left to finish.
  if (self->m_graceGeneration == generation || self->m_fading) {
    // An earlier close already counts down: join it, so a later close never extends it.
    auto earlierCloseDone = [self, generation] {
      return !self || self->m_graceGeneration != generation;
    };
    co_await engine::WaitUntil(earlierCloseDone);
    co_return;
  }
  self->m_graceGeneration = generation;
  co_await engine::Delay(kGraceMs);
  if (!self)
    co_return;
  // A newer close may have stored its own number here during the wait; clearing that would let a
  // further close start a second grace time.
  if (self->m_graceGeneration == generation)
    self->m_graceGeneration = kNoGrace;
  // The count alone is not enough: a request opened and closed during the wait leaves it at 0
  // again, and the generation shows that a later close is now in charge.
  if (self->m_taskCount != 0 || self->m_closeGeneration != generation)
    co_return;
  LoadingPanel* panel = self->Panel();
  engine::Task<void> fade = panel ? panel->GetCloseAnimationTask() : engine::Task<void>();
  // Set before the fade is handed on, so that a further close joins it instead of starting
  // another. With no page the fade task is invalid and FadeThenClose goes straight to hiding.
  self->m_fading = true;
  FadeThenClose(self, std::move(fade), generation).Forget(*self);
}

engine::Task<void> UIController::FadeThenClose(engine::Ref<UIController> self,
                                               engine::Task<void> fade, uint64_t generation) {
  if (fade.IsValid())
    co_await fade;
  // m_fading stays untouched on this path: whatever made this close stale has cleared it, and by
  // now it may be true for a newer fade.
  if (!self || self->m_taskCount != 0 || self->m_closeGeneration != generation)
    co_return;  // withdrawn by a request during the fade
  self->m_fading = false;
  CloseLoadingPage();
}

engine::Task<void> UIController::PollProgress(engine::Ref<UIController> self,
                                              ProgressSource source) {
  // Time is counted in waits, not read from a clock. The value runs 0, 100, 200 and so on, so the
  // limit of 59901 is first met at 60000, after 600 waits.
  int32_t elapsedMs = 0;
  while (self && source.running()) {
    self->UpdateLoadingPanelProgressBar(source.percent());
    if (elapsedMs >= kProgressLimitMs)
      throw ProgressTimeout();
    elapsedMs += kProgressPollMs;
    co_await engine::Delay(kProgressPollMs);
  }
  if (!self)
    co_return;
  // Reached when the source stops running, which includes a handle that was null or invalid from
  // the start. The full bar stays visible for 300 ms.
  self->UpdateLoadingPanelProgressBar(100.0f);  // the bar clamps it to full
  co_await engine::Delay(kProgressHideDelayMs);
  if (self)
    self->SetupLoadingPanelProgressBarActive(false);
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
  // The tween may complete after the image is gone, so the callback holds a Ref. It runs the
  // action first, while the transparent image is still active, and hides the image last.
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
      // Prices are compared with the whole balance, not with what earlier houses would leave: 300
      // coins against prices of 100, 300 and 500 give a count of 2.
      if (price > PlayerDataController::CoinCount())
        continue;
      ++CanBuildHouseCount;
      // HintIsOpen still holds the previous run's result here, and setting CanSendClickedHintEvent
      // makes the next test false, so one run logs at most one event however many houses are
      // affordable.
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
  // The member SwipeHandler hides the class of the same name, hence the game:: prefix. A running
  // tutorial overrides a request to enable, so a popup closing during it leaves swiping off.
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
    // The energy sprite is taken from the top bar even when the flight ends at the slot page's
    // counter.
    if (const ui::Image* energy = top ? top->EnergyImage() : nullptr)
      data.Icon = energy->GetSprite();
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
    PlayRewardAnimation(std::move(data));
    return;
  }
  // The flight carries the arrival action even if the asking page is gone by then; only a
  // controller that is gone drops it.
  auto pending = std::make_shared<RewardData>(std::move(data));
  // The callback moves the shared data out, so it is good for one call.
  sprites->TryGetSprite(iconKey,
                        {this, [this, pending](std::shared_ptr<const render::Sprite> sprite) {
                           pending->Icon = std::move(sprite);
                           PlayRewardAnimation(std::move(*pending));
                         }});
}

std::string UIController::ItemIconKey(int32_t itemId) {
  // An unknown item, an absent table or a null entry gives an empty key instead of an error.
  const GameDataModule* data = GameCore::GameData();
  if (data == nullptr || !data->CheckItemExist(itemId) || !data->ItemDatas())
    return {};
  const auto& items = *data->ItemDatas();
  const auto found = items.find(itemId);
  return found != items.end() && found->second ? found->second->icon : std::string();
}

}  // namespace game
