/*
 * Moves a tab between two parents as its toggle changes, and runs the owner's action when it goes
 * on. SetupToggle is the entry point: it hooks the toggle on the first call, and later calls just
 * replace the action. Until then Toggle() returns null and the tab does not react.
 */
#include "src/slot/PageToggle.h"

#include "platform/ui/ComponentRegistry.h"

#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"

namespace game {

// The tab's on and off looks come from its toggle's graphic in templates; the sprites are
// for code that builds tabs itself.
void PageToggle::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<PageToggle>("PageToggle")
      .Reference("m_bgTransform", &PageToggle::m_bgTransform)
      .Reference("m_outerTransform", &PageToggle::m_outerTransform)
      .Reference("m_innerTransform", &PageToggle::m_innerTransform)
      .Reference("m_image", &PageToggle::m_image);
}

void PageToggle::SetupToggle(std::function<void()> onClick) {
  Init();
  OnClicked = std::move(onClick);
}

void PageToggle::Init() {
  // A second pass would add the listener again and run the action twice per switch.
  if (m_hasInit)
    return;
  m_hasInit = true;
  m_toggle = GetGameObject().GetComponent<ui::Toggle>();
  ui::Toggle* toggle = m_toggle.Get();
  if (toggle == nullptr)
    return;
  toggle->onValueChanged.Add(*this, [this](bool on) { OnSwitched(on); });
  // Matches the position to the toggle's starting state without running the action.
  Place(toggle->IsOn());
}

void PageToggle::OnSwitched(bool on) {
  if (ui::Image* image = m_image.Get())
    image->SetSprite(on ? m_onSprite : m_offSprite);
  Place(on);
  // The click sound comes from the tab going off; the one going on runs its action instead.
  if (!on) {
    if (AudioModule* audio = GameCore::Audio())
      audio->PlaySFX(Enums::AudioClip::ButtonClick);
    return;
  }
  if (OnClicked)
    OnClicked();
}

void PageToggle::Place(bool on) {
  engine::GameObject& self = GetGameObject();
  if (on) {
    if (engine::GameObject* inner = m_innerTransform.Get())
      self.SetParent(inner);
    return;
  }
  if (engine::GameObject* outer = m_outerTransform.Get())
    self.SetParent(outer);
  // The index counts among siblings, so the parent is set first. Taking the background's index
  // puts the tab ahead of it in drawing order.
  if (const engine::GameObject* background = m_bgTransform.Get())
    self.SetSiblingIndex(background->GetSiblingIndex());
}

}  // namespace game
