#include "src/network/ItemData.h"

#include <limits>
#include <string>

#include "platform/engine/Log.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataHost.h"

namespace game {

namespace {
constexpr int32_t kFirstPlainItemId = 100;
}

void ItemData::RequestItems(bool isBatch) {
  if (!_itemDatas)
    _itemDatas.emplace();
  m_context.Network().RequestItems(
      m_context.Answer<std::vector<ItemSchema>>([this](auto items, NetworkErrorMessage message) {
        OnRequestItems(std::move(items), message);
      }),
      isBatch);
}

void ItemData::OnRequestItems(std::optional<std::vector<ItemSchema>> items,
                              NetworkErrorMessage message) {
  // A null body is no answer: waiters hear failure rather than nothing.
  if (message != NetworkErrorMessage::Success || !items) {
    m_context.Raise(EventType::OnReceiveItems, false);
    return;
  }
  if (!_itemDatas)
    _itemDatas.emplace();
  for (ItemSchema& item : *items) {
    const int32_t id = item.id;
    (*_itemDatas)[id] = std::make_shared<ItemSchema>(std::move(item));
  }
  m_context.Raise(EventType::OnReceiveItems, true);
}

void ItemData::SaveNewItem(const ItemSchema& item) {
  if (!_itemDatas)
    _itemDatas.emplace();
  _itemDatas->try_emplace(item.id, std::make_shared<ItemSchema>(item));
}

bool ItemData::CheckItemExist(int32_t itemID) const {
  return _itemDatas && _itemDatas->count(itemID) > 0;
}

std::shared_ptr<ItemSchema> ItemData::GetItem(int32_t itemId) const {
  if (!_itemDatas)
    return nullptr;
  auto it = _itemDatas->find(itemId);
  return it == _itemDatas->end() ? nullptr : it->second;
}

void ItemData::UpdateItemAmount(int32_t itemID, int64_t amount) {
  std::shared_ptr<ItemSchema> item = GetItem(itemID);
  if (!item)
    return;
  if (itemID < kFirstPlainItemId)
    PushBalance(itemID, amount);
  item->amount = amount;
}

void ItemData::UpdateItemAmount(const std::vector<ChangeItemSchema>& items) {
  for (const ChangeItemSchema& item : items)
    UpdateItemAmount(item);
}

void ItemData::UpdateItemAmount(const std::vector<ChangeItemSchema>* items) {
  if (items)
    UpdateItemAmount(*items);
}

void ItemData::PushBalance(int32_t itemID, int64_t amount) {
  if (itemID == static_cast<int32_t>(ItemType::Coin)) {
    m_context.Host().SetCoins(amount);
  } else if (itemID == static_cast<int32_t>(ItemType::Spin)) {
    // The energy balance is 32-bit: an amount beyond it would wrap, so it is not pushed.
    if (amount < std::numeric_limits<int32_t>::min() ||
        amount > std::numeric_limits<int32_t>::max()) {
      engine::Log::Warning("energy amount out of range, not applied: " + std::to_string(amount));
      return;
    }
    m_context.Host().SetEnergy(static_cast<int32_t>(amount));
  } else if (itemID == static_cast<int32_t>(ItemType::Shield)) {
    // A shield won from a wheel, a card, a mail or a goal is held at once, as coins are: the
    // bar and the next attack on the player see it before the next read of the player.
    if (amount < 0 || amount > std::numeric_limits<int32_t>::max()) {
      engine::Log::Warning("shield amount out of range, not applied: " + std::to_string(amount));
      return;
    }
    m_context.Host().SetShields(static_cast<int32_t>(amount));
  }
}

}  // namespace game
