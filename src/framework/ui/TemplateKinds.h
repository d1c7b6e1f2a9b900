#pragma once

namespace ui {
class ComponentRegistry;
}

namespace game {

// The game's script components that templates may name, declared into a registry; and the
// bindings that give templates' sprite addresses and language keys to the sprite loader
// and the language service.
class TemplateKinds {
 public:
  static void DeclareAll(ui::ComponentRegistry& registry);
  static void InstallBindings();
};

}  // namespace game
