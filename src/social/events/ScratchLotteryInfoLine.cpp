/*
 * Fills one win line from a server win entry: the count text, the symbol picture and the prize
 * text. The prize is named by a language key from a small table when its item id is listed there,
 * and otherwise by the item's own name.
 */
#include "src/social/events/ScratchLotteryInfoLine.h"

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/Extension.h"
#include "src/framework/StyledText.h"
#include "src/social/events/EventImages.h"

namespace game {

namespace {

struct PrizeName {
  int32_t itemId;
  const char* one;
  const char* many;
};

// The balances by item id (coins, energy, shields, stars).
constexpr PrizeName kPrizeNames[] = {
    {1, "^scratch_prize_coin", "^scratch_prize_coins"},
    {2, "^scratch_prize_energy", "^scratch_prize_energy"},
    {3, "^scratch_prize_shield", "^scratch_prize_shields"},
    {4, "^scratch_prize_star", "^scratch_prize_stars"},
};

}  // namespace

void ScratchLotteryInfoLine::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ScratchLotteryInfoLine>("ScratchLotteryInfoLine")
      .Reference("m_count", &ScratchLotteryInfoLine::m_count)
      .Reference("m_symbol", &ScratchLotteryInfoLine::m_symbol)
      .Reference("m_prize", &ScratchLotteryInfoLine::m_prize);
}

// Only an amount of exactly 1 takes the single form, so 0 reads as many: item 3 with amount 1
// gives "^scratch_prize_shield", with amount 2 "^scratch_prize_shields".
std::string ScratchLotteryInfoLine::PrizeKey(const ItemSchema& item) {
  for (const PrizeName& name : kPrizeNames) {
    if (name.itemId == item.id)
      return item.amount == 1 ? name.one : name.many;
  }
  return {};
}

void ScratchLotteryInfoLine::Setup(const WinScratchLotterySchema& win) {
  Extension::SetKey(m_count.Get(), "^scratch_win_count", {FormatArg(win.displayAmount)});
  m_symbolName = win.icon;
  EventImages::Load(m_symbol.Get(), win.icon);
  // A win without an exchanged item falls back to a default ItemSchema, so the line is still
  // filled in.
  const ItemSchema item = win.exchangedItem.value_or(ItemSchema{});
  const std::string amount = Extension::ToKMB(item.amount);
  const std::string key = PrizeKey(item);
  if (key.empty()) {
    // The server's own name of the item, translated when it is a language key.
    Extension::SetKeys(m_prize.Get(), {"→ {0} ", item.name}, {FormatArg(amount)});
    return;
  }
  Extension::SetKey(m_prize.Get(), key, {FormatArg(amount)});
}

}  // namespace game
