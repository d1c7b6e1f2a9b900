#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ToggleGroup.h"
#include "src/slot/PageToggle.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The pair of tabs of a two-page window; the toggle group keeps one on.
class PageToggleGroup : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::ToggleGroup> m_toggleGroup;
  std::vector<engine::Ref<PageToggle>> m_pageToggle;

  // One action per tab, in order; a list of another length changes nothing.
  void SetStaticToggles(const std::vector<std::function<void()>>& clickList);
  // Tells the group that tab `index` is the one on: every other tab switches off. The named
  // tab's own state is left as it is.
  void SwitchToggle(int index);
};

}  // namespace game
