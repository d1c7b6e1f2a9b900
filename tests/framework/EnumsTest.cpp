/*
 * Pins the numbers and names of the game's enums, so that a renumbered or renamed value fails
 * here. The first test feeds one table per enum to a shared helper that goes from number to name
 * through NameOf and back through Parse. The second covers values outside those tables, and the
 * third checks selected event types by number alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "src/framework/Enums.h"
#include "src/framework/EventType.h"

namespace {

using game::Enums;

// Checks one enum in both directions, so NameOf and Parse cannot drift apart for a listed value. A
// value missing from the table goes unnoticed, so a new enum value needs its own row.
template <typename E>
void ExpectNamesAndNumbers(std::initializer_list<std::pair<int32_t, std::string_view>> table) {
  for (const auto& [number, name] : table) {
    const auto value = static_cast<E>(number);
    EXPECT_EQ(Enums::NameOf(value), name) << number;
    const auto parsed = Enums::Parse<E>(name);
    // A failed parse ends this helper before the optional is dereferenced. The remaining rows of
    // that table are skipped, but the calling test goes on to its next table.
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(static_cast<int32_t>(*parsed), number) << name;
  }
}

TEST(EnumsTest, EveryValueHasItsNumberAndName) {
  ExpectNamesAndNumbers<Enums::SystemParam>({{1, "IAPEnable"},
                                             {2, "MultiCityEnable"},
                                             {3, "FriendEnable"},
                                             {4, "HighestCityLevel"},
                                             {5, "ExtraStepInTutorial"}});
  ExpectNamesAndNumbers<Enums::ABTestingType>({{0, "Login"}, {1, "Tutorial"}});
  ExpectNamesAndNumbers<Enums::AudioClip>({{0, "BGM"},
                                           {1, "SlotStop"},
                                           {2, "SlotCoin"},
                                           {3, "SlotItem"},
                                           {4, "Smoke"},
                                           {5, "GetStar"},
                                           {6, "ButtonClick"},
                                           {7, "CityComplete"},
                                           {8, "BuildingComplete"},
                                           {9, "DefenseSuccess"},
                                           {10, "AttackStart"},
                                           {11, "Build"},
                                           {12, "RouletteRotating"},
                                           {13, "Reward"}});
  ExpectNamesAndNumbers<Enums::InteractFriendCityType>({{0, "Attack"},
                                                        {1, "TutorialAttack"},
                                                        {2, "TutorialAttack2"},
                                                        {3, "Raid"},
                                                        {4, "TutorialRaid"},
                                                        {5, "Visit"}});
  ExpectNamesAndNumbers<Enums::BattleRecordType>({{0, "Attacked"}, {1, "Raided"}, {2, "Defended"}});
  ExpectNamesAndNumbers<Enums::InvitationStatus>(
      {{0, "None"}, {1, "Pending"}, {2, "Waiting"}, {3, "AlreadyFriend"}, {4, "Blocked"}});
  ExpectNamesAndNumbers<Enums::ActivityPlayType>({{0, "Wheel"}});
}

TEST(EnumsTest, UnknownNumbersAndNamesGiveNothing) {
  // The table above starts at 1, so the value-initialized zero has no name and NameOf gives an
  // empty text.
  EXPECT_EQ(Enums::NameOf(Enums::SystemParam{}), "") << "there is no parameter 0";
  // 13 (Reward) ends the clip table above, so 14 is the first number past it.
  EXPECT_EQ(Enums::NameOf(static_cast<Enums::AudioClip>(14)), "");
  // Parse is case-sensitive: Attack is a name of this enum, attack is not.
  EXPECT_FALSE(Enums::Parse<Enums::InteractFriendCityType>("attack").has_value());
  EXPECT_FALSE(Enums::Parse<Enums::AudioClip>("").has_value());
}

TEST(EnumsTest, EventTypesRunFromZeroToTwentyFive) {
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OpenedFirstPopup), 0);
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OnSpin), 8);
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OnReceivedInvitation), 9);
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OnReceivedLeaderboard), 15);
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OnTakeDailyRewards), 24);
  // Compared with the count, not a literal: if a type is appended and the count grows, this line
  // fails until it names the new last type.
  EXPECT_EQ(static_cast<int32_t>(game::EventType::OnReceiveSystemInfo), game::kEventTypeCount - 1);
}

}  // namespace
