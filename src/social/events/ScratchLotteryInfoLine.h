#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "src/network/schemas/WinScratchLotterySchema.h"

namespace ui {
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

class StyledText;

// One line of a scratch card's win table: how many of which symbol (drawn as the symbol's own
// picture) win what, the prize named in the player's language ("20K coins", "1 shield").
class ScratchLotteryInfoLine : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<StyledText> m_count;
  engine::Ref<ui::Image> m_symbol;
  engine::Ref<StyledText> m_prize;

  void Setup(const WinScratchLotterySchema& win);

  // The language key naming a prize of this item and amount: one form for a single one and
  // one for more, for the balances the player knows by name; empty for other items, which go by
  // the server's name of the item.
  static std::string PrizeKey(const ItemSchema& item);
  const std::string& SymbolName() const { return m_symbolName; }

 private:
  std::string m_symbolName;
};

}  // namespace game
