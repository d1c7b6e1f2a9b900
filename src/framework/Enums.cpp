/*
 * Maps enumeration values to their names and back through one constant table per enumeration, so
 * both directions share one spelling. Each NameOf overload scans its table with Find, and each
 * Parse specialisation scans the same table with FindByName. The names are views of string
 * literals, so a returned name stays valid for the whole run. PopupType has no values and
 * therefore no table.
 */
#include "src/framework/Enums.h"

#include <array>
#include <utility>

namespace game {

namespace {

// The row count is part of the type, so a new enumerator needs both a row and a larger count. Too
// many rows fail to compile, but too few leave a filler row of value 0 with an empty name, which
// would make Parse accept empty text.
template <typename E, size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

constexpr NameTable<Enums::SystemParam, 5> kSystemParams = {{
    {Enums::SystemParam::IAPEnable, "IAPEnable"},
    {Enums::SystemParam::MultiCityEnable, "MultiCityEnable"},
    {Enums::SystemParam::FriendEnable, "FriendEnable"},
    {Enums::SystemParam::HighestCityLevel, "HighestCityLevel"},
    {Enums::SystemParam::ExtraStepInTutorial, "ExtraStepInTutorial"},
}};

constexpr NameTable<Enums::ABTestingType, 2> kABTestingTypes = {{
    {Enums::ABTestingType::Login, "Login"},
    {Enums::ABTestingType::Tutorial, "Tutorial"},
}};

constexpr NameTable<Enums::AudioClip, 14> kAudioClips = {{
    {Enums::AudioClip::BGM, "BGM"},
    {Enums::AudioClip::SlotStop, "SlotStop"},
    {Enums::AudioClip::SlotCoin, "SlotCoin"},
    {Enums::AudioClip::SlotItem, "SlotItem"},
    {Enums::AudioClip::Smoke, "Smoke"},
    {Enums::AudioClip::GetStar, "GetStar"},
    {Enums::AudioClip::ButtonClick, "ButtonClick"},
    {Enums::AudioClip::CityComplete, "CityComplete"},
    {Enums::AudioClip::BuildingComplete, "BuildingComplete"},
    {Enums::AudioClip::DefenseSuccess, "DefenseSuccess"},
    {Enums::AudioClip::AttackStart, "AttackStart"},
    {Enums::AudioClip::Build, "Build"},
    {Enums::AudioClip::RouletteRotating, "RouletteRotating"},
    {Enums::AudioClip::Reward, "Reward"},
}};

constexpr NameTable<Enums::InteractFriendCityType, 6> kInteractTypes = {{
    {Enums::InteractFriendCityType::Attack, "Attack"},
    {Enums::InteractFriendCityType::TutorialAttack, "TutorialAttack"},
    {Enums::InteractFriendCityType::TutorialAttack2, "TutorialAttack2"},
    {Enums::InteractFriendCityType::Raid, "Raid"},
    {Enums::InteractFriendCityType::TutorialRaid, "TutorialRaid"},
    {Enums::InteractFriendCityType::Visit, "Visit"},
}};

constexpr NameTable<Enums::BattleRecordType, 3> kBattleRecordTypes = {{
    {Enums::BattleRecordType::Attacked, "Attacked"},
    {Enums::BattleRecordType::Raided, "Raided"},
    {Enums::BattleRecordType::Defended, "Defended"},
}};

// None has a row of its own, so its name is the text "None", distinct from the empty result for a
// number outside the enumeration.
constexpr NameTable<Enums::InvitationStatus, 5> kInvitationStatuses = {{
    {Enums::InvitationStatus::None, "None"},
    {Enums::InvitationStatus::Pending, "Pending"},
    {Enums::InvitationStatus::Waiting, "Waiting"},
    {Enums::InvitationStatus::AlreadyFriend, "AlreadyFriend"},
    {Enums::InvitationStatus::Blocked, "Blocked"},
}};

constexpr NameTable<Enums::ActivityPlayType, 1> kActivityPlayTypes = {{
    {Enums::ActivityPlayType::Wheel, "Wheel"},
}};

// Compares values instead of indexing, so row order is free and numbering may start at 1, as
// SystemParam does. A number cast from outside the enumeration matches no row and gives an empty
// view.
template <typename E, size_t N>
std::string_view Find(const NameTable<E, N>& table, E value) {
  for (const auto& [entry, name] : table) {
    if (entry == value)
      return name;
  }
  return {};
}

// The whole text must match, including case: "TutorialAttack" never finds TutorialAttack2, and
// "attack" finds nothing.
template <typename E, size_t N>
std::optional<E> FindByName(const NameTable<E, N>& table, std::string_view name) {
  for (const auto& [entry, entryName] : table) {
    if (entryName == name)
      return entry;
  }
  return std::nullopt;
}

}  // namespace

std::string_view Enums::NameOf(SystemParam value) {
  return Find(kSystemParams, value);
}
std::string_view Enums::NameOf(ABTestingType value) {
  return Find(kABTestingTypes, value);
}
std::string_view Enums::NameOf(AudioClip value) {
  return Find(kAudioClips, value);
}
std::string_view Enums::NameOf(InteractFriendCityType value) {
  return Find(kInteractTypes, value);
}
std::string_view Enums::NameOf(BattleRecordType value) {
  return Find(kBattleRecordTypes, value);
}
std::string_view Enums::NameOf(InvitationStatus value) {
  return Find(kInvitationStatuses, value);
}
std::string_view Enums::NameOf(ActivityPlayType value) {
  return Find(kActivityPlayTypes, value);
}

// The type appears only in the result, so callers must name it, as in
// Parse<Enums::AudioClip>(name). The header declares each specialisation because the general
// template has no body; a new enumeration needs its declaration there as well as a table and
// definitions here.
template <>
std::optional<Enums::SystemParam> Enums::Parse(std::string_view name) {
  return FindByName(kSystemParams, name);
}
template <>
std::optional<Enums::ABTestingType> Enums::Parse(std::string_view name) {
  return FindByName(kABTestingTypes, name);
}
template <>
std::optional<Enums::AudioClip> Enums::Parse(std::string_view name) {
  return FindByName(kAudioClips, name);
}
template <>
std::optional<Enums::InteractFriendCityType> Enums::Parse(std::string_view name) {
  return FindByName(kInteractTypes, name);
}
template <>
std::optional<Enums::BattleRecordType> Enums::Parse(std::string_view name) {
  return FindByName(kBattleRecordTypes, name);
}
template <>
std::optional<Enums::InvitationStatus> Enums::Parse(std::string_view name) {
  return FindByName(kInvitationStatuses, name);
}
template <>
std::optional<Enums::ActivityPlayType> Enums::Parse(std::string_view name) {
  return FindByName(kActivityPlayTypes, name);
}

}  // namespace game
