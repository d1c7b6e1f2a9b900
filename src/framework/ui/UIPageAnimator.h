#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/ui/UIPageBase.h"

namespace ui {
class Animator;
class Button;
}  // namespace ui

namespace game {

// Base of the animated dialog pages: waits for the opening animation before OnOpened,
// plays "Close" and waits 300 ms before the page leaves the stack, and closes the page on
// a tap on its background button when CanCloseFromBackground allows. Every wait is bound to
// the page and dies with it.
class UIPageAnimator : public UIPageBase {
 public:
  static constexpr const char* ANIMATION_CLOSE = "Close";
  static constexpr double kCloseWaitMs = 300.0;

  using UIPageBase::UIPageBase;

  // Template setting: the page's background; set before the page's object wakes.
  void SetBackgroundButton(ui::Button* button);
  ui::Button* BackgroundButton() const { return m_backgroundButton.Get(); }

  void CloseUI() override;
  void CloseUIAsync() override;

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnDisable() override;

  // Once the opening animation has played through.
  virtual void OnOpened(const std::any& /*data*/) {}
  virtual bool CanCloseFromBackground() { return true; }

  ui::Animator* PageAnimator() const { return m_animator.Get(); }

 private:
  static engine::Task<void> OpeningWait(engine::Ref<UIPageAnimator> self, uint64_t generation,
                                        std::any data);
  static engine::Task<void> CloseSequence(engine::Ref<UIPageAnimator> self);
  void CloseFromBackgroundClicked();

  engine::Ref<ui::Button> m_backgroundButton;
  engine::Ref<ui::Animator> m_animator;
  uint64_t m_openingGeneration = 0;  // a newer opening or a hide ends the pending wait
};

}  // namespace game
