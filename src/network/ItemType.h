#pragma once

#include <cstdint>

namespace game {

// Item ids that mirror a balance.
enum class ItemType : int32_t { Coin = 1, Spin = 2, Shield = 3 };

}  // namespace game
