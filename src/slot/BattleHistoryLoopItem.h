#pragma once

#include "platform/engine/Ref.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/network/BattleHistoryRecord.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace engine {
class GameObject;
}

namespace game {

// One report of the battle history: who did what, how long ago, the coins a raid took and
// the star of an attack that hit; its button is the revenge button.
class BattleHistoryLoopItem : public LoopItemBase<BattleHistoryRecord> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_playerPortrait;
  engine::Ref<ui::TextLabel> m_descriptionText;
  engine::Ref<ui::TextLabel> m_lostCoinAmount;
  engine::Ref<ui::TextLabel> m_revengeText;
  engine::Ref<engine::GameObject> m_starStatus;

  // "^text_ago" of the largest non-zero unit of `seconds`.
  static std::string AgoText(int64_t seconds);

 protected:
  void OnRefreshItem() override;

 private:
  void ShowPortrait();

  uint64_t m_portraitRequest = 0;
};

}  // namespace game
