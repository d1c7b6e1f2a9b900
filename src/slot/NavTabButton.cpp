/*
 * Adds a visual state to the base tab button: selecting or deselecting runs the base behaviour
 * first, then Show applies the matching icon and scale.
 */
#include "src/slot/NavTabButton.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

namespace {
constexpr float kSelectedScale = 1.1f;
}

void NavTabButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  // The two state sprites are not declared here, so they have to be assigned from code.
  registry.Declare<NavTabButton>("NavTabButton")
      .Field("_isDefaultButton", &NavTabButton::_isDefaultButton)
      .Reference("RedDotObj", &NavTabButton::RedDotObj)
      .Reference("HintText", &NavTabButton::HintText)
      .Reference("m_buttonImage", &NavTabButton::m_buttonImage)
      .Reference("_buttonNameTransfrom", &NavTabButton::_buttonNameTransfrom);
}

void NavTabButton::Select() {
  TabButton::Select();
  Show(m_ImageSelect, kSelectedScale);
}

void NavTabButton::Deselect() {
  TabButton::Deselect();
  Show(m_ImageNotSelect, 1.0f);
}

void NavTabButton::Show(const std::shared_ptr<const render::Sprite>& icon, float scale) {
  if (ui::Image* image = m_buttonImage.Get()) {
    // Without a sprite for the state the image keeps its current picture; the scale still changes,
    // so the selection stays visible.
    if (icon)
      image->SetSprite(icon);
    ui::RectOf(image->GetGameObject()).SetLocalScale({scale, scale});
  }
  if (ui::RectTransform* label = _buttonNameTransfrom.Get())
    label->SetLocalScale({scale, scale});
}

}  // namespace game
