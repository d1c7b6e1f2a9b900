#pragma once

namespace game {

// Cached asynchronous sprite lookup by asset address or picture address.
class SpriteLoader {
 public:
  SpriteLoader();
  ~SpriteLoader();
  SpriteLoader(const SpriteLoader&) = delete;
  SpriteLoader& operator=(const SpriteLoader&) = delete;
};

}  // namespace game
