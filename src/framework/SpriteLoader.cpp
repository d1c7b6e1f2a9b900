#include "src/framework/SpriteLoader.h"

namespace game {

SpriteLoader::SpriteLoader() = default;

SpriteLoader::~SpriteLoader() = default;

}  // namespace game
