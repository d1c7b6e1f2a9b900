#pragma once

#include <cstdint>

namespace game {

// The device clock shifted by the offset that the last game-server reply revealed.
// Until the first reply the offset is 0 and the clock is the device clock.
class GameTime {
 public:
  // A calendar date-time in the device's local time zone.
  struct DateTime {
    int32_t year = 1970;
    int32_t month = 1;  // 1..12
    int32_t day = 1;    // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    bool operator==(const DateTime&) const = default;
  };

  GameTime() = default;

  // Unix milliseconds on the server's clock.
  int64_t Now() const;
  // Device whole seconds plus the whole-second offset: its second boundary follows the
  // device, so it is not Now() / 1000.
  int64_t NowSec() const;
  // `serverTime` is the server's Unix time in milliseconds; replaces both offsets.
  void UpdateTimeDifference(int64_t serverTime);

  // 1970-01-01 00:00:00 UTC plus `unixTimeStamp` seconds, in the device's local zone.
  static DateTime UnixTimeStampToDateTime(int64_t unixTimeStamp);
  // The same calendar arithmetic with no zone conversion.
  static DateTime ToUtcDateTime(int64_t unixSeconds);

  int64_t DifferenceMs() const { return m_withServerDifferenceInMs; }
  int64_t DifferenceSec() const { return m_withServerDifferenceInS; }

 private:
  int64_t m_withServerDifferenceInS = 0;
  int64_t m_withServerDifferenceInMs = 0;
};

}  // namespace game
