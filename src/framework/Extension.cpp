/*
 * Turns numbers, durations, byte counts and timestamps into display text and puts translated text
 * on labels. The number forms choose a pattern and leave the rendering to CompositeFormat. Words
 * pass through Translate, which uses the function installed by SetTextLookup and returns keys
 * unchanged until there is one. For a TextLabel, SetKey and SetKeys translate at once; for a
 * StyledText they hand the untranslated keys to the StringKeyCode on its game object.
 */
#include "src/framework/Extension.h"

#include <array>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/GameTime.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"

namespace game {

namespace {

// The first row whose bound is not below the number wins, so rows must stay in ascending order.
// 12,345 takes the second row, is divided by 1,000 and reads 12.3K.
struct KmbRow {
  int64_t bound;  // inclusive
  std::string_view pattern;
};

// Each comma before the point (or after the last digit place) divides by 1,000.
constexpr std::array<KmbRow, 15> kKmbRows = {{
    {9'999, "{0:N0}"},
    {99'999, "{0:##,.#K}"},
    {999'999, "{0:###,K}"},
    {9'999'999, "{0:#,,.##M}"},
    {99'999'999, "{0:##,,.#M}"},
    {999'999'999, "{0:###,,M}"},
    {9'999'999'999, "{0:#,,,.##B}"},
    {99'999'999'999, "{0:##,,,.#B}"},
    {999'999'999'999, "{0:###,,,B}"},
    {9'999'999'999'999, "{0:#,,,,.##T}"},
    {99'999'999'999'999, "{0:##,,,,.#T}"},
    {999'999'999'999'999, "{0:###,,,,T}"},
    {9'999'999'999'999'999, "{0:#,,,,,.##P}"},
    {99'999'999'999'999'999, "{0:##,,,,,.#P}"},
    {999'999'999'999'999'999, "{0:###,,,,,P}"},
}};
// Six commas divide by 10^18, so the largest int64_t, about 9.22 * 10^18, reads 9.22E.
constexpr std::string_view kKmbAboveAll = "{0:#,,,,,,.##E}";
constexpr std::string_view kKmb32AboveAll = "{0:#,,,.##B}";

// |num| without the undefined negation of the smallest value.
uint64_t Magnitude(int64_t num) {
  return num < 0 ? uint64_t{0} - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
}

Extension::TextLookup& Lookup() {
  static Extension::TextLookup s_lookup;
  return s_lookup;
}

// Works on the magnitude and adds the sign as text. 93,784 seconds are 1 day, 2 hours, 3 minutes
// and 4 seconds: with showDay the day count and its translated word precede 02:03:04, without it
// the days fold into the hours as 26:03:04.
std::string CountdownText(int64_t num, bool showDay, bool showSign) {
  const std::string sign = !showSign ? "" : (num > 0 ? "+" : "-");
  const uint64_t n = Magnitude(num);
  const uint64_t days = n / 86400;
  // Remainder and division group left to right, so this takes the hours from what whole days leave
  // over.
  const uint64_t hours = n % 86400 / 3600;
  const uint64_t minutes = n % 3600 / 60;
  const uint64_t seconds = n % 60;
  if (n < 86400)
    return CompositeFormat::Format("{0}{1:00}:{2:00}:{3:00}", {sign, hours, minutes, seconds});
  if (showDay) {
    return CompositeFormat::Format(
        "{0}{1} {2} {3:00}:{4:00}:{5:00}",
        {sign, days, Extension::Translate("^text_d"), hours, minutes, seconds});
  }
  return CompositeFormat::Format("{0}{1:00}:{2:00}:{3:00}",
                                 {sign, hours + 24 * days, minutes, seconds});
}

// Units step by 1,000, not 1,024, so 1,500 reads 1.5KB. Negative counts fall under the first test
// and print as plain bytes.
std::string BytesText(int64_t num) {
  if (num < 1'000)
    return CompositeFormat::Format("{0}B", {num});
  const float value = static_cast<float>(num);  // the quotient is single precision
  if (num <= 999'999)
    return CompositeFormat::Format("{0:0.0}KB", {value / 1'000.0f});
  if (num <= 999'999'999)
    return CompositeFormat::Format("{0:0.0}MB", {value / 1'000'000.0f});
  return CompositeFormat::Format("{0:0.0}GB", {value / 1'000'000'000.0f});
}

std::string DateText(int64_t unixSeconds) {
  const auto date = GameTime::ToUtcDateTime(unixSeconds);
  // Hours 0 and 12 both show as 12 on a 12-hour clock, told apart by AM and PM; 13 shows as 1 PM.
  const int32_t hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  return CompositeFormat::Format("{0}/{1}/{2:0000} {3}:{4:00}:{5:00} {6}",
                                 {date.month, date.day, date.year, hour12, date.minute, date.second,
                                  date.hour < 12 ? "AM" : "PM"});
}

}  // namespace

std::string Extension::InStandard(int32_t num) {
  return InStandard(static_cast<int64_t>(num));
}

std::string Extension::InStandard(int64_t num) {
  return CompositeFormat::Format(StandardForm, {num});
}

std::string Extension::ToKMB(int32_t num) {
  // The 32-bit form shares the rows up to 999,999,999; everything above is in billions.
  for (size_t row = 0; row < 6; ++row) {
    if (num <= kKmbRows[row].bound)
      return CompositeFormat::Format(kKmbRows[row].pattern, {num});
  }
  // The six shared rows end just below a billion, so 2,147,483,647 lands here and reads 2.15B.
  return CompositeFormat::Format(kKmb32AboveAll, {num});
}

// Any negative number is below the first bound, so it prints in full with grouping instead of
// being shortened.
std::string Extension::ToKMB(int64_t num) {
  for (const auto& row : kKmbRows) {
    if (num <= row.bound)
      return CompositeFormat::Format(row.pattern, {num});
  }
  return CompositeFormat::Format(kKmbAboveAll, {num});
}

std::string Extension::ToKMGBytes(int32_t num) {
  return BytesText(num);
}

std::string Extension::ToKMGBytes(int64_t num) {
  return BytesText(num);
}

std::string Extension::ToTime(int32_t num, bool showDay, bool showSign) {
  return CountdownText(num, showDay, showSign);
}

std::string Extension::ToTime(int64_t num, bool showDay, bool showSign) {
  return CountdownText(num, showDay, showSign);
}

std::string Extension::ToTime(int32_t num, uint32_t showDigit, bool showSpace) {
  return ToTime(static_cast<int64_t>(num), showDigit, showSpace);
}

// Prints exactly showDigit consecutive units, at most four, from the largest useful one down; the
// sign is dropped. With two units, 3,725 seconds give 1 hour and 2 minutes, and 3,605 give 1 hour
// and 0 minutes, since zeros after the first printed unit stay.
std::string Extension::ToTime(int64_t num, uint32_t showDigit, bool showSpace) {
  if (showDigit == 0)
    return "";
  const uint64_t n = Magnitude(num);
  const std::array<uint64_t, 4> values = {n / 86400, n % 86400 / 3600, n % 3600 / 60, n % 60};
  constexpr std::array<std::string_view, 4> kSuffixKeys = {"^text_d", "^text_h", "^text_m",
                                                           "^text_s"};
  uint32_t left = showDigit < 4 ? showDigit : 4;
  // The number of leading units that may be skipped while enough remain to fill the request. For
  // 45 seconds and two units, days and hours use up both skips, so 0 minutes is printed before 45
  // seconds.
  uint32_t spare = 4 - left;
  std::string out;
  bool printed = false;
  for (size_t unit = 0; unit < values.size() && left > 0; ++unit) {
    const std::string suffix = Translate(kSuffixKeys[unit]);
    if (printed) {
      out += CompositeFormat::Format("{0}{1}{2}", {showSpace ? " " : "", values[unit], suffix});
      --left;
      continue;
    }
    // Leading zero units give way while spare units remain; seconds always print.
    if (values[unit] == 0 && spare > 0 && unit + 1 < values.size()) {
      --spare;
      continue;
    }
    out += CompositeFormat::Format("{0}{1}", {values[unit], suffix});
    printed = true;
    --left;
  }
  return out;
}

std::string Extension::UnixTimeSecToStringDate(int64_t timestamp) {
  return DateText(timestamp);
}

std::string Extension::UnixTimeMilliSecToStringDate(int64_t timestamp) {
  // Division truncates toward zero, so times before 1970 with a partial second need one less:
  // -1,500 ms belongs to second -2, not -1.
  const int64_t seconds = timestamp / 1000 - (timestamp % 1000 < 0 ? 1 : 0);
  return DateText(seconds);
}

// The lower bound is tested first, so with min 10 and max 3 the number 5 gives 10, while 12 gives
// 3.
int32_t Extension::SetInRange(int32_t num, int32_t min, int32_t max) {
  if (num < min)
    return min;
  if (num > max)
    return max;
  return num;
}

// NaN fails both comparisons and comes back unchanged.
float Extension::SetInRange(float num, float min, float max) {
  // Written out rather than std::clamp, which is undefined when min > max.
  if (num < min)
    return min;
  if (num > max)
    return max;
  return num;
}

std::string Extension::Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return CompositeFormat::Format(format, args);
}

// Replaces the earlier lookup; an empty function turns translation off.
void Extension::SetTextLookup(TextLookup lookup) {
  Lookup() = std::move(lookup);
}

std::string Extension::Translate(std::string_view key) {
  // Only text starting with "^" is looked up, so literal text can be passed wherever a key is
  // accepted.
  if (auto& lookup = Lookup(); lookup && key.starts_with("^"))
    return lookup(key);
  return std::string(key);
}

namespace {

std::string JoinTranslated(const std::vector<std::string>& keys) {
  std::string joined;
  for (const auto& key : keys)
    joined += Extension::Translate(key);
  return joined;
}

// Checks that the label is alive before touching its game object. Callers take null to mean there
// is nothing to update.
StringKeyCode* KeyListOf(StyledText* label) {
  if (!label || !label->IsAlive())
    return nullptr;
  return label->GetGameObject().GetComponent<StringKeyCode>();
}

}  // namespace

void Extension::SetKey(ui::TextLabel* label, std::string_view key) {
  if (label)
    label->SetText(Translate(key));
}

// Translation comes before formatting, so the placeholders may stand in the translated text and
// each language can order them its own way.
void Extension::SetKey(ui::TextLabel* label, std::string_view key, std::vector<FormatArg> objects) {
  if (label)
    label->SetText(CompositeFormat::Format(Translate(key), objects));
}

void Extension::SetKeys(ui::TextLabel* label, const std::vector<std::string>& keys) {
  if (label)
    label->SetText(JoinTranslated(keys));
}

// The keys are joined before formatting, so placeholder numbers count across the whole text: {0}
// in any of the pieces means the first object.
void Extension::SetKeys(ui::TextLabel* label, const std::vector<std::string>& keys,
                        std::vector<FormatArg> objects) {
  if (label)
    label->SetText(CompositeFormat::Format(JoinTranslated(keys), objects));
}

void Extension::SetKey(StyledText* label, std::string_view key) {
  if (auto* keyList = KeyListOf(label))
    keyList->SetValue(std::string(key));
}

void Extension::SetKey(StyledText* label, std::string_view key, std::vector<FormatArg> objects) {
  if (auto* keyList = KeyListOf(label))
    keyList->SetValue(std::string(key), std::move(objects));
}

void Extension::SetKeys(StyledText* label, const std::vector<std::string>& keys) {
  if (auto* keyList = KeyListOf(label))
    keyList->SetValues(keys);
}

void Extension::SetKeys(StyledText* label, const std::vector<std::string>& keys,
                        std::vector<FormatArg> objects) {
  if (auto* keyList = KeyListOf(label))
    keyList->SetValues(keys, std::move(objects));
}

}  // namespace game
