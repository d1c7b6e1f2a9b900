#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/network/ItemType.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

class GameDataContext;

// The player's item table. Amounts are absolute; ids below 100 mirror a balance, which is
// pushed before the stored amount changes.
class ItemData {
 public:
  using ItemTable = std::map<int32_t, std::shared_ptr<ItemSchema>>;

  explicit ItemData(GameDataContext& context) : m_context(context) {}

  // Absent before the first RequestItems.
  const std::optional<ItemTable>& ItemDatas() const { return _itemDatas; }

  void RequestItems(bool isBatch);
  // Adds an item whose id is new; a known id keeps its object and amount.
  void SaveNewItem(const ItemSchema& item);
  bool CheckItemExist(int32_t itemID) const;
  std::shared_ptr<ItemSchema> GetItem(int32_t itemId) const;
  std::shared_ptr<ItemSchema> GetItem(ItemType type) const {
    return GetItem(static_cast<int32_t>(type));
  }

  // An id the table lacks changes nothing: neither the item nor a balance.
  void UpdateItemAmount(int32_t itemID, int64_t amount);
  void UpdateItemAmount(const ChangeItemSchema& item) { UpdateItemAmount(item.id, item.amount); }
  void UpdateItemAmount(const std::vector<ChangeItemSchema>& items);
  void UpdateItemAmount(const std::vector<ChangeItemSchema>* items);

 private:
  void OnRequestItems(std::optional<std::vector<ItemSchema>> items, NetworkErrorMessage message);
  void PushBalance(int32_t itemID, int64_t amount);

  GameDataContext& m_context;
  std::optional<ItemTable> _itemDatas;
};

}  // namespace game
