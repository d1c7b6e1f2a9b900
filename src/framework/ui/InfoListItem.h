#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class TextLabel;
}

namespace game {

// One info line of the message box.
class InfoListItem : public engine::Component {
 public:
  engine::Ref<ui::TextLabel> m_info;  // template wiring

  void SetKey(const std::string& key);
};

}  // namespace game
