/*
 * Ties a dialog page's opening and closing to its animator. Opening starts a per-frame wait that
 * ends in OnOpened; closing plays the close state, waits a fixed time and then hands over to the
 * base class, which takes the page off the stack. Both waits are coroutines that hold the page by
 * Ref and read it again after each suspension, because the page may be destroyed in between.
 */
#include "src/framework/ui/UIPageAnimator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"

namespace game {

void UIPageAnimator::SetBackgroundButton(ui::Button* button) {
  m_backgroundButton = button;
}

void UIPageAnimator::OnInit() {
  UIPageBase::OnInit();
  m_animator = GetGameObject().GetComponent<ui::Animator>();
  if (ui::Button* background = m_backgroundButton.Get())
    background->onClick.Add(this, [this] { CloseFromBackgroundClicked(); });
}

void UIPageAnimator::OnOpen(const std::any& data) {
  // Raising the counter first makes an earlier wait stale: if it held 4, the new one carries 5 and
  // the old one ends at its next check.
  OpeningWait(engine::Ref<UIPageAnimator>(this), ++m_openingGeneration, data).Forget(*this);
}

void UIPageAnimator::OnDisable() {
  ++m_openingGeneration;
}

engine::Task<void> UIPageAnimator::OpeningWait(engine::Ref<UIPageAnimator> self,
                                               uint64_t generation, std::any data) {
  while (UIPageAnimator* page = self.Get()) {
    if (page->m_openingGeneration != generation)
      co_return;
    // A page without an animation controller has nothing to wait for.
    ui::Animator* animator = page->m_animator.Get();
    if (animator == nullptr || animator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f) {
      page->OnOpened(data);
      co_return;
    }
    co_await engine::EndOfFrame();
  }
}

void UIPageAnimator::CloseUI() {
  CloseUIAsync();
}

void UIPageAnimator::CloseUIAsync() {
  if (!m_animator) {
    UIPageBase::CloseUIAsync();
    return;
  }
  CloseSequence(engine::Ref<UIPageAnimator>(this)).Forget(*this);
}

// Not cancelled by a new opening: a page re-opened within the wait still closes.
engine::Task<void> UIPageAnimator::CloseSequence(engine::Ref<UIPageAnimator> self) {
  if (ui::Animator* animator = self->m_animator.Get())
    animator->Play(ANIMATION_CLOSE);
  // Real time, so a dialog still closes while the game's time scale is 0.
  co_await engine::DelayRealtime(kCloseWaitMs);
  // The qualified call bypasses virtual dispatch; a plain CloseUIAsync would land in the override
  // above and start another close wait.
  if (UIPageAnimator* page = self.Get())
    page->UIPageBase::CloseUIAsync();
}

void UIPageAnimator::CloseFromBackgroundClicked() {
  if (!CanCloseFromBackground())
    return;
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
  CloseUI();
}

}  // namespace game
