#pragma once
#include <cstdint>
#include <vector>

#include "devserver/game/GameConfig.h"
#include "devserver/game/GameTables.h"
#include "devserver/game/Rng.h"

namespace devserver::game {

// The slot's results (`spinId` values) and what each pays.
class SlotRules {
 public:
  enum Result {
    Raid = 0,
    Coin,
    CoinBag,
    Energy,
    Attack,
    Defense,
    OneCoin,
    TwoCoin,
    OneCoinBag,
    TwoCoinBag,
    None
  };
  static constexpr const char* kNames[] = {"Raid",       "Coin",       "CoinBag", "Energy",
                                           "Attack",     "Defense",    "OneCoin", "TwoCoin",
                                           "OneCoinBag", "TwoCoinBag", "None"};

  SlotRules(const GameConfig& config, const GameTables& tables);
  Result Draw(Rng& rng) const;
  // Coins of a coin result at a city level (the row after the last city once all are finished).
  int64_t CoinPayout(Result result, int cityLevel) const;

 private:
  std::vector<int64_t> m_weights;
  const GameTables& m_tables;
};

}  // namespace devserver::game
