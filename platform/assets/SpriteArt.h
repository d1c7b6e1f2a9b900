#pragma once

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace assets {

// The sprites' pictures as the build rasterises them from the vector art: PNG files in
// `root`/1x/ and `root`/2x/. A 2x picture has two pixels per UI unit, so a sprite keeps its
// size on screen and its slicing border at either scale.
class SpriteArt {
 public:
  struct Options {
    std::string root;  // empty: no pictures, every sprite is its stand-in
    int scale = 1;     // 2 asks for the 2x pictures (a 1x one serves where 2x is missing)
  };

  explicit SpriteArt(Options options);

  bool Enabled() const { return !m_options.root.empty(); }
  int Scale() const { return m_options.scale; }

  // The picture `file` as the sprite `name`, its border given in 1x pixels; nullptr, with the
  // reason, when no scale of it can be read.
  std::shared_ptr<render::Sprite> Load(const std::string& name, const std::string& file,
                                       const render::SpriteBorder& border,
                                       std::string& error) const;

 private:
  std::shared_ptr<render::Sprite> LoadAt(int scale, const std::string& name,
                                         const std::string& file,
                                         const render::SpriteBorder& border,
                                         std::string& error) const;

  Options m_options;
};

}  // namespace assets
