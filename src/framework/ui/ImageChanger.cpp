/*
 * Loads a series of sprites by address and shows one of them on the object's own image. Loading
 * and showing can happen in either order: the requested index is remembered, and a sprite that
 * arrives for it later triggers another show.
 */
#include "src/framework/ui/ImageChanger.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void ImageChanger::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ImageChanger>("ImageChanger")
      .Property<std::vector<std::string>>(
          "m_imageSeries", [](const ImageChanger& c) { return c.ImageAddresses(); },
          [](ImageChanger& c, const std::vector<std::string>& a) { c.SetImageAddresses(a); },
          ui::TemplateProperty::Asset::SpriteAddress);
}

void ImageChanger::SetImageAddresses(std::vector<std::string> addresses) {
  m_addresses = std::move(addresses);
  // Each address gets an empty slot at once, so indexes match the addresses before any sprite has
  // arrived.
  m_imageSeries.assign(m_addresses.size(), nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  for (size_t i = 0; i < m_addresses.size(); ++i) {
    if (m_addresses[i].empty())
      continue;
    sprites->TryGetSprite(m_addresses[i],
                          SpriteCallBack(*this, [this, i](std::shared_ptr<const render::Sprite> s) {
                            // The series may have been replaced by a shorter one while this sprite
                            // was loading.
                            if (i >= m_imageSeries.size())
                              return;
                            m_imageSeries[i] = std::move(s);
                            if (m_shownIndex == static_cast<int>(i))
                              ShowImageIndex(m_shownIndex);
                          }));
  }
}

void ImageChanger::ShowImageIndex(int index) {
  if (!m_hasInit) {
    m_hasInit = true;
    m_image = GetGameObject().GetComponent<ui::Image>();
  }
  // Stored before the checks below, so an index whose sprite is still loading is shown when it
  // arrives.
  m_shownIndex = index;
  ui::Image* image = m_image.Get();
  if (image == nullptr)
    return;
  // With three entries, 0 to 2 pass; -1 and 3 hide the image.
  const bool inSeries = index >= 0 && static_cast<size_t>(index) < m_imageSeries.size();
  if (!inSeries || !m_imageSeries[static_cast<size_t>(index)]) {
    image->SetEnabled(false);
    return;
  }
  image->SetSprite(m_imageSeries[static_cast<size_t>(index)]);
  image->SetEnabled(true);
}

}  // namespace game
