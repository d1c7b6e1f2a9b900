/*
 * Runs the build-list dialog: the start records the panel's position and subscribes to the close
 * button and the scroll view, opening notifies a running tutorial, and closing puts the panel
 * back. Each widget is checked before use, so a template without one loses only what depends on
 * it.
 */
#include "src/city/BuildListPopup.h"

#include <algorithm>

#include "src/framework/AudioModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {
constexpr float kAlphaPanelHeight = 80.0f;
}

void BuildListPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<BuildListPopup>("BuildListPopup");
  declaration.ReferenceList("BuildLists", &BuildListPopup::BuildLists)
      .Reference("_closeBtn", &BuildListPopup::_closeBtn)
      .Reference("_panel", &BuildListPopup::_panel)
      .Reference("_listScrollRect", &BuildListPopup::_listScrollRect)
      .Reference("_alphaPanel", &BuildListPopup::_alphaPanel);
  PageDeclaration::Settings(declaration);
}

BuildListPopup::BuildListPopup()
    : UIPageAnimator(UIPageType::BuildListPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

BuildList* BuildListPopup::Row(int index) const {
  // Gives null for an index out of range. The sign is tested before the cast, which would turn -1
  // into a huge size.
  if (index < 0 || static_cast<size_t>(index) >= BuildLists.size())
    return nullptr;
  return BuildLists[static_cast<size_t>(index)].Get();
}

void BuildListPopup::OnStart() {
  // Recorded once; OnClose returns the panel here each time.
  if (ui::RectTransform* panel = _panel.Get())
    _Initpos = panel->GetLocalPosition();
  if (ui::Button* close = _closeBtn.Get())
    close->onClick.Add(this, [this] { OnCloseButtonPress(); });
  if (ui::ScrollRect* scroll = _listScrollRect.Get())
    scroll->onValueChanged.Add(this, [this](render::Vector2 position) { OnScroll(position); });
}

void BuildListPopup::OnOpened(const std::any& /*data*/) {
  // The tutorial's first-building script waits for the list to open.
  if (TutorialManager::IsInTutorial()) {
    if (EventModule* bus = GameCore::Event())
      bus->Invoke(EventType::Tutorial, EventArgs::Empty());
  }
}

void BuildListPopup::OnClose() {
  // The panel is put back before the base class runs its own closing.
  if (ui::RectTransform* panel = _panel.Get())
    panel->SetLocalPosition(_Initpos);
  UIPageAnimator::OnClose();
}

void BuildListPopup::OnCloseButtonPress() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
  CloseUIAsync();
}

void BuildListPopup::OnScroll(render::Vector2 position) {
  ui::Image* strip = _alphaPanel.Get();
  if (strip == nullptr)
    return;
  ui::RectTransform& rect = ui::RectOf(strip->GetGameObject());
  const float width = rect.GetSizeDelta().x;
  // Only the height follows the scroll, held between 0 and 80: a position of 0.25 gives 20, and
  // 1.3 gives 80.
  rect.SetSizeDelta({width, std::clamp(position.y, 0.0f, 1.0f) * kAlphaPanelHeight});
}

}  // namespace game
