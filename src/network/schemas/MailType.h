#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json/EnumNames.h"

namespace game {

// A message, or a mail that carries items to claim. Any number reads (unknown kinds pass).
enum class MailType : int32_t { notification = 0, reward = 1 };

}  // namespace game

template <>
struct json::EnumNames<game::MailType> {
  static constexpr std::pair<std::string_view, game::MailType> kValues[] = {
      {"notification", game::MailType::notification}, {"reward", game::MailType::reward}};
};
