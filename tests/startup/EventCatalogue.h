/*
 * Pairs calls of the game's analytics interface with the exact event each must produce.
 * CatalogueCases() builds the table for one player id, and a test runs each call and compares what
 * reached the analytics agent with the expected event. The calls go through static FirebaseManager
 * functions, so before running them the caller must have started the manager, imported a player
 * with the same id and stored "B" for both test groups. Otherwise the events are held or dropped,
 * or differ in their parameter names.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsAgent.h"
#include "src/framework/Enums.h"
#include "src/startup/FirebaseManager.h"

namespace startuptest {

// One call of the game's event catalogue and the event it must send, for a player whose
// login and tutorial groups are both "B".
struct CatalogueCase {
  // Labels the case in failure messages. It usually equals the event name, but the integer cases
  // send an event named "n" under a descriptive label.
  const char* name;
  // Takes and returns nothing; the result is seen only at the analytics agent, after the frames in
  // which the manager sends it.
  std::function<void()> call;
  // Parameters are listed in the order of the call, with FirebaseUID last where the call adds it.
  services::AnalyticsEvent expected;
};

// The uid goes only into the expected events. The calls take theirs from the imported player
// record, so the two must match or the cases with FirebaseUID fail.
inline std::vector<CatalogueCase> CatalogueCases(const std::string& uid) {
  using game::Enums;
  using game::FirebaseManager;
  using Names = std::vector<std::string>;
  // The lambdas capture nothing, so they can be run at any time after this function has returned.
  return {
      {"open_game",
       [] {
         // For group "B" the suffix goes on the parameter name, not on the event or the value:
         // "login_step" is sent as "login_step_B" while "12_Start_Game" stays as it is.
         FirebaseManager::LogABEvent("open_game", "login_step", "12_Start_Game",
                                     Enums::ABTestingType::Login);
       },
       {"open_game", {{"login_step_B", "12_Start_Game"}}}},
      {"tutorial_step",
       [] {
         // The last argument names the test whose group decides the suffix. With the tutorial
         // group at "B", "CurrentStep" becomes "CurrentStep_B".
         FirebaseManager::LogABEvent("tutorial_step", "CurrentStep", "Spin_4_AttackPopup",
                                     Enums::ABTestingType::Tutorial);
       },
       {"tutorial_step", {{"CurrentStep_B", "Spin_4_AttackPopup"}}}},
      {"quillmere_first_open",
       [] { FirebaseManager::LogEvent("quillmere_first_open"); },
       {"quillmere_first_open", {}}},
      {"click_button",
       [] { FirebaseManager::LogEvent("click_button", "button_name", "GiftReward_2"); },
       {"click_button", {{"button_name", "GiftReward_2"}}}},
      {"click_build_hint",
       [] { FirebaseManager::LogEvent("click_build_hint", "interact_button", "Nav_Button"); },
       {"click_build_hint", {{"interact_button", "Nav_Button"}}}},
      {"show_build_hint",
       [] { FirebaseManager::LogEvent("show_build_hint"); },
       {"show_build_hint", {}}},
      {"Show_Add_Friend_Button",
       [] { FirebaseManager::LogEvent("Show_Add_Friend_Button"); },
       {"Show_Add_Friend_Button", {}}},
      {"click_buy", [] { FirebaseManager::LogEvent("click_buy"); }, {"click_buy", {}}},
      {"click_close_iap_popup",
       [] { FirebaseManager::LogEvent("click_close_iap_popup"); },
       {"click_close_iap_popup", {}}},
      {"click_spins", [] { FirebaseManager::LogEvent("click_spins"); }, {"click_spins", {}}},
      {"click_close_go_spins",
       [] { FirebaseManager::LogEvent("click_close_go_spins"); },
       {"click_close_go_spins", {}}},
      {"spin_result",
       [] { FirebaseManager::LogEvent("spin_result", "Attack", "False"); },
       {"spin_result", {{"Attack", "False"}}}},
      {"spins",
       [] { FirebaseManager::LogEventWithID("spins", "RemainEnergy", "0"); },
       {"spins", {{"RemainEnergy", "0"}, {"FirebaseUID", uid}}}},
      {"city_begin",
       [] { FirebaseManager::LogEventWithID("city_begin", "CityLevel", "2"); },
       {"city_begin", {{"CityLevel", "2"}, {"FirebaseUID", uid}}}},
      {"city_end",
       [] { FirebaseManager::LogEventWithID("city_end", "CityLevel", "1"); },
       {"city_end", {{"CityLevel", "1"}, {"FirebaseUID", uid}}}},
      {"build_action",
       [] {
         // Names and values are two lists matched by index: CityLevel gets "1", BuildingID "3" and
         // HouseLevel "2". The player id is then added as a fourth parameter.
         FirebaseManager::LogEventWithID(
             "build_action", Names{"CityLevel", "BuildingID", "HouseLevel"}, Names{"1", "3", "2"});
       },
       {"build_action",
        {{"CityLevel", "1"}, {"BuildingID", "3"}, {"HouseLevel", "2"}, {"FirebaseUID", uid}}}},
      {"coin_not_enough",
       [] {
         // RemainCoin comes before RemainEnergy here, the reverse of iap_purchased below. The
         // value list has to follow the same order, or 20 coins would be reported as energy.
         FirebaseManager::LogEventWithID(
             "coin_not_enough",
             Names{"CityLevel", "MinimumHousePrice", "RemainCoin", "RemainEnergy"},
             Names{"1", "0", "20", "3"});
       },
       {"coin_not_enough",
        {{"CityLevel", "1"},
         {"MinimumHousePrice", "0"},
         {"RemainCoin", "20"},
         {"RemainEnergy", "3"},
         {"FirebaseUID", uid}}}},
      {"iap_purchased",
       [] {
         // Five pairs plus the id make six parameters. The numbers are passed as strings, so they
         // are expected as strings and not as integers.
         FirebaseManager::LogEventWithID(
             "iap_purchased",
             Names{"CityLevel", "MinimumHousePrice", "RemainEnergy", "RemainCoin", "CreatedDays"},
             Names{"2", "1500", "10", "99", "3"});
       },
       {"iap_purchased",
        {{"CityLevel", "2"},
         {"MinimumHousePrice", "1500"},
         {"RemainEnergy", "10"},
         {"RemainCoin", "99"},
         {"CreatedDays", "3"},
         {"FirebaseUID", uid}}}},
      {"local_push",
       [] { FirebaseManager::LogEventWithID("local_push", "NotificationType", "RETENTION_DAY_1"); },
       {"local_push", {{"NotificationType", "RETENTION_DAY_1"}, {"FirebaseUID", uid}}}},
      {"energy_reached_zero",
       [] {
         // The list form without an id: three pairs go in and exactly three parameters come out,
         // with no FirebaseUID.
         FirebaseManager::LogEvent("energy_reached_zero",
                                   Names{"CityLevel", "RemainCoin", "RemainEnergy"},
                                   Names{"1", "250", "0"});
       },
       {"energy_reached_zero", {{"CityLevel", "1"}, {"RemainCoin", "250"}, {"RemainEnergy", "0"}}}},
      {"game_rate",
       [] {
         // StarCount is the string "5" on both sides. An integer 5 would be a different parameter
         // value, as the integer cases below show.
         FirebaseManager::LogEvent("game_rate", Names{"RateButton", "StarCount"},
                                   Names{"Star", "5"});
       },
       {"game_rate", {{"RateButton", "Star"}, {"StarCount", "5"}}}},
      // The integer forms no sender uses.
      {"integer", [] { FirebaseManager::LogEvent("n", "count", 7); }, {"n", {{"count", 7}}}},
      {"integer with id",
       [] { FirebaseManager::LogEventWithID("n", "count", 7); },
       {"n", {{"count", int64_t{7}}, {"FirebaseUID", uid}}}},
      {"integer test group",
       [] { FirebaseManager::LogABEvent("n", "step", 3, Enums::ABTestingType::Login); },
       {"n", {{"step_B", 3}}}},
  };
}

}  // namespace startuptest
