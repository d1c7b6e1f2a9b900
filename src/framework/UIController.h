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
  void DisableSwipeOnOpenPopup(const EventArgs& args);
  void EnableSwipeOnClosePopup(const EventArgs& args);
  bool MayAnnounceBuildHint() const;
  static std::string ItemIconKey(int32_t itemId);
  ui::RectTransform* CounterOf(bool coins, bool isTopUI) const;
  static void ShowFlight(engine::Ref<UIController> self, RewardData data);

  static engine::Ref<UIController> s_instance;
};

}  // namespace game
