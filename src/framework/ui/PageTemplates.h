#pragma once

#include <string>

#include "platform/engine/Prefab.h"

namespace assets {
class BuiltinResources;
}

namespace game {

// The framework's own page templates: the loading overlay, the message box and the yes/no
// dialog. The message boxes have no background button, so a tap beside a box that needs an
// answer never skips its action.
class PageTemplates {
 public:
  static engine::Prefab LoadingUI();
  static engine::Prefab AlertPopup();
  static engine::Prefab OptionsPopup();
  // A row of the message box's info list and one reward badge.
  static engine::Prefab InfoListItem();
  static engine::Prefab RewardItem();

  // Registers each template under folder + "/" + its page type's name, unless that path
  // already holds one (a scene or a test may bring its own).
  static void RegisterDefaults(assets::BuiltinResources& resources, const std::string& folder);
};

}  // namespace game
