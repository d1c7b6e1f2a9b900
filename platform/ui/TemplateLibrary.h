#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/json/Value.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TemplateError.h"
#include "platform/ui/TemplateTree.h"

namespace ui {

// The templates of a content folder, by name: the file's path below the folder without
// ".json" ("UI/AlertPopup", "UI/Parts/RewardItem"). A template names nested templates and
// template fields relative to its own folder first, then from the top. A template with a
// fault, or nesting one, is left out entirely and its faults are reported.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(const ComponentRegistry& registry = ComponentRegistry::Shared());

  // Reads and links every "*.json" below `root`; returns the faults of those left out.
  std::vector<TemplateError> LoadDirectory(const std::filesystem::path& root);
  // Queues one template's text; LinkPending reads it together with the rest of the batch.
  void AddSource(const std::string& name, const std::string& file, std::string text);
  std::vector<TemplateError> LinkPending();

  const TemplateTree* Find(const std::string& name) const;
  // A prefab that builds the template; nothing when it is unknown or failed.
  std::optional<engine::Prefab> GetPrefab(const std::string& name) const;
  // Names of the loaded templates, sorted.
  std::vector<std::string> Names() const;

 private:
  struct Source {
    std::string file;
    std::string text;
  };

  const TemplateTree* LinkOne(const std::string& name, std::string& error);
  // The name `requested` stands for, seen from template `from`; empty when none exists.
  std::string ResolveName(const std::string& from, const std::string& requested) const;

  const ComponentRegistry& m_registry;
  std::map<std::string, Source> m_sources;  // read, not yet linked
  std::map<std::string, std::shared_ptr<const TemplateTree>> m_trees;
  std::set<std::string> m_failed;
  std::vector<std::string> m_linking;  // the chain being linked, to report nesting cycles
  std::vector<TemplateError> m_errors;
};

}  // namespace ui
