#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json/EnumNames.h"

namespace game {

// The only method a batch entry may carry: batching is for reads.
enum class BatchMethod : int32_t { GET = 0 };

}  // namespace game

template <>
struct json::EnumNames<game::BatchMethod> {
  static constexpr std::pair<std::string_view, game::BatchMethod> kValues[] = {
      {"GET", game::BatchMethod::GET}};
};
