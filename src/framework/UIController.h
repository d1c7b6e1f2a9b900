#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/assets/Operation.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/BaseComponent.h"
#include "src/framework/EventArgs.h"
#include "src/slot/RewardData.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/SwipeHandler.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"
#include "src/slot/TopUIPanel.h"

namespace game {

class LoadingPanel;

// The "Game" scene's owner of the screen-wide interface around the dialog pages: the
// counted loading overlay, the black transition, the map tab's build hint, reward flights,
// the tab-swipe gate and the fallback sprites of failed loads.
class UIController : public BaseComponent {
 public:
  // Fails an UpdateLoadingProgress that waited a minute for its download.
  class ProgressTimeout : public std::runtime_error {
   public:
    ProgressTimeout() : std::runtime_error("") {}
  };

  static constexpr int32_t kGraceMs = 500;
  static constexpr int32_t kProgressPollMs = 100;
  static constexpr int32_t kProgressLimitMs = 59901;
  static constexpr int32_t kProgressHideDelayMs = 300;

  // Scene references.
  engine::Ref<ui::Camera> _mainCamera;
  engine::Ref<ui::Canvas> _uiCanvas;
  engine::Ref<TabPageController> _tabPageController;
  engine::Ref<game::TopUIPanel> _topUIPanel;
  engine::Ref<TabButtonGroup> _tabButtonGroup;
  engine::Ref<RewardTweenUI> _rewardTweenUI;
  engine::Ref<ui::Image> _transitionImage;
  engine::Ref<LoadingPanel> _loadingPanel;
  engine::Ref<game::SwipeHandler> SwipeHandler;
  std::shared_ptr<const render::Sprite> _failedImage;
  std::shared_ptr<const render::Sprite> _failedProfileSprite;

  // Build-hint state.
  bool CanSendClickedHintEvent = false;
  bool HintIsOpen = false;
  int32_t CanBuildHouseCount = 0;

  // The latest controller created, until it is destroyed.
  static UIController* Instance() { return s_instance.Get(); }

  ui::Camera* MainCamera() const { return _mainCamera.Get(); }
  ui::Canvas* UiCanvas() const { return _uiCanvas.Get(); }
  TabPageController* TabPage() const { return _tabPageController.Get(); }
  TabPageController* tabPageController() const { return TabPage(); }
  game::TopUIPanel* TopUIPanel() const { return _topUIPanel.Get(); }
  TabButtonGroup* TabBtnGroup() const { return _tabButtonGroup.Get(); }
  TabButtonGroup* tabButtonGroup() const { return TabBtnGroup(); }
  const std::shared_ptr<const render::Sprite>& FailedSprite() const { return _failedImage; }
  const std::shared_ptr<const render::Sprite>& FailedProfileSprite() const {
    return _failedProfileSprite;
  }

  // Counted loading requests: the overlay stays while the count is above 0. A request
  // during a pending close's grace time or fade withdraws that close.
  void SetupLoadingPanel(const std::string& str, bool isBlack, bool showProgressBar);
  void UpdateLoadingPanelProgressBar(float percent);
  void SetupLoadingPanelProgressBarActive(bool isActive);
  void CloseLoadingPanelNow();
  void CloseLoadingPanelAsync();
  // Completes after the grace time, once the close has been started (the fade is not awaited).
  engine::Task<void> CloseLoadingPanelAsyncTask();
  // Shows the operation's download progress until it is done; fails with ProgressTimeout
  // after a minute of unfinished download.
  template <typename T>
  engine::Task<void> UpdateLoadingProgress(std::shared_ptr<assets::Operation<T>> handle) {
    ProgressSource source;
    source.running = [handle] { return handle && handle->IsValid() && !handle->IsDone(); };
    source.percent = [handle] { return handle ? handle->GetDownloadStatus().Percent() : 0.0f; };
    return PollProgress(this, std::move(source));
  }
  int32_t TaskCount() const { return m_taskCount; }
  bool IsLoading() const { return m_taskCount > 0; }

  void SwitchMainUINav(bool shouldOpen);
  // Fades the transition image to opaque (isGo) or transparent black in transitionTime
  // seconds, then runs `action`; going out also hides the image.
  void SwitchTransitionPanel(bool isGo, std::function<void()> action, float transitionTime);
  void SetupBuildHint();
  void EnableSwipeGesture(bool enable);
  void PlayRewardAnimation(RewardData data);
  // Flying icons of one item: coins and spins to their counter on the top bar (isTopUI) or
  // the slot page, any other item with its icon to the player's portrait.
  void PlayItemRewardAnimation(int32_t itemId, engine::Ref<ui::RectTransform> start,
                               std::function<void()> onReached, bool isTopUI);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct ProgressSource {
    std::function<bool()> running;
    std::function<float()> percent;
  };

  LoadingPanel* Panel() const;
  void SetTaskCount(int32_t count);
  void InnerCloseLoading();
  void WithdrawPendingClose();
  static engine::Task<void> InnerCloseLoadingAsync(engine::Ref<UIController> self);
  static engine::Task<void> FadeThenClose(engine::Ref<UIController> self, engine::Task<void> fade,
                                          uint64_t generation);
  static engine::Task<void> PollProgress(engine::Ref<UIController> self, ProgressSource source);
  static void CloseLoadingPage();
  void DisableSwipeOnOpenPopup(const EventArgs& args);
  void EnableSwipeOnClosePopup(const EventArgs& args);
  bool MayAnnounceBuildHint() const;
  static std::string ItemIconKey(int32_t itemId);
  ui::RectTransform* CounterOf(bool coins, bool isTopUI) const;

  // Kept here rather than only on the page: RemoveAllUIs may destroy the page. Mirrored
  // into the page's TaskCount.
  int32_t m_taskCount = 0;
  static constexpr uint64_t kNoGrace = ~uint64_t{0};
  uint64_t m_closeGeneration = 0;         // a new request or a close now makes pending closes stale
  uint64_t m_graceGeneration = kNoGrace;  // the generation whose grace time is running
  bool m_fading = false;

  static engine::Ref<UIController> s_instance;
};

}  // namespace game
