/*
 * Carries two picture strings, both empty until filled, so an empty one can mean no value arrived.
 */
#pragma once

#include <string>

namespace game {

// An event page's pictures.
struct ActivityImageInfo {
  std::string bgImage;
  std::string titleImage;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("bgImage", self.bgImage);
    visit("titleImage", self.titleImage);
  }
};

}  // namespace game
