/*
 * Carries the outcome of a login bonus to event handlers, as two plain values and two shared
 * lists. Copies of the list pointers share the same read-only data.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "src/framework/EventArgs.h"

namespace game {

// Declarations are enough here because the lists are held through shared_ptr; code that reads the
// elements needs the full definitions.
struct ItemSchema;  // server records, defined with the schemas
struct ChangeItemSchema;

class DailyLoginRewardArgs : public EventArgs {
 public:
  using ItemList = std::shared_ptr<const std::vector<ItemSchema>>;
  using ChangeItemList = std::shared_ptr<const std::vector<ChangeItemSchema>>;

  DailyLoginRewardArgs(bool isDaily, int32_t lastTookBonusIndex, ItemList exchangedItems,
                       ChangeItemList changeItems)
      : m_isDaily(isDaily),
        m_lastTookBonusIndex(lastTookBonusIndex),
        m_exchangedItems(std::move(exchangedItems)),
        m_changeItems(std::move(changeItems)) {}

  bool IsDaily() const { return m_isDaily; }
  int32_t LastTookBonusIndex() const { return m_lastTookBonusIndex; }
  // Either list may be empty (absent in the reply).
  const ItemList& ExchangedItems() const { return m_exchangedItems; }
  const ChangeItemList& ChangeItems() const { return m_changeItems; }

 private:
  // Const members keep the event unchanged while it passes from one handler to the next.
  const bool m_isDaily;
  const int32_t m_lastTookBonusIndex;
  const ItemList m_exchangedItems;
  const ChangeItemList m_changeItems;
};

}  // namespace game
