#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace ui {
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

// Shows one sprite of a configured series on the image of its own object.
class ImageChanger : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::vector<std::shared_ptr<const render::Sprite>> m_imageSeries;  // scene setting

  // A template's series: catalogue addresses (an empty one is an empty entry), loaded into
  // m_imageSeries as they arrive; the index shown last is shown again when its sprite comes.
  void SetImageAddresses(std::vector<std::string> addresses);
  const std::vector<std::string>& ImageAddresses() const { return m_addresses; }

  // An index outside the series, or an empty entry, hides the image.
  void ShowImageIndex(int index);
  int ShownIndex() const { return m_shownIndex; }

 private:
  engine::Ref<ui::Image> m_image;
  bool m_hasInit = false;
  std::vector<std::string> m_addresses;
  int m_shownIndex = -1;
};

}  // namespace game
