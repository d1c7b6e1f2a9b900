#pragma once

#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/network/BattleHistoryRecord.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

// The battle history's separator: "seen" above reports already seen when nothing is new,
// else the red "new" line below the new ones.
class BattleHistoryLoopLine : public LoopItemBase<BattleHistoryRecord> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::TextLabel> m_hint;
  engine::Ref<ui::Image> m_line;
  render::Color m_defualt{0.75f, 0.75f, 0.75f, 1.0f};
  render::Color m_redHint{0.9f, 0.25f, 0.2f, 1.0f};

 protected:
  void OnRefreshItem() override;
};

}  // namespace game
