#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace testing_net {

// `unixSec` as the game server writes its dates ("2027-01-15T08:00:00.000Z").
inline std::string ServerDate(int64_t unixSec) {
  const std::time_t time = static_cast<std::time_t>(unixSec);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &parts);
  return text;
}

}  // namespace testing_net
