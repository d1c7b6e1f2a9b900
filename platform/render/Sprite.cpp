/*
 * Builds shared sprites, either covering a whole texture or with a given size and no texture,
 * leaving pivot, border and scale at their defaults.
 */
#include "platform/render/Sprite.h"

namespace render {

std::shared_ptr<Sprite> Sprite::Create(std::string name, std::shared_ptr<Texture> texture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  // The size must be read before the move below empties `texture`; a null texture leaves the rect
  // at zero size.
  if (texture)
    sprite->rect = {0, 0, static_cast<float>(texture->Width()),
                    static_cast<float>(texture->Height())};
  sprite->texture = std::move(texture);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::CreateBlank(std::string name, float width, float height) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->rect = {0, 0, width, height};
  return sprite;
}

}  // namespace render
