#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The kinds of local reminder. The value is the reminder's id on the scheduler; the name is
// its intent data and its analytics value.
enum class NotificationType : int32_t {
  None = 0,
  ENERGY_FULL = 1,  // reserved: nothing schedules it
  ENERGY_BELOW_20 = 2,
  RETENTION_DAY_1 = 10,
  RETENTION_DAY_3 = 11,
  RETENTION_DAY_7 = 12,
};

// The kind's name; the decimal id for a value that names no kind.
std::string NameOf(NotificationType type);
std::optional<NotificationType> ParseNotificationType(std::string_view name);

}  // namespace game
