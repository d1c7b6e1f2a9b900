#pragma once

#include <cstdint>

#include "src/framework/Enums.h"
#include "src/framework/ui/RankingData.h"

namespace game {

// A row of the battle history: another player's attack or raid on the player's city, or an
// attack the player's shield fended off.
class BattleHistoryRecord : public RankingData {
 public:
  int64_t StoleCoins = 0;
  int64_t InteractTime = 0;  // Unix seconds
  Enums::BattleRecordType Type{};
  bool IsSeparateLine = false;
};

}  // namespace game
