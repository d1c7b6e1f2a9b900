#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One row of the developer server chooser: a toggle, the server's title and its address.
class DevServerItem : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Toggle> m_toggle;
  engine::Ref<ui::TextLabel> m_serverTitle;
  engine::Ref<ui::TextLabel> m_serverAddress;

  ui::Toggle* Toggle() const { return m_toggle.Get(); }
  void SetServerTitleAndAddress(const std::string& title, const std::string& address);
};

}  // namespace game
