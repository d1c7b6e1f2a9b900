#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "src/framework/FormatArg.h"

namespace ui {
class TextLabel;
}

namespace game {

class StyledText;

// Text and number helpers every screen uses. The formats are part of the game's look;
// the culture is English for every text (a "," groups thousands, "." is the point).
// 32- and 64-bit overloads: pass an exact int32_t or int64_t (and an unsigned digit count
// to the compact ToTime), or the call is ambiguous.
class Extension {
 public:
  static constexpr int32_t SECONDS_IN_DAY = 86400;
  static constexpr int32_t SECONDS_IN_HOUR = 3600;
  static constexpr int32_t SECONDS_IN_MIN = 60;
  static constexpr int32_t HOURS_IN_DAY = 24;
  static constexpr std::string_view StandardForm = "{0:N0}";

  // Thousands separators, no decimals: 1234567 gives "1,234,567".
  static std::string InStandard(int32_t num);
  static std::string InStandard(int64_t num);

  // Short amounts: 12345 "12.3K", 1234567 "1.23M", up to the E suffix; 9,999 and below,
  // negatives too, in full with separators.
  static std::string ToKMB(int32_t num);
  static std::string ToKMB(int64_t num);

  // Byte counts: "999B", "1.0KB", "1.5MB", "2.0GB".
  static std::string ToKMGBytes(int32_t num);
  static std::string ToKMGBytes(int64_t num);

  // Countdown of |num| seconds: "01:02:05"; "1 d 01:01:01" with days shown; "25:01:01"
  // without. With the sign, "+" above zero and "-" at or below it.
  static std::string ToTime(int32_t num, bool showDay, bool showSign);
  static std::string ToTime(int64_t num, bool showDay, bool showSign);
  // Compact duration of |num| seconds in at most min(showDigit, 4) units: "1d 1h", "1h2m".
  static std::string ToTime(int64_t num, uint32_t showDigit, bool showSpace);
  static std::string ToTime(int32_t num, uint32_t showDigit, bool showSpace);

  // Unix time as the default English date-time text ("1/1/1970 12:00:00 AM"), no zone.
  static std::string UnixTimeSecToStringDate(int64_t timestamp);
  static std::string UnixTimeMilliSecToStringDate(int64_t timestamp);

  // min when num < min, else max when num > max, else num (so min wins when min > max);
  // NaN passes through.
  static int32_t SetInRange(int32_t num, int32_t min, int32_t max);
  static float SetInRange(float num, float min, float max);

  template <typename T, typename Condition>
  static std::vector<T> ToArray(const std::vector<T>& list, Condition condition) {
    std::vector<T> result;
    for (const auto& element : list) {
      if (condition(element))
        result.push_back(element);
    }
    return result;
  }

  // Composite formatting that never throws (see CompositeFormat).
  static std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

  // How a "^" key becomes text. Until localisation is wired in, keys read as themselves.
  using TextLookup = std::function<std::string(std::string_view key)>;

  // A plain label shows the key translated when it begins with "^" (any other text as it
  // stands), formatted with the arguments when given; SetKeys joins its keys first, so a
  // format item may sit in any of them. A styled label hands the keys and arguments to the
  // key list on its object, which translates and refreshes it; without one nothing happens.
  static void SetKey(ui::TextLabel* label, std::string_view key);
  static void SetKey(ui::TextLabel* label, std::string_view key, std::vector<FormatArg> objects);
  static void SetKeys(ui::TextLabel* label, const std::vector<std::string>& keys);
  static void SetKeys(ui::TextLabel* label, const std::vector<std::string>& keys,
                      std::vector<FormatArg> objects);
  static void SetKey(StyledText* label, std::string_view key);
  static void SetKey(StyledText* label, std::string_view key, std::vector<FormatArg> objects);
  static void SetKeys(StyledText* label, const std::vector<std::string>& keys);
  static void SetKeys(StyledText* label, const std::vector<std::string>& keys,
                      std::vector<FormatArg> objects);
  static void SetTextLookup(TextLookup lookup);
  static std::string Translate(std::string_view key);
};

}  // namespace game
