/*
 * Keeps a server clock by adding a stored offset to the device's UTC time, and turns Unix seconds
 * into calendar fields. UpdateTimeDifference derives the offset in milliseconds and in whole
 * seconds from one server timestamp, and Now and NowSec each add theirs to a fresh device reading.
 * The static conversions ignore that offset: they clamp the input, then split it into a day number
 * and a second of the day.
 */
#include "src/framework/GameTime.h"

#include <limits>

#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "src/framework/SaturatingMath.h"

namespace game {

namespace {

int64_t DeviceUtcMs() {
  if (auto* engine = engine::Engine::TryCurrent())
    return engine->GetClock().UtcNowMs();
  // Without a current engine the system clock answers, so the time can be read outside an engine's
  // lifetime.
  static const engine::SystemClock systemClock;
  return systemClock.UtcNowMs();
}

int32_t DeviceOffsetSeconds(int64_t utcMs) {
  if (auto* engine = engine::Engine::TryCurrent())
    return engine->GetDevice().LocalOffsetSeconds(utcMs);
  static const engine::SystemDevice systemDevice;
  return systemDevice.LocalOffsetSeconds(utcMs);
}

int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  // Division truncates toward zero, so a negative value with a remainder needs one less: -1 /
  // 86400 gives 0, but that second belongs to day -1.
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
  // Moves day 0 to March 1 of year 0, which puts the leap day at the end of each counted year.
  // 1970-01-01 becomes 719468: era 4, year 369 of it, day 306, month index 10, hence January 1.
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Keeps seconds within a range whose milliseconds, plus a zone offset, fit in 64 bits.
int64_t ClampSeconds(int64_t seconds) {
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000 - 86400;
  return seconds > kLimit ? kLimit : (seconds < -kLimit ? -kLimit : seconds);
}

}  // namespace

int64_t GameTime::Now() const {
  return SaturatingMath::Add(DeviceUtcMs(), m_withServerDifferenceInMs);
}

int64_t GameTime::NowSec() const {
  // With the device at 1900 ms and an offset of 200 ms this gives 1 + 0 = 1, while Now() is 2100.
  return SaturatingMath::Add(DeviceUtcMs() / 1000, m_withServerDifferenceInS);
}

void GameTime::UpdateTimeDifference(int64_t serverTime) {
  m_withServerDifferenceInMs = SaturatingMath::Subtract(serverTime, DeviceUtcMs());
  // C++ division truncates toward zero, as the offset in seconds must.
  m_withServerDifferenceInS = m_withServerDifferenceInMs / 1000;
}

GameTime::DateTime GameTime::UnixTimeStampToDateTime(int64_t unixTimeStamp) {
  const int64_t utc = ClampSeconds(unixTimeStamp);
  // The zone offset is asked for at the converted instant, not at the present, because it can
  // change over the year.
  return ToUtcDateTime(utc + DeviceOffsetSeconds(utc * 1000));
}

GameTime::DateTime GameTime::ToUtcDateTime(int64_t unixSeconds) {
  const int64_t seconds = ClampSeconds(unixSeconds);
  DateTime result;
  const int64_t days = FloorDiv(seconds, 86400);
  CivilFromDays(days, result.year, result.month, result.day);
  // Floor division keeps this within 0..86399 before 1970 too: second -1 gives 86399, which reads
  // 23:59:59.
  const int64_t secondOfDay = seconds - days * 86400;
  result.hour = static_cast<int32_t>(secondOfDay / 3600);
  result.minute = static_cast<int32_t>(secondOfDay % 3600 / 60);
  result.second = static_cast<int32_t>(secondOfDay % 60);
  return result;
}

}  // namespace game
