#include "src/framework/ui/ImageChanger.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace game {

void ImageChanger::ShowImageIndex(int index) {
  if (!m_hasInit) {
    m_hasInit = true;
    m_image = GetGameObject().GetComponent<ui::Image>();
  }
  ui::Image* image = m_image.Get();
  if (image == nullptr)
    return;
  const bool inSeries = index >= 0 && static_cast<size_t>(index) < m_imageSeries.size();
  if (!inSeries || !m_imageSeries[static_cast<size_t>(index)]) {
    image->SetEnabled(false);
    return;
  }
  image->SetSprite(m_imageSeries[static_cast<size_t>(index)]);
  image->SetEnabled(true);
}

}  // namespace game
