#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json/EnumNames.h"

namespace game {

// The kind of an event's game. Any number reads, so a kind added on the server still parses.
enum class ActivityGameType : int32_t { none = 0, wheel = 1, scratchLottery = 2 };

}  // namespace game

template <>
struct json::EnumNames<game::ActivityGameType> {
  static constexpr std::pair<std::string_view, game::ActivityGameType> kValues[] = {
      {"none", game::ActivityGameType::none},
      {"wheel", game::ActivityGameType::wheel},
      {"scratchLottery", game::ActivityGameType::scratchLottery}};
};
