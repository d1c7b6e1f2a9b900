/*
 * Guarded changes to scene objects and images, a process-wide map of server parameters, and strict
 * readers for dates and invitation links. A lookup or parse that fails returns 0, false or an
 * empty string, so callers need no error path but cannot tell a failure from a real 0.
 * SetSystemParams has to run before the fetch methods are useful, because until then each fetch
 * logs a warning and reads 0. The map has no lock.
 */
#include "src/framework/GameUtility.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Image_key.h"

namespace game {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAlphanumeric(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads `count` digits at `at`; nothing when any is not a digit.
std::optional<int64_t> Digits(std::string_view text, size_t at, size_t count) {
  // The caller must make sure that at + count lies within the text, as ParseServerDate does with
  // its length test.
  int64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[at + i]))
      return std::nullopt;
    value = value * 10 + (text[at + i] - '0');
  }
  return value;
}

bool IsLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the array, so it must already be known to lie in 1 to 12.
int64_t DaysInMonth(int64_t year, int64_t month) {
  static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the very end of the shifted year.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Months run from March = 0, and the division yields the days before each: April gives 155 / 5 =
  // 31, May 308 / 5 = 61.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Each 400-year era has 146097 days, and the last term moves day 0 from 0000-03-01 to
  // 1970-01-01. For 2000-03-01 the era is 5 and the rest 0, so 730485 - 719468 = 11017.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::string GameUtility::FB_PORTRAIT_URL() {
  const std::string host =
      settings::Settings::Current().GetString("social.pictureHost", "graph.social.example");
  return "https://" + host + "/{0}/picture?type=large";
}

void GameUtility::SetObjectActive(engine::GameObject* target, bool on) {
  if (!target || !target->IsAlive() || target->ActiveSelf() == on)
    return;
  target->SetActive(on);
}

void GameUtility::SetObjectActive(engine::Component* target, bool on) {
  if (!target || !target->IsAlive())
    return;
  SetObjectActive(&target->GetGameObject(), on);
}

void GameUtility::SetInteractable(ui::Button* button, bool on) {
  if (button == nullptr)
    return;
  button->interactable = on;
  if (auto* image = button->GetGameObject().GetComponent<ui::Image>()) {
    render::Color color = image->GetColor();
    // Only alpha changes, so the tint survives; enabling sets it to 1 whatever it was before.
    color.a = on ? 1.0f : 0.45f;
    image->SetColor(color);
  }
}

void GameUtility::SetImage(ui::Image* image, std::shared_ptr<const render::Sprite> sprite) {
  if (image && image->IsAlive())
    image->SetSprite(std::move(sprite));
}

std::map<int32_t, int32_t>& GameUtility::SystemParams() {
  // Built on first use, so it does not depend on the initialisation order of other statics.
  static std::map<int32_t, int32_t> params;
  return params;
}

void GameUtility::SetSystemParams(std::map<int32_t, int32_t> values) {
  // Replaces the whole map: an id absent from the new values reads 0 afterwards.
  SystemParams() = std::move(values);
}

int32_t GameUtility::FetchSystemParam(Enums::SystemParam param) {
  return FetchSystemParam(static_cast<int32_t>(param));
}

int32_t GameUtility::FetchSystemParam(int32_t id) {
  const auto& params = SystemParams();
  auto it = params.find(id);
  if (it == params.end()) {
    engine::Log::Warning("[GameUtility] the server sent no system parameter " + std::to_string(id) +
                         "; reading 0");
    return 0;
  }
  return it->second;
}

bool GameUtility::FetchSystemParamInBool(Enums::SystemParam param) {
  // Only exactly 1 is true; 2, or a parameter that was not sent, is false.
  return FetchSystemParam(param) == 1;
}

std::string GameUtility::DecodeImageKey(const std::string& key) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* table = tables ? tables->GetDataTable<Image_key>() : nullptr;
  if (!table)
    return {};
  auto row =
      table->GetDataRow([&key](const Image_key& candidate) { return candidate.ImageKey() == key; });
  if (!row)
    return {};
  auto* engine = engine::Engine::TryCurrent();
  const bool japanese =
      engine && engine->GetDevice().Language() == engine::SystemLanguage::Japanese;
  // Without a running engine the device language is unknown and the EN address is used.
  return japanese ? row->JP() : row->EN();
}

int64_t GameUtility::ParseServerDate(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffZ
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
    return 0;
  }
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  const auto fraction = Digits(text, 20, 3);
  // The month range has to be tested before DaysInMonth uses it. 2023-02-29 fails here because
  // that February has 28 days.
  if (!year || !month || !day || !hour || !minute || !second || !fraction || *year < 1 ||
      *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return 0;
  }
  // The fraction must be digits but is dropped: 1970-01-02T00:00:01.500Z gives 1 * 86400 + 1 =
  // 86401.
  return DaysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::string GameUtility::GetInviterIdentity(std::string_view url) {
  static constexpr std::string_view kMark = "&inviter=";
  size_t at = url.find(kMark);
  // A mark with nothing usable after it is skipped: "&inviter=&inviter=ab7&x" finds an empty run
  // first, then returns "ab7".
  while (at != std::string_view::npos) {
    size_t end = at + kMark.size();
    while (end < url.size() && IsAlphanumeric(url[end]))
      ++end;
    if (end > at + kMark.size())
      return std::string(url.substr(at + kMark.size(), end - at - kMark.size()));
    at = url.find(kMark, at + 1);
  }
  return {};
}

}  // namespace game
