#pragma once

#include <string>

namespace game {

// Body of PUT "/player": the new name and portrait.
struct ChangePlayerInfo {
  std::string name;
  std::string iconName;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("name", self.name);
    visit("iconName", self.iconName);
  }
};

}  // namespace game
