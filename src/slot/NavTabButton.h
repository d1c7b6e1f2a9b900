#pragma once

#include <memory>

#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/slot/TabButton.h"

namespace game {

// The tab bar's kind of button: a selected button swaps its icon and grows a little.
class NavTabButton : public TabButton {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_buttonImage;
  std::shared_ptr<const render::Sprite> m_ImageSelect;
  std::shared_ptr<const render::Sprite> m_ImageNotSelect;
  engine::Ref<ui::RectTransform> _buttonNameTransfrom;

  void Select() override;
  void Deselect() override;

 private:
  void Show(const std::shared_ptr<const render::Sprite>& icon, float scale);
};

}  // namespace game
