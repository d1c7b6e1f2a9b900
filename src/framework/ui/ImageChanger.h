#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace ui {
class Image;
}

namespace game {

// Shows one sprite of a configured series on the image of its own object.
class ImageChanger : public engine::Component {
 public:
  std::vector<std::shared_ptr<const render::Sprite>> m_imageSeries;  // scene setting

  // An index outside the series, or an empty entry, hides the image.
  void ShowImageIndex(int index);

 private:
  engine::Ref<ui::Image> m_image;
  bool m_hasInit = false;
};

}  // namespace game
