#pragma once

#include <memory>
#include <utility>

#include "src/framework/EventArgs.h"

namespace game {

class RouletteLeaderboardData;  // the game-data model's leaderboard record

class LeaderboardDataArgs : public EventArgs {
 public:
  LeaderboardDataArgs(bool success, std::shared_ptr<const RouletteLeaderboardData> value)
      : m_success(success), m_value(std::move(value)) {}
  bool Success() const { return m_success; }
  // May be empty; the model keeps the record, the argument only points at it.
  const std::shared_ptr<const RouletteLeaderboardData>& Value() const { return m_value; }

 private:
  const bool m_success;
  const std::shared_ptr<const RouletteLeaderboardData> m_value;
};

}  // namespace game
