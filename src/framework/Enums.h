#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The small vocabularies shared across subsystems. Names matter where a value is also a
// text (a clip's resource name, "Attack" and "Visit"): NameOf and Parse give them.
struct Enums {
  // Ids of the server's integer system parameters; there is no 0, so a value-initialised
  // SystemParam names no parameter.
  enum class SystemParam : int32_t {
    IAPEnable = 1,
    MultiCityEnable = 2,
    FriendEnable = 3,
    HighestCityLevel = 4,
    ExtraStepInTutorial = 5,
  };

  enum class ABTestingType : int32_t {
    Login = 0,
    Tutorial = 1,
  };

  // Key type of the older pop-up stack; it has no values.
  enum class PopupType : int32_t {};

  enum class AudioClip : int32_t {
    BGM = 0,
    SlotStop = 1,
    SlotCoin = 2,
    SlotItem = 3,
    Smoke = 4,
    GetStar = 5,
    ButtonClick = 6,
    CityComplete = 7,
    BuildingComplete = 8,
    DefenseSuccess = 9,
    AttackStart = 10,
    Build = 11,
    RouletteRotating = 12,
    Reward = 13,
  };

  enum class InteractFriendCityType : int32_t {
    Attack = 0,
    TutorialAttack = 1,
    TutorialAttack2 = 2,
    Raid = 3,
    TutorialRaid = 4,
    Visit = 5,
  };

  enum class BattleRecordType : int32_t {
    Attacked = 0,
    Raided = 1,
    Defended = 2,
  };

  enum class InvitationStatus : int32_t {
    None = 0,
    Pending = 1,
    Waiting = 2,
    AlreadyFriend = 3,
    Blocked = 4,
  };

  enum class ActivityPlayType : int32_t {
    Wheel = 0,
  };

  // The value's name; empty for a number outside the enumeration.
  static std::string_view NameOf(SystemParam value);
  static std::string_view NameOf(ABTestingType value);
  static std::string_view NameOf(AudioClip value);
  static std::string_view NameOf(InteractFriendCityType value);
  static std::string_view NameOf(BattleRecordType value);
  static std::string_view NameOf(InvitationStatus value);
  static std::string_view NameOf(ActivityPlayType value);

  // The value of an exact name; nothing for any other text.
  template <typename E>
  static std::optional<E> Parse(std::string_view name);
};

template <>
std::optional<Enums::SystemParam> Enums::Parse<Enums::SystemParam>(std::string_view name);
template <>
std::optional<Enums::ABTestingType> Enums::Parse<Enums::ABTestingType>(std::string_view name);
template <>
std::optional<Enums::AudioClip> Enums::Parse<Enums::AudioClip>(std::string_view name);
template <>
std::optional<Enums::InteractFriendCityType> Enums::Parse<Enums::InteractFriendCityType>(
    std::string_view name);
template <>
std::optional<Enums::BattleRecordType> Enums::Parse<Enums::BattleRecordType>(std::string_view name);
template <>
std::optional<Enums::InvitationStatus> Enums::Parse<Enums::InvitationStatus>(std::string_view name);
template <>
std::optional<Enums::ActivityPlayType> Enums::Parse<Enums::ActivityPlayType>(std::string_view name);

}  // namespace game
