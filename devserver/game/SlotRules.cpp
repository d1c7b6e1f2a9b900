/*
 * Draws slot results from configured weights and looks up their coin payout. The weights are read
 * in the order of kNames, which matches the Result enum, so a drawn index casts straight to a
 * result. A name the config lacks gets weight 0.
 */
#include "devserver/game/SlotRules.h"

namespace devserver::game {

SlotRules::SlotRules(const GameConfig& config, const GameTables& tables) : m_tables(tables) {
  const Json& weights = config["spinWeights"];
  for (const char* name : kNames)
    m_weights.push_back(weights.value(name, int64_t{0}));
}

SlotRules::Result SlotRules::Draw(Rng& rng) const {
  const int index = rng.Weighted(m_weights);
  // A negative index means that nothing was drawn and counts as None.
  return index < 0 ? None : static_cast<Result>(index);
}

// A city level without a table row pays 0, as do the results that are not coins.
int64_t SlotRules::CoinPayout(Result result, int cityLevel) const {
  const CityRow* row = m_tables.City(cityLevel);
  if (!row)
    return 0;
  switch (result) {
    case OneCoin:
      return row->coin[0];
    case TwoCoin:
      return row->coin[1];
    case Coin:
      return row->coin[2];
    case OneCoinBag:
      return row->bag[0];
    case TwoCoinBag:
      return row->bag[1];
    case CoinBag:
      return row->bag[2];
    default:
      return 0;
  }
}

}  // namespace devserver::game
