#pragma once

#include <optional>
#include <string>

#include "platform/engine/Prefab.h"

namespace assets {
class BuiltinResources;
}

namespace ui {
class TemplateLibrary;
}

namespace game {

// The game's templates, read from the templates/ folder of the content root on first use
// (every file, strictly; a faulty one is logged and left out). Among them the framework's
// own pages: the loading overlay, the message box and the yes/no dialog. The message boxes
// have no background button, so a tap beside a box that needs an answer never skips its
// action.
class PageTemplates {
 public:
  static engine::Prefab LoadingUI();
  static engine::Prefab AlertPopup();
  static engine::Prefab OptionsPopup();
  // A row of the message box's info list and one reward badge.
  static engine::Prefab InfoListItem();
  static engine::Prefab RewardItem();

  // Registers every page template of `folder` (its files, not those of its subfolders)
  // under folder + "/" + its name, unless that path already holds one (a scene or a test
  // may bring its own).
  static void RegisterDefaults(assets::BuiltinResources& resources, const std::string& folder);

  // The content root (the folder holding templates/); set before the first use. The
  // default is the source tree's content folder.
  static void SetContentRoot(const std::string& root);
  static const std::string& ContentRoot();
  // The templates, read on first use.
  static const ui::TemplateLibrary& Library();
  // A template by name ("UI/AlertPopup"); an empty prefab, logged, when it is missing.
  static engine::Prefab Get(const std::string& name);
  // A template whose text came from the asset catalogue, read under `name` beside the
  // others (it may nest them); nothing, logged, when it has a fault.
  static std::optional<engine::Prefab> FromText(const std::string& name, std::string text);
};

}  // namespace game
