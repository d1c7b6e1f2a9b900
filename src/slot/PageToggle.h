#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One tab of a two-page window: the selected tab sits inside the inner panel, an unselected
// one just beneath the background, so the background covers its lower edge.
class PageToggle : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<engine::GameObject> m_bgTransform;
  engine::Ref<engine::GameObject> m_outerTransform;
  engine::Ref<engine::GameObject> m_innerTransform;
  engine::Ref<ui::Image> m_image;
  std::shared_ptr<const render::Sprite> m_onSprite;
  std::shared_ptr<const render::Sprite> m_offSprite;

  ui::Toggle* Toggle() const { return m_toggle.Get(); }
  // Initialises the tab when needed and replaces its action on being switched on.
  void SetupToggle(std::function<void()> onClick);

 private:
  void Init();
  void OnSwitched(bool on);
  void Place(bool on);

  engine::Ref<ui::Toggle> m_toggle;
  std::function<void()> OnClicked;
  bool m_hasInit = false;
};

}  // namespace game
