#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"

namespace ui {

// A live object tree as text: one line per node (path, activity, rect) and per component
// (its registered kind, every property it can show, every reference as a path relative to
// the root). Two trees built differently are the same to a template when their dumps are.
class TemplateDump {
 public:
  static std::string Describe(const engine::GameObject& root,
                              const ComponentRegistry& registry = ComponentRegistry::Shared());
};

}  // namespace ui
