/*
 * Shows the loading overlay, types its dots and fades it out. Open packs the request into a data
 * record for the UI module, and OnOpen applies that record before starting the dots. A generation
 * counter controls the dots loop: starting or stopping raises it, and a loop holding an older
 * number ends at its next check. The fade runs as two colour tweens beside a timed wait, so the
 * caller awaits the wait and not the tweens.
 */
#include "src/framework/ui/LoadingPanel.h"

#include <algorithm>

#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/PageText.h"
#include "src/framework/ui/UIModule.h"

namespace game {

namespace {

constexpr render::Color kDimmed = GameUtility::GameColor::Black15Alpha30;

}  // namespace

LoadingPanel::LoadingPanel()
    : UIPageBase(UIPageType::LoadingUI, UICloseMode::Hide, UIPauseMode::StayAndNotFocus) {}

void LoadingPanel::Open(const std::string& key, bool isBlack, bool showProgressBar) {
  LoadingPanelData data;
  // An empty key falls back to the default note, so the caller can leave the text open.
  data.NoteKey = key.empty() ? kDefaultNoteKey : key;
  data.IsBlackBackgroundColor = isBlack;
  data.ShowProgressBar = showProgressBar;
  if (UIModule* module = GameCore::UI())
    module->OpenUI(UIPageType::LoadingUI, data, false, UIPauseMode::StayAndInFocus);
}

void LoadingPanel::UpdateProgressBar(float currentPercent) {
  engine::GameObject* area = _progressBarArea.Get();
  // Progress is dropped while the bar area is switched off, so callers may report it for an
  // overlay opened without a bar.
  if (area == nullptr || !area->ActiveSelf())
    return;
  // A report of 1.4 fills the bar as 1.0 does, and the bar and the percent text share the same
  // clamped value.
  const float clamped = std::clamp(currentPercent, 0.0f, 1.0f);
  if (ui::Image* bar = _progressBar.Get())
    bar->SetFillAmount(clamped);
  if (ui::TextLabel* percent = _progressPercent.Get())
    percent->SetText(Extension::Format("{0:P0}", {clamped}));
}

void LoadingPanel::SetupProgressBarActive(bool isActive) {
  GameUtility::SetObjectActive(_progressBarArea, isActive);
}

engine::Task<void> LoadingPanel::GetCloseAnimationTask() {
  // 500 ms become 0.5 seconds, the unit the tweens take, so the fade and the wait below last
  // equally long.
  const float seconds = static_cast<float>(kFadeMs / 1000.0);
  if (ui::TextLabel* note = _loadingText.Get())
    tween::DoColor(*note, render::Color::Clear(), seconds).SetUpdate(true).SetLink(*this);
  if (ui::Image* panel = _blockPanel.Get())
    tween::DoColor(*panel, render::Color::Clear(), seconds).SetUpdate(true).SetLink(*this);
  return WaitFade();
}

// Not bound to the page: whoever awaits the fade still goes on if the page is destroyed.
engine::Task<void> LoadingPanel::WaitFade() {
  co_await engine::DelayRealtime(kFadeMs);
}

void LoadingPanel::OnOpen(const std::any& data) {
  // Data of another type leaves the note, panel and bar as they were, but the dots still start.
  if (const auto* open = std::any_cast<LoadingPanelData>(&data)) {
    SetupLoadingStr(open->NoteKey);
    SetupLoadingPanel(open->IsBlackBackgroundColor);
    SetupProgressBarActive(open->ShowProgressBar);
  }
  StartTypeText();
}

void LoadingPanel::OnPause() {
  StopTypeText();
}

void LoadingPanel::OnResume() {
  StartTypeText();
}

void LoadingPanel::OnClose() {
  StopTypeText();
}

void LoadingPanel::SetupLoadingStr(const std::string& key) {
  m_loadingStringkey = key;
  if (ui::TextLabel* note = _loadingText.Get()) {
    // The fade-out leaves this label clear, and the page is hidden rather than destroyed, so the
    // colour must be restored for the next showing.
    note->SetColor(GameUtility::GameColor::White);
    PageText::SetKey(note, key);
  }
}

void LoadingPanel::SetupLoadingPanel(bool isBlack) {
  // Also brings the panel back after a fade-out.
  if (ui::Image* panel = _blockPanel.Get())
    panel->SetColor(isBlack ? GameUtility::GameColor::Black : kDimmed);
}

void LoadingPanel::StartTypeText() {
  // Raising the number before passing it on makes any loop still waiting stale, so OnOpen followed
  // by OnResume leaves one loop typing.
  TypeText(engine::Ref<LoadingPanel>(this), ++m_typeGeneration).Forget(*this);
}

// Real time, so the overlay keeps moving while the game's time scale is 0.
engine::Task<void> LoadingPanel::TypeText(engine::Ref<LoadingPanel> self, uint64_t generation) {
  // The reference is tested first, since the page may be gone when a wait ends.
  auto current = [&self, generation] { return self && self->m_typeGeneration == generation; };
  while (current()) {
    for (size_t i = 0; i < dots.size(); ++i) {
      // A note "Loading" gains its dots at 0, 300 and 600 ms and returns to the bare text at 900
      // ms.
      if (ui::TextLabel* note = self->_loadingText.Get())
        note->SetText(note->GetText() + dots[i]);
      co_await engine::DelayRealtime(kDotMs);
      // Checked after each wait, before the page is touched again: it may have been closed, paused
      // or destroyed meanwhile.
      if (!current())
        co_return;
    }
    PageText::SetKey(self->_loadingText.Get(), self->m_loadingStringkey);
  }
}

void LoadingPanel::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto page = registry.Declare<LoadingPanel>("LoadingPanel");
  PageDeclaration::Settings(page);
  page.Reference("_blockPanel", &LoadingPanel::_blockPanel)
      .Reference("_loadingText", &LoadingPanel::_loadingText)
      .Reference("_progressBarArea", &LoadingPanel::_progressBarArea)
      .Reference("_progressBar", &LoadingPanel::_progressBar)
      .Reference("_progressPercent", &LoadingPanel::_progressPercent);
}

}  // namespace game
