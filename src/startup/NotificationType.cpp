/*
 * Translates reminder kinds to names and back through one shared table, so the two directions
 * agree. Both scan it in order and return the first match.
 */
#include "src/startup/NotificationType.h"

#include <array>
#include <utility>

namespace game {

namespace {

constexpr std::array<std::pair<NotificationType, std::string_view>, 6> kNames = {{
    {NotificationType::None, "None"},
    {NotificationType::ENERGY_FULL, "ENERGY_FULL"},
    {NotificationType::ENERGY_BELOW_20, "ENERGY_BELOW_20"},
    {NotificationType::RETENTION_DAY_1, "RETENTION_DAY_1"},
    {NotificationType::RETENTION_DAY_3, "RETENTION_DAY_3"},
    {NotificationType::RETENTION_DAY_7, "RETENTION_DAY_7"},
}};

}  // namespace

std::string NameOf(NotificationType type) {
  for (const auto& [value, name] : kNames) {
    if (value == type)
      return std::string(name);
  }
  // An id of 7 gives "7"; ParseNotificationType does not read such text back and returns nullopt.
  return std::to_string(static_cast<int32_t>(type));
}

std::optional<NotificationType> ParseNotificationType(std::string_view name) {
  for (const auto& [value, known] : kNames) {
    if (known == name)
      return value;
  }
  return std::nullopt;
}

}  // namespace game
