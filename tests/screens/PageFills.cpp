/*
 * Puts screens into a filled, picture-ready state with made-up player data. Fills() and Panels()
 * return tables that pair a page's path and a variant label with a function that takes the
 * PageStage and returns the object to show. The usual path through such a function is to register
 * JSON answers on the stage's server, have the game's data module request them, wait for the
 * matching event, then open the page with what the module now holds. Others write player state
 * directly, or build a page from templates and wire its components by hand. The data module,
 * player data and UI are global to the game, so loads that build on each other must keep their
 * order. EXPECT checks record a failure but do not stop the function, which is why a plain null or
 * empty check often follows one.
 */
#include "tests/screens/PageFills.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/TextAsset.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFind.h"
#include "src/city/BuildListPopup.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MapTabPage.h"
#include "src/city/MyCityController.h"
#include "src/city/MyCityManager.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/GameUtility.h"
#include "src/framework/IAP_product.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageBase.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TabPageController.h"
#include "src/slot/shop/IAPOptionPopupData.h"
#include "src/social/FriendTabPage.h"
#include "src/social/SearchPage.h"
#include "src/social/events/RoulettePopupData.h"
#include "src/social/events/ScratchLotteryInfoUIData.h"
#include "src/social/events/ScratchLotteryListUI.h"
#include "src/social/events/ScratchLotteryResultPopupData.h"
#include "src/startup/GameScenes.h"
#include "src/tutorial/AchievementUI.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialType.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/network/support/ServerDate.h"

namespace every_page {
namespace {

using Json = nlohmann::json;

// This id is also written out in the wheel's request paths below ("/activities/7/..."). Changing
// it here alone would leave those answers registered under the old id while the requests ask for
// the new one.
constexpr int32_t kWheelEvent = 7;
// Tied in the same way to the "/activities/8/..." paths of the scratch cards.
constexpr int32_t kScratchEvent = 8;
// Twelve wide letters: the longest name a player can choose, drawn about as wide as it gets.
constexpr const char* kWidestName = "MMMMMMMMMMMM";

// Dereferences the module without a check, so the game core must be up before a fill function
// runs.
game::GameDataModule& Model() {
  return *game::GameCore::GameData();
}
// Game time in whole seconds. The JSON dates built below are in milliseconds, so they multiply it
// by 1000, while SetLastSeenReportTime and ServerDate are given seconds.
int64_t NowSec() {
  return game::GameCore::Time()->NowSec();
}

// Builds the item object that the mail, achievement, wheel and card answers share. The caller
// picks only the id and amount; name and icon come from the table, so one id looks the same on
// every screen that uses it.
Json Item(int32_t id, int64_t amount) {
  static const std::map<int32_t, std::pair<const char*, const char*>> kItems = {
      {1, {"Coin", "item_coin"}},
      {2, {"Energy", "item_energy"}},
      {3, {"Shield", "item_shield"}},
      {201, {"^item_wheel_free", "item_wheel_free"}},
      {202, {"^item_wheel_gold", "item_wheel_gold"}},
      {204, {"^item_wheel_diamond", "item_wheel_diamond"}}};
  // at() throws std::out_of_range for an id missing from the table, so a new item must be added to
  // kItems before a fill can use it.
  const auto& [name, icon] = kItems.at(id);
  return {{"id", id}, {"name", name}, {"icon", icon}, {"amount", amount}};
}

// A list of items; a braced list of one would be that item itself.
Json Items(std::vector<Json> items) {
  // A vector of Json is the library's own array type, so this yields an array for one item, and an
  // empty array for none.
  return Json(std::move(items));
}

// Other players, in the run's language, no longer than the name dialog lets a name be (twelve
// narrow letters or six wide ones): the widest name, long ones, short ones.
std::vector<std::string> Names(const PageStage& stage) {
  // Both languages must give seven names. LoadBoard walks the names and reads a fixed array of
  // seven points by the same index, and Player wraps its index with % 7, so a longer or shorter
  // list has to be changed in all three places.
  if (stage.Japanese())
    return {kWidestName, "ブライトさん", "クイル太郎", "湊", "ミナ", "健二", "蓮"};
  return {kWidestName, "Oliver-James", "Sakura Ito", "Mina", "Jonas", "Priya", "Tom"};
}
// Wraps over nine pictures numbered from 1: index 0 gives pop_portrait_01, 8 gives pop_portrait_09
// and 9 is back at pop_portrait_01. The single 0 in the prefix is right only because the number
// stays one digit.
std::string Portrait(size_t i) {
  return "pop_portrait_0" + std::to_string(i % 9 + 1);
}

// ---- mail

Json Mail(const std::string& id, int type, const std::string& sender, const std::string& title,
          const std::string& context, Json metadatas, Json items, int64_t agoSec, bool read,
          bool taken) {
  // The age is turned into a creation date in milliseconds: agoSec 120 gives (now - 120) * 1000,
  // two minutes ago. Since it counts back from game time, a mail keeps the same age whenever the
  // run takes place.
  return {{"_id", id},
          {"sender", {{"name", sender}, {"icon", "pop_portrait_01"}, {"facebookId", 0}}},
          {"type", type},
          {"title", title},
          {"context", context},
          {"metadatas", std::move(metadatas)},
          {"createdAt", (NowSec() - agoSec) * 1000},
          {"exchangedItems", std::move(items)},
          {"isTakeOut", taken},
          {"isRead", read}};
}

// Three mails of type 1 carry items and two of type 0 carry none, so both tabs of the mail box
// have content. OneMail picks its single mail from this same set.
Json Mails(const PageStage& stage) {
  const std::vector<std::string> names = Names(stage);
  // The type 1 mails cover the three claim states: g1 is unread and unclaimed, g2 is read but
  // unclaimed, g3 is read and claimed. Of the type 0 mails, n1 is unread with key texts and n2 is
  // read with written-out texts. The first mail also holds the largest coin amount, 999999999, to
  // try the width of its label.
  Json mails = Json::array({
      Mail("g1", 1, "^mail_sender_team", "^mail_event_reward_title", "^mail_event_reward_text",
           {"1", stage.Say("Prize Wheel", "ルーレット")},
           Items({Item(1, 999999999), Item(2, 500), Item(3, 3)}), 120, false, false),
      Mail("g2", 1, names[0], "^mail_gift_title", "^mail_gift_text", Json::array(),
           Items({Item(1, 100000), Item(2, 20)}), 3 * 3600, true, false),
      Mail("g3", 1, names[1], "^mail_gift_title", "^mail_gift_text", Json::array(),
           Items({Item(2, 20)}), 2 * 86400, true, true),
      Mail("n1", 0, "^mail_sender_team", "^mail_welcome_title", "^mail_welcome_text", Json::array(),
           Json::array(), 600, false, false),
      Mail("n2", 0, names[2],
           stage.Say("Thanks for the visit, see you in the next city!",
                     "訪問ありがとう！次の街でまた会いましょう！"),
           stage.Say("Your city is looking great. I left you a little something in the gifts.",
                     "素敵な街ですね。ギフトに少しだけ贈り物を入れておきました。"),
           Json::array(), Json::array(), 5 * 86400, true, false),
  });
  // The count is taken from the list itself, 5 here, which is below the limit of 50, so one answer
  // at offset 0 holds them all.
  return {{"count", mails.size()}, {"limit", 50}, {"offset", 0}, {"mails", mails}};
}

// The answer has to be registered before the request goes out. False means the mails did not
// arrive, and both callers then return nullptr instead of opening a page without data.
bool LoadMails(PageStage& stage) {
  stage.Server().OnJson("GET /mails", Mails(stage));
  return stage.Await(game::EventType::OnReceivedMails, [] { Model().RequestMails(false); });
}

// Opens the box on its starting tab and, for `messages`, switches by turning on the tab's toggle,
// so the page's own change handling is what fills the second list.
engine::GameObject* MailBox(PageStage& stage, bool messages) {
  if (!LoadMails(stage))
    return nullptr;
  engine::GameObject* page = stage.Open(game::UIPageType::MailUI, {});
  if (page != nullptr && messages) {
    engine::GameObject* tab = page->FindChild("Box/Tabs/Messages");
    // A missing tab is recorded as a failure, yet the page is still returned, so there is
    // something to look at.
    EXPECT_NE(tab, nullptr) << "no messages tab";
    if (tab != nullptr && tab->GetComponent<ui::Toggle>() != nullptr)
      tab->GetComponent<ui::Toggle>()->SetIsOn(true);
  }
  return page;
}

// Shows the first mail the model lists for the given type, so what appears depends on the order
// the model keeps, not on an id chosen here.
engine::GameObject* OneMail(PageStage& stage, game::MailType type) {
  if (!LoadMails(stage))
    return nullptr;
  const auto mails = Model().GetAllMails(type);
  EXPECT_FALSE(mails.empty());
  // Needed besides the EXPECT above, because calling front() on an empty list is undefined.
  if (mails.empty())
    return nullptr;
  return stage.Open(game::UIPageType::MailInfoUI, std::shared_ptr<game::MailSchema>(mails.front()));
}

// ---- achievements, battles, daily

Json Achievement(int32_t id, const char* title, const char* name, const char* icon, int32_t need,
                 int64_t amount, int64_t current, Json items, bool taken) {
  // Two fields are derived. The popup text key is the name plus "_done", so "^ach_spin_1000" gives
  // "^ach_spin_1000_done", the key RewardAlert shows. isCompleted follows from the progress: 7 of
  // 10 is open, 1000 of 1000 is complete. `taken` is independent of both, so the caller must not
  // mark an open one as taken.
  return {{"id", id},
          {"titleImage", title},
          {"name", name},
          {"icon", icon},
          {"popupContent", std::string(name) + "_done"},
          {"needItem", {{"id", 100 + need}, {"amount", amount}, {"currentAmount", current}}},
          {"exchangedItems", std::move(items)},
          {"isCompleted", current >= amount},
          {"isTakeOut", taken}};
}

engine::GameObject* Achievements(PageStage& stage) {
  // Each entry shows another state: 1 is complete and taken, 2 is complete and waiting to be
  // claimed, 3 is at 7 of 10, 4 has not been started, 5 is one short at 19 of 20, and 6 is at 1 of
  // 3 with two reward items instead of one.
  stage.Server().OnJson("GET /player/achievements",
                        Json::array({
                            Achievement(1, "ach_title_spin", "^ach_spin_100", "ach_spin", 1, 100,
                                        100, Items({Item(1, 100000)}), true),
                            Achievement(2, "ach_title_spin", "^ach_spin_1000", "ach_spin", 1, 1000,
                                        1000, Items({Item(1, 999999999)}), false),
                            Achievement(3, "ach_title_attack", "^ach_attack_10", "ach_attack", 2,
                                        10, 7, Items({Item(1, 200000)}), false),
                            Achievement(4, "ach_title_raid", "^ach_raid_10", "ach_raid", 3, 10, 0,
                                        Items({Item(1, 200000)}), false),
                            Achievement(5, "ach_title_build", "^ach_build_20", "ach_build", 4, 20,
                                        19, Items({Item(2, 30)}), false),
                            Achievement(6, "ach_title_city", "^ach_city_3", "ach_city", 5, 3, 1,
                                        Items({Item(1, 1000000), Item(3, 3)}), false),
                        }));
  if (!stage.Await(game::EventType::OnReceiveAchievements,
                   [] { Model().RequestAchievement(true); }))
    return nullptr;
  // Opened from the slot page, whose balances bar the page borrows.
  engine::GameObject& slot = stage.Make("UI/Parts/SlotPage");
  game::TabPageController& tabs = stage.Tabs();
  const auto index = static_cast<size_t>(game::AchievementUI::kSlotTabIndex);
  // Remembers the real tab before it is replaced. at() also checks the index, which the plain []
  // write on the next line does not.
  engine::Ref<game::TabPage> was = tabs._tabPages.at(index);
  tabs._tabPages[index] = slot.GetComponent<game::TabPage>();
  // The tab controller outlives this page, so the borrowed slot tab has to be put back after the
  // picture, or later pages would find this one's slot page in the list. Restoring right here
  // would be too early, since the page is opened just below. `was` is captured by value because
  // the local is gone by the time the callback runs.
  stage.AfterPicture([&tabs, index, was] { tabs._tabPages[index] = was; });
  return stage.Open(game::UIPageType::AchievementUI, Model().AchievementUIData());
}

using testing_net::ServerDate;

// Builds five battle records in which the player is the victim and hands them to the model
// directly, with no event to wait for.
engine::GameObject* Battles(PageStage& stage) {
  const std::vector<std::string> names = Names(stage);
  // `who` indexes the names and also gives the attacker's id and portrait, so a row stays one
  // consistent person. It must be below the number of names, seven.
  struct Report {
    size_t who;
    const char* type;
    int64_t agoSec;
    int64_t coins;
  };
  // The rows run from newest to oldest, with ages from minutes to days, and coins from the widest
  // amount down to 0 for the defended attack.
  const std::vector<Report> reports = {{0, "Raid", 45 * 60, 999999999},
                                       {1, "Attack", 2 * 3600, 120000},
                                       {2, "Defended", 5 * 3600, 0},
                                       {3, "Raid", 26 * 3600, 4200},
                                       {4, "Attack", 3 * 86400, 50000}};
  std::vector<game::BattleSchema> records;
  for (const Report& r : reports) {
    game::BattleSchema report;
    report.attackerId = "p" + std::to_string(r.who);
    // With no signed-in user the victim id becomes an empty string instead of reading an empty
    // optional.
    report.victimId = game::PlayerDataController::FirebaseUID().value_or("");
    report.interactType = r.type;
    report.timeStamp = ServerDate(NowSec() - r.agoSec);
    report.earnCoinCount = r.coins;
    // The stolen coin part is optional and starts out empty, so it must be given a value before
    // its total is set. The same goes for the attacker below.
    report.stolenCoinCount = game::StolenCoinCountSchema{};
    report.stolenCoinCount->total = r.coins;
    report.attacker = game::AttackerSchema{};
    report.attacker->name = names[r.who];
    report.attacker->iconName = Portrait(r.who);
    records.push_back(report);
  }
  // The server answers with an empty history, so the five records built above are the ones that
  // fill the list.
  stage.Server().OnJson("GET /battle", {{"records", Json::array()}});
  // Puts the last visit three hours back, between the rows: the reports of 45 minutes and 2 hours
  // ago are newer than it, those of 5 hours, 26 hours and 3 days ago are older.
  game::PlayerDataController::SetLastSeenReportTime(NowSec() - 3 * 3600);
  Model().InitBattleHistoryData();
  Model().AddRecords(records);
  return stage.Open(game::UIPageType::BattleHistoryPopup, {});
}

// The week of day rewards the server cycles through, `signedDays` signed in its month of
// milestones, today's still to sign or not.
engine::GameObject* Daily(PageStage& stage, int32_t signedDays, bool canSign) {
  // One entry for each day of the week, an icon with its reward. The last day gives two items and
  // the fifth the widest amount, so both layouts are tried.
  const std::vector<std::pair<const char*, Json>> kWeek = {
      {"daily_coin_s", Items({Item(1, 50000)})},
      {"daily_energy_s", Items({Item(2, 10)})},
      {"daily_coin_m", Items({Item(1, 100000)})},
      {"daily_energy_m", Items({Item(2, 20)})},
      {"daily_coin_l", Items({Item(1, 999999999)})},
      {"daily_shield", Items({Item(3, 1)})},
      {"daily_chest", Items({Item(1, 500000), Item(2, 50)})}};
  Json days = Json::array();
  for (size_t d = 0; d < kWeek.size(); ++d)
    days.push_back({{"icon", kWeek[d % 7].first}, {"exchangedItems", kWeek[d % 7].second}});
  // Milestones at 3, 7, 15 and 30 signed days. With signedDays 2 none is reached; with 5 the first
  // is behind and the next is still two days off.
  Json targets = Json::array({
      {{"icon", "gift_small"}, {"targetCount", 3}, {"exchangedItems", Items({Item(2, 15)})}},
      {{"icon", "gift_medium"}, {"targetCount", 7}, {"exchangedItems", Items({Item(1, 300000)})}},
      {{"icon", "gift_large"}, {"targetCount", 15}, {"exchangedItems", Items({Item(2, 60)})}},
      {{"icon", "gift_huge"},
       {"targetCount", 30},
       {"exchangedItems", Items({Item(1, 2000000), Item(2, 100)})}},
  });
  // takeTargetIndexs lists claimed milestones by their 0-based place in `targets`. From three
  // signed days on it holds index 0, so 5 gives [0] and 2 gives an empty list. The month's count
  // and the life cycle count are both set from signedDays.
  stage.Server().OnJson("GET /daily/bonus",
                        {{"dayBonus", days},
                         {"targetBonus", targets},
                         {"canSign", canSign},
                         {"lifeCycleSignCount", signedDays},
                         {"targetCount", signedDays},
                         {"takeTargetIndexs", signedDays >= 3 ? Json::array({0}) : Json::array()}});
  // Keeps the old info to tell a fresh answer from an earlier one. Testing only for non-null would
  // pass at once when a previous page had already loaded daily data, and the page would open on
  // those old days.
  const auto before = Model().DailyInfo();
  Model().SendDailyLogin(false);
  if (!stage.RunUntil([&] { return Model().DailyInfo() && Model().DailyInfo() != before; }))
    return nullptr;
  return stage.Open(game::UIPageType::DailyLoginUI, {});
}

// ---- timed events

Json WheelEvent() {
  // Read once, so the dates below are all measured from the same moment.
  const int64_t now = NowSec();
  // The event began an hour ago and ends in 3 days and 5025 seconds, which is 3 days 1:23:45, so a
  // countdown has a figure in each place. The reward period runs from day 4 to day 7 and so starts
  // after the end.
  return {{"id", kWheelEvent},
          {"entryIcon", "event_wheel_entry"},
          {"entryRewardIcon", "event_wheel_reward"},
          {"startAt", (now - 3600) * 1000},
          {"endAt", (now + 3 * 86400 + 5025) * 1000},
          {"rewardStartAt", (now + 4 * 86400) * 1000},
          {"rewardEndAt", (now + 7 * 86400) * 1000},
          {"spinCount", 3},
          {"info", {{"bgImage", "event_wheel_bg"}, {"titleImage", "event_wheel_title"}}},
          {"games", {{{"id", 1}, {"play", 1}, {"condition", {{"everySpinCount", 10}}}}}}};
}

Json ScratchEvent() {
  const int64_t now = NowSec();
  Json games = Json::array();
  // The three ids are those of the cards that ScratchList serves, and id 1 is also the one in the
  // spin path of ScratchCardPlayed.
  for (int32_t id : {1, 2, 3})
    games.push_back({{"id", id}, {"play", 2}, {"condition", {{"everyMinutesCount", 240}}}});
  // Ends in 1 day and 4000 seconds, that is 1 day 1:06:40, and its reward period opens at day 2,
  // again after the end.
  return {{"id", kScratchEvent},
          {"entryIcon", "event_scratch_entry"},
          {"entryRewardIcon", "event_scratch_reward"},
          {"startAt", (now - 3600) * 1000},
          {"endAt", (now + 86400 + 4000) * 1000},
          {"rewardStartAt", (now + 2 * 86400) * 1000},
          {"rewardEndAt", (now + 5 * 86400) * 1000},
          {"spinCount", 0},
          {"info", {{"bgImage", "event_scratch_bg"}, {"titleImage", "event_scratch_title"}}},
          {"games", games}};
}

// Serves both events in one answer. The wheel, leaderboard and card loads below ask by event id,
// so their callers run this first and stop if it fails.
bool LoadEvents(PageStage& stage) {
  stage.Server().OnJson("GET /activities/current", Json::array({WheelEvent(), ScratchEvent()}));
  return stage.Await(game::EventType::OnReceivedActivities,
                     [] { Model().RequestCurrentActivity(); });
}

bool LoadWheels(PageStage& stage) {
  // Eight sectors as pairs of item id and amount. Ids repeat while amounts differ, from 1 up to
  // 999999999, so short and very wide labels sit on the same wheel. The ids must be ones Item
  // knows.
  static const std::vector<std::pair<int32_t, int64_t>> kSectors = {
      {1, 20000}, {2, 5}, {1, 50000}, {3, 1}, {1, 999999999}, {2, 15}, {1, 250000}, {2, 50}};
  Json items = Json::array();
  for (const auto& [id, amount] : kSectors)
    items.push_back(Item(id, amount));
  stage.Server().OnJson(
      "GET /activities/7/wheel_games",
      Json::array({{{"id", 1},
                    {"play", 1},
                    {"iapProduct", ""},
                    {"wheel", {{"id", 1}, {"style", "free"}, {"items", items}}}}}));
  return stage.Await(game::EventType::OnReceiveRouletteGames,
                     [] { Model().RequestRouletteGames(kWheelEvent); });
}

// Loads all that the wheel event's pages need, in order: the events, the wheels, then the
// leaderboard. Returns nullptr as soon as one of them fails to arrive.
std::shared_ptr<const game::RouletteLeaderboardData> LoadBoard(PageStage& stage) {
  // The || stops at the first failure, so the wheels are not requested when the events did not
  // come.
  if (!LoadEvents(stage) || !LoadWheels(stage))
    return nullptr;
  const std::vector<std::string> names = Names(stage);
  Json board = Json::array();
  // Paired with the names by index, highest first, so that the ranking i + 1 agrees with the
  // points: 999999999 is rank 1 and 3300 is rank 7.
  const int64_t points[] = {999999999, 48210, 31990, 20450, 9870, 7200, 3300};
  for (size_t i = 0; i < names.size(); ++i) {
    board.push_back(
        {{"player",
          {{"_id", "p" + std::to_string(i)}, {"name", names[i]}, {"iconName", Portrait(i)}}},
         {"point", points[i]},
         {"ranking", i + 1}});
  }
  // The three ticket items count with multiples 1, 2 and 8. Their amount is 0 because here they
  // only supply a name and an icon for the conversion table.
  stage.Server().OnJson("GET /activities/7/leaderboards",
                        {{"itemTransferPoint",
                          {{{"item", Item(201, 0)}, {"multiple", 1.0}},
                           {{"item", Item(202, 0)}, {"multiple", 2.0}},
                           {{"item", Item(204, 0)}, {"multiple", 8.0}}}},
                         {"bgImage", "event_wheel_board_bg"},
                         {"popupbgImage", "event_wheel_popup_bg"},
                         {"titleImage", "event_title_wheel"},
                         {"leaderboards", board}});
  // The player's own standing repeats the sixth row of the board, 7200 points at rank 6, so the
  // two parts of the page agree.
  stage.Server().OnJson("GET /activities/7/user_points",
                        {{"point", 7200}, {"ranking", 6}, {"isTakeReward", false}});
  // The rank bands include both ends and join without gaps: 1, 2 to 3, 4 to 10, 11 to 50. The
  // player's rank 6 falls in the third, worth 2000000 coins.
  stage.Server().OnJson(
      "GET /activities/7/rank_rewards",
      Json::array(
          {{{"rankStart", 1},
            {"rankEnd", 1},
            {"exchangedItems", Items({Item(1, 999999999), Item(2, 500)})}},
           {{"rankStart", 2},
            {"rankEnd", 3},
            {"exchangedItems", Items({Item(1, 5000000), Item(2, 250)})}},
           {{"rankStart", 4}, {"rankEnd", 10}, {"exchangedItems", Items({Item(1, 2000000)})}},
           {{"rankStart", 11},
            {"rankEnd", 50},
            {"exchangedItems", Items({Item(1, 500000), Item(2, 30)})}}}));
  // All three answers above are registered by now, so whatever the request leads the model to
  // fetch finds its data.
  if (!stage.Await(game::EventType::OnReceivedLeaderboard,
                   [] { Model().RequestRouletteLeaderboard(kWheelEvent); }))
    return nullptr;
  return Model().GetRouletteLeaderboard(kWheelEvent);
}

// Opens one of the wheel event's pages from the same loaded board. The pages differ in what they
// are opened with: the popup takes two picture names, the wheel page takes the wheel, and the
// others take the board itself.
engine::GameObject* Board(PageStage& stage, game::UIPageType page) {
  auto board = LoadBoard(stage);
  EXPECT_NE(board, nullptr) << "no leaderboard";
  if (!board)
    return nullptr;
  // The popup gets a small object of its own, filled from the board, which is moved into the call
  // because it is not needed afterwards.
  if (page == game::UIPageType::RoulettePopupUI) {
    game::RoulettePopupData popup;
    popup.BackgroundImageString = board->PopupBGImageString;
    popup.TitleKey = board->TitleImageKey;
    return stage.Open(page, std::move(popup));
  }
  if (page != game::UIPageType::RouletteUI)
    return stage.Open(page, board);
  const auto& wheels = Model().RouletteDatas();
  EXPECT_TRUE(wheels && wheels->count(kWheelEvent) && !wheels->at(kWheelEvent)->empty());
  // Repeats the condition of the EXPECT, in an order that matters: at() throws for a missing event
  // and front() is undefined on an empty list, so each is reached only after its test.
  if (!wheels || !wheels->count(kWheelEvent) || wheels->at(kWheelEvent)->empty())
    return nullptr;
  // As the leaderboard's play button hands the wheel its event's pictures.
  std::shared_ptr<game::RouletteUIData> wheel = wheels->at(kWheelEvent)->front();
  // `wheel` shares the model's object, so these two lines change the data the model holds, not a
  // copy. They must come before Open, which hands the wheel to the page.
  wheel->BackgroundImageString = board->PopupBGImageString;
  wheel->TitleKey = board->TitleImageKey;
  return stage.Open(page, wheel);
}

// Builds one card of the list. `kind` picks its three pictures, so "gold" gives
// scratch_frame_gold, scratch_bg_gold and scratch_cover_gold. `wins` holds pairs of item id and
// amount, and nextAtSec is in seconds and sent in milliseconds.
Json ScratchCard(int32_t id, const std::string& kind, const std::string& product, int64_t nextAtSec,
                 bool canPlay, std::vector<std::pair<int32_t, int64_t>> wins) {
  Json icons = Json::array();
  for (const char* icon : {"scratch_cherry", "scratch_bell", "scratch_clover", "scratch_star",
                           "scratch_crown", "scratch_diamond"})
    icons.push_back({{"icon", icon}});
  // The winning icons are the last four of the six that can appear on a card, so cherry and bell
  // are blanks that win nothing.
  static const char* kWinIcons[] = {"scratch_clover", "scratch_star", "scratch_crown",
                                    "scratch_diamond"};
  Json winning = Json::array();
  // Icons are given out by position and ids start at 1: a third win gets id 3 and the crown. A
  // fifth would start again at the clover, giving two prizes the same icon.
  for (size_t i = 0; i < wins.size(); ++i) {
    winning.push_back({{"id", i + 1},
                       {"icon", kWinIcons[i % 4]},
                       {"displayAmount", 3},
                       {"exchangedItem", Item(wins[i].first, wins[i].second)}});
  }
  return {{"scratchLottery",
           {{"frameImage", "scratch_frame_" + kind},
            {"backgroundImage", "scratch_bg_" + kind},
            {"coverImage", "scratch_cover_" + kind},
            {"allScratchIcons", icons},
            {"winScratchs", winning}}},
          {"common",
           {{"play", 2},
            {"id", id},
            {"iapProduct", product},
            {"nextCanPlayAt", nextAtSec * 1000},
            {"canPlay", canPlay}}}};
}

// Opens the list of three cards. By default the free one is still waiting; ScratchCardPlayed
// passes true, since it needs a card that can be played now.
engine::GameObject* ScratchList(PageStage& stage, bool freeCardReady = false) {
  if (!LoadEvents(stage))
    return nullptr;
  // The waiting free card is due in 3 * 3600 + 1234 seconds, so it counts down from 3:20:34 with
  // canPlay false. When ready, its time is 0 and canPlay is true. The two values must change
  // together, or the card would be both waiting and playable.
  stage.Server().OnJson(
      "GET /activities/8/games",
      Json::array({ScratchCard(1, "free", "", freeCardReady ? 0 : NowSec() + 3 * 3600 + 1234,
                               freeCardReady, {{1, 20000}, {2, 10}, {1, 80000}}),
                   ScratchCard(2, "silver", "vellum.cask.app.activity.scratch.1", 0, true,
                               {{2, 60}, {1, 600000}, {1, 1500000}}),
                   ScratchCard(3, "gold", "vellum.cask.app.activity.scratch.2", 0, true,
                               {{1, 2000000}, {2, 200}, {1, 999999999}})}));
  if (!stage.Await(game::EventType::OnReceiveScratchLotteryGames,
                   [] { Model().RequestScratchLotteryGames(kScratchEvent); }))
    return nullptr;
  // Read only after the event has arrived, because the answer is what fills this list in the
  // model.
  auto cards = Model().GetScratchLotteryListData(kScratchEvent);
  EXPECT_NE(cards, nullptr);
  if (!cards)
    return nullptr;
  return stage.Open(game::UIPageType::ScratchLotteryListUI, cards);
}

// The free card played from the list as a player plays it: the server's draw, then the card
// with its cover on.
engine::GameObject* ScratchCardPlayed(PageStage& stage) {
  // Also leaves the list page open, since the play button pressed below belongs to it.
  engine::GameObject* list = ScratchList(stage, true);
  auto* page = list != nullptr ? list->GetComponent<game::ScratchLotteryListUI>() : nullptr;
  if (page == nullptr)
    return nullptr;
  Json face = Json::array();
  // Repeats crown, bell, cherry three times over nine fields, so each icon appears three times.
  // Three crowns are what the third prize asks for with its displayAmount of 3, and that prize is
  // index 2 in the spin's answer.
  for (int i = 0; i < 9; ++i)
    face.push_back(i % 3 == 0 ? "scratch_crown" : i % 3 == 1 ? "scratch_bell" : "scratch_cherry");
  stage.Server().OnJson("POST /activities/8/games/1/spin",
                        {{"spinId", "spin-1"},
                         {"spinItem",
                          {{"index", 2},
                           {"id", 1},
                           {"name", "Coin"},
                           {"icon", "item_coin"},
                           {"amount", 999999999},
                           {"scratchLottery", {{"displayScratchIcons", face}}}}},
                         {"changeItems", Json::array()}});
  // The argument is the card's 0-based place in the list, while the path above uses its id, so
  // place 0 goes with games/1. The spin's answer has to be registered before this press.
  page->OnClickPlayBtn(0);
  // The game itself opens this page once the draw has arrived, so there is no result from
  // stage.Open to use. The open pages are polled instead, and GetUI is asked only when the page is
  // among them.
  const auto open = [] {
    const auto types = game::GameCore::UI()->OpenUITypes();
    return std::find(types.begin(), types.end(), game::UIPageType::ScratchLotteryUI) != types.end();
  };
  EXPECT_TRUE(stage.RunUntil(open)) << "the played card did not open";
  if (!open())
    return nullptr;
  return &game::GameCore::UI()->GetUI(game::UIPageType::ScratchLotteryUI)->GetGameObject();
}

// The rules page is given nothing but the event's id, so the events must be loaded for it to look
// up; the cards themselves are not needed.
engine::GameObject* ScratchRules(PageStage& stage) {
  if (!LoadEvents(stage))
    return nullptr;
  return stage.Open(game::UIPageType::ScratchLotteryInfoUI,
                    game::ScratchLotteryInfoUIData{kScratchEvent});
}

// Needs no server data: the popup is opened with the win passed in directly, using the widest
// amount.
engine::GameObject* ScratchWin(PageStage& stage) {
  return stage.Open(game::UIPageType::ScratchLotteryResultPopup,
                    game::ScratchLotteryResultPopupData{999999999, 1});
}

// ---- dialogs of every screen

// The name and portrait dialog as the top bar's name opens it, on the player's own name.
engine::GameObject* NameChange(PageStage& stage) {
  return stage.Open(game::UIPageType::NameChangePopup, {});
}

// A reward alert, as an achievement's claim shows it: the items won and what they are for.
engine::GameObject* RewardAlert(PageStage& stage) {
  // These are plain item records, not the JSON of Item, so ids and icons are repeated by hand and
  // have to match its table to look the same as elsewhere.
  std::vector<game::ItemSchema> items(3);
  items[0].id = 1, items[0].icon = "item_coin", items[0].amount = 999999999;
  items[1].id = 2, items[1].icon = "item_energy", items[1].amount = 500;
  items[2].id = 3, items[2].icon = "item_shield", items[2].amount = 3;
  // Goes through the alert's own static call, as game code does. It returns no page here, so the
  // open pages are polled until the alert is among them.
  game::AlertPopup::OpenWithInfoAndItems(items, {}, "^text_congrats", "^ach_spin_1000_done",
                                         "^text_yeah!", {});
  const auto open = [] {
    const auto types = game::GameCore::UI()->OpenUITypes();
    return std::find(types.begin(), types.end(), game::UIPageType::AlertPopup) != types.end();
  };
  EXPECT_TRUE(stage.RunUntil(open)) << "the alert did not open";
  return open() ? &game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup)->GetGameObject()
                : nullptr;
}

// ---- shop

// The offer of the starter pack, as the map's offer button opens it, three days to go.
engine::GameObject* StarterOffer(PageStage& stage) {
  const auto* table = game::GameCore::DataTable()->GetDataTable<game::IAP_product>();
  // A missing table and a missing row both end as a null offer, so the one check below covers the
  // two cases.
  auto offer = table != nullptr ? table->GetDataRow(13) : nullptr;
  EXPECT_NE(offer, nullptr) << "no starter pack in the table";
  if (offer == nullptr)
    return nullptr;
  // The account is set to be created just now, in milliseconds, so the offer's time has only
  // begun. It must be set before the popup opens.
  game::PlayerDataController::SetAccountCreateTime(NowSec() * 1000);
  return stage.Open(game::UIPageType::ShopPackagePopup,
                    std::shared_ptr<const game::IAP_product>(offer));
}

// The own city's offer when a step costs more coins than the player holds.
engine::GameObject* NotEnoughCoins(PageStage& stage) {
  // The popup is opened straight from this data, so neither a city nor a purchase attempt is
  // needed first.
  auto data = std::make_shared<game::IAPOptionPopupData>();
  data->TitleKey = "^text_coin_not_enough";
  data->ExplanationKey = "^text_buy_coin_continue";
  data->NoDescriptionKey = "^text_close";
  data->ProductIndex = 7;  // the first coin pack
  data->EnableBackgroundClick = false;
  return stage.Open(game::UIPageType::IAPOptionsPopup, data);
}

// ---- friends

Json Player(size_t i, const PageStage& stage, int32_t stars) {
  // The id is "p" plus the index, as in Battles and LoadBoard, so index 0 is the same person with
  // the same portrait on all of these screens. Names repeat from index 7 on, while ids stay
  // distinct.
  return {{"_id", "p" + std::to_string(i)},
          {"name", Names(stage)[i % 7]},
          {"iconName", Portrait(i)},
          {"starCount", stars},
          {"facebookId", 0}};
}
// Each row's rank comes from its place in the list, starting at 1, so callers must pass the
// players in the order they should be shown.
Json Ranking(const std::vector<Json>& players) {
  Json rows = Json::array();
  for (size_t i = 0; i < players.size(); ++i)
    rows.push_back({{"player", players[i]}, {"ranking", i + 1}});
  return {{"ranking", 3}, {"leaderboards", rows}};
}

// Every list the friends tab reads, answered by the server.
void ServeFriendLists(PageStage& stage) {
  // The player's own row carries the signed-in id and current name instead of a made-up "p" id, so
  // it can be told apart from the others in both rankings.
  const std::string me = game::PlayerDataController::FirebaseUID().value_or("");
  Json self = {{"_id", me},
               {"name", game::PlayerDataController::Name()},
               {"iconName", "pop_portrait_05"},
               {"starCount", 1234}};
  // The lists come in different shapes: the two invitation answers are bare arrays of players, the
  // recommendations sit under "friends" with each one wrapped in "player", and the rankings add a
  // rank to that wrapping.
  stage.Server().OnJson("GET /invite/friends",
                        Json::array({Player(0, stage, 999), Player(1, stage, 48)}));
  stage.Server().OnJson("GET /my_invite/friends", Json::array({Player(2, stage, 23)}));
  Json recommended = Json::array();
  for (size_t i : {3, 0, 5})
    recommended.push_back({{"player", Player(i, stage, 112)}});
  stage.Server().OnJson("GET /friends/recommand", {{"friends", recommended}});
  stage.Server().OnJson("GET /friends/leaderboards",
                        Ranking({Player(0, stage, 99999), Player(1, stage, 1880), self,
                                 Player(3, stage, 41), Player(6, stage, 4)}));
  stage.Server().OnJson(
      "GET /player/leaderboards",
      Ranking({Player(1, stage, 999999), Player(0, stage, 480000), Player(2, stage, 170), self,
               Player(4, stage, 150), Player(5, stage, 12)}));
}

// The requests waiting at start, in their own pop-up.
engine::GameObject* FriendRequests(PageStage& stage) {
  ServeFriendLists(stage);
  int arrived = 0;
  // The handler is subscribed before the request is made, so an answer that comes quickly is still
  // counted.
  auto handle = game::EventModule::EventHandle::FromFunction(
      [&arrived](const game::EventArgs&) { ++arrived; });
  game::GameCore::Event()->Subscribe(game::EventType::OnReceivedInvitation, handle, true);
  Model().RequestFriendInfos();
  // Waits on the counter instead of a fixed time, because the popup is opened without data of its
  // own and shows the requests the model holds by then.
  EXPECT_TRUE(stage.RunUntil([&] { return arrived > 0; })) << "no requests came";
  stage.Run(50);
  return stage.Open(game::UIPageType::FriendInvitationListPopup, {});
}

// The friends tab with every list filled, showing the page its toggle names.
engine::GameObject* FriendTab(PageStage& stage,
                              engine::Ref<ui::Toggle> game::FriendTabPage::*toggle) {
  // The answers are registered before the tab is made, so requests it sends while starting up
  // already find them. `toggle` is a pointer to a member, which lets one function open any of the
  // tab's pages.
  ServeFriendLists(stage);
  engine::GameObject& made = stage.Make("UI/Parts/FriendTabPage");
  auto* page = made.GetComponent<game::FriendTabPage>();
  EXPECT_NE(page, nullptr);
  if (page == nullptr)
    return &made;
  // The tab gets time to start before a toggle is touched, and time again afterwards so that the
  // chosen page can fill. If the toggle is not set, the tab is shown on the page it starts with.
  stage.Run(300);
  if (ui::Toggle* tab = (page->*toggle).Get())
    tab->SetIsOn(true);
  stage.Run(300);
  return &made;
}

// The search panel of the friends tab, opened by its button, with the names found for a few
// letters typed.
engine::GameObject* FriendSearch(PageStage& stage) {
  engine::GameObject* tab = FriendTab(stage, &game::FriendTabPage::_friendToggle);
  auto* page = tab != nullptr ? tab->GetComponent<game::FriendTabPage>() : nullptr;
  if (page == nullptr)
    return tab;
  // The four players found are fixed by this answer, so the letter typed below does not decide who
  // is listed.
  stage.Server().OnJson("GET /search/friends",
                        Json::array({Player(0, stage, 999999), Player(4, stage, 41),
                                     Player(1, stage, 77), Player(5, stage, 9)}));
  page->OnClickedSearchFriend();
  stage.Run(300);
  game::SearchPage* search = page->_searchListPage.Get();
  EXPECT_NE(search, nullptr);
  if (search != nullptr) {
    // The letter follows the run's language, to suit the names that are shown in it.
    const std::string typed = stage.Say("M", "ブ");
    if (ui::InputField* bar = search->m_searchBar.Get())
      bar->SetText(typed);
    // Called directly instead of relying on the field to report its change, so the search runs
    // even if there is no search bar to write into.
    search->OnSearchNameTyped(typed);
  }
  return tab;
}

// ---- panels

std::optional<engine::Prefab> CatalogueView(PageStage& stage, const std::string& name) {
  // Loading is asynchronous, so the stage is run until it is done before the result is read.
  auto load = assets::AssetCatalogue::Current()->LoadAssetAsync(name);
  EXPECT_TRUE(stage.RunUntil([&] { return load->IsDone(); }));
  // The cast gives null both when nothing was loaded and when the asset is not a text. The message
  // then names the asset and the loader's error, and the caller gets an empty optional.
  auto asset = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
  EXPECT_NE(asset, nullptr) << name << ": " << load->Error();
  if (asset == nullptr)
    return std::nullopt;
  return game::PageTemplates::FromText("Catalogue/" + name, asset->Text());
}

// Five lands of the first city; level 4 lands are finished houses.
void SetLands(const std::vector<int32_t>& levels) {
  // Each level becomes one land with a 0-based index, a finished flag that is true only at level
  // 4, and a number starting at 1. The levels {4, 2} give (0, true, 1, 4) and (1, false, 2, 2).
  auto lands = std::make_shared<game::PlayerDataController::LandList>();
  for (size_t i = 0; i < levels.size(); ++i)
    lands->emplace_back(static_cast<int32_t>(i), levels[i] == 4, static_cast<int32_t>(i) + 1,
                        levels[i]);
  game::PlayerDataController::SetLandDatas(lands);
}

// The map tab as the play scene wires it: the world map, the own cities under it. The current
// city opens by itself; `showMap` goes back to the map through the city's own button.
engine::GameObject* MapTab(PageStage& stage, const std::vector<int32_t>& levels, bool showMap) {
  // The player's state is written before any part of the map is created: city 1, the tutorial
  // completed, and the lands at the wanted levels. Parts that read it while starting up would
  // otherwise see what the previous page left behind.
  game::GameUtility::SetSystemParams({{1, 1}, {2, 1}, {3, 1}, {4, 5}});
  game::PlayerDataController::SetTutorialProgress(
      static_cast<int32_t>(game::TutorialType::Completed));
  game::PlayerDataController::SetNowLevel(1);
  SetLands(levels);
  engine::GameObject& page = stage.Place("MapPage");
  engine::GameObject& map =
      engine::Instantiate(game::PageTemplates::Get("UI/Parts/WorldMap"), page);
  // A layer of its own for the cities, stretched over the page and created after the map, so an
  // open city is drawn on top of it.
  engine::GameObject& cities = ui::CreateUiObject(page, "Cities");
  ui::RectOf(cities).Stretch();
  auto* manager = engine::Instantiate(game::PageTemplates::Get("UI/Parts/MyCityManager"), cities)
                      .GetComponent<game::MyCityManager>();
  EXPECT_NE(manager, nullptr);
  // The build list every own city writes its rows into when it is set up: in the dialog
  // layer from the start, as the play scene places it.
  engine::GameObject* dialogs = game::GameCore::UI()->Component()->UIParentTransform();
  engine::GameObject& list =
      engine::Instantiate(game::PageTemplates::Get("UI/BuildListPopup"), *dialogs);
  // The list hangs under the dialog layer and not under the page, so it has to be handed to the
  // stage separately.
  stage.Keep(list);
  if (manager != nullptr)
    manager->BuildListPopupScript = list.GetComponent<game::BuildListPopup>();
  auto& tab = page.AddComponent<game::MapTabPage>();
  tab._mapObj = &map;
  // The map template must contain this path and the button's path below, because the result of
  // FindChild is used without a check.
  tab._mapInteractHandler =
      map.FindChild("Range/Content")->GetComponent<game::MapInteractHandler>();
  tab.m_goBackNowCity = map.FindChild("GoBackNowCity")->GetComponent<ui::Button>();
  tab._cityTransform = &cities;
  tab._rectTransform = &ui::RectOf(page);
  // The new objects get a short run before the tab is initialised. The fields above must all be
  // set by then, since Init and Resume work with them, in that order.
  stage.Run(20);
  tab.Init();
  tab.Resume();
  EXPECT_TRUE(stage.RunUntil([&] { return tab._nowCity.Get() != nullptr; })) << "no city opened";
  stage.Run(1500);  // the city opens behind the loading overlay
  // The way back exists only once a city has opened, so this comes after the wait. The first
  // button of the collection is used, as just one city has been opened here.
  if (showMap && !tab._goBackMapButtons.empty()) {
    if (ui::Button* back = tab._goBackMapButtons.begin()->second.Get())
      back->onClick.Invoke();
    stage.Run(600);
  }
  return &page;
}

// The own city's build list, opened by its button, a row in each state.
engine::GameObject* BuildList(PageStage& stage) {
  // The five lands hold each of the levels 0 to 4 once, which is what gives a row in each state.
  // The city stays open because its own method opens the list.
  engine::GameObject* map = MapTab(stage, {4, 2, 1, 0, 3}, false);
  auto* tab = map != nullptr ? map->GetComponent<game::MapTabPage>() : nullptr;
  game::MyCityController* city = tab != nullptr ? tab->_nowCity.Get() : nullptr;
  EXPECT_NE(city, nullptr);
  if (city == nullptr)
    return nullptr;
  city->EnableBuildListPopup();
  stage.Run(600);
  game::UIPageBase* list = game::GameCore::UI()->GetUI(game::UIPageType::BuildListPopup);
  EXPECT_NE(list, nullptr) << "the build list did not open";
  return list != nullptr ? &list->GetGameObject() : nullptr;
}

// The target city's page as a player reaches it from the slot: a rival's first city, its lands
// at the given levels, with the attack's or the raid's buttons on.
engine::GameObject* TargetCity(PageStage& stage, game::Enums::InteractFriendCityType type) {
  engine::GameObject& panel = stage.Place("FriendPage");
  auto* manager = engine::Instantiate(game::PageTemplates::Get("UI/Parts/FriendCityPage"), panel)
                      .GetComponent<game::FriendCityManager>();
  // Loaded as a separate asset, as the city view is not part of the page's template. The "0" in
  // its name is the city id set below.
  std::optional<engine::Prefab> view = CatalogueView(stage, "0_FriendCity");
  EXPECT_NE(manager, nullptr);
  if (manager == nullptr || !view)
    return &panel;
  // Under the page's widgets, as the manager places the views it loads.
  engine::GameObject& cityObject = engine::Instantiate(*view, manager->GetGameObject());
  // The first sibling is drawn first, so the page's buttons stay above the city.
  cityObject.SetAsFirstSibling();
  // Switched off until the controller has its id and the manager its data; InteractFriendCityPage
  // is called only after that.
  cityObject.SetActive(false);
  auto* city = cityObject.GetComponent<game::FriendCityController>();
  EXPECT_NE(city, nullptr);
  if (city == nullptr)
    return &panel;
  city->CityID = "0";
  // The key 0 and the CityID "0" stand for the same city and must stay in step.
  manager->FriendCityControllers[0] = city;
  // The same rival as index 0 on the other screens, with id p0 and the widest name, though with a
  // portrait chosen here.
  manager->NowFriendData = game::FriendData("p0", Names(stage)[0], 0, "pop_portrait_04", 1, 12);
  // The values follow the order used in SetLands: index, flag, number, level. Two lands are at
  // level 4, two at level 2 and the last is empty, so the target shows finished, partly built and
  // bare ground.
  manager->NowFriendLandData = {game::LandData(0, true, 1, 4), game::LandData(1, true, 2, 2),
                                game::LandData(2, false, 3, 2), game::LandData(3, true, 4, 4),
                                game::LandData(4, false, 0, 0)};
  // The three raid rewards cover the widest amount, nothing at all, and an eight-digit sum.
  manager->RaidFirstReward = 999999999;
  manager->RaidSecondReward = 0;
  manager->RaidThirdReward = 98765432;
  stage.Run(20);
  city->InteractFriendCityPage(type);
  stage.Run(300);
  return &panel;
}

// A tutorial step's control, pointed at by the overlay.
class MarkedControl : public game::TutorialStepBase {
 public:
  std::function<void()> GetAction() override {
    // An empty function instead of a null one: calling a null std::function throws, whereas this
    // can be invoked and does nothing.
    return [] {};
  }
};

// The tutorial's overlay over the play scene, in a canvas of its own above the dialogs as the
// play scene makes it: pointing at the slot tab with its hint, or the guide speaking.
engine::GameObject* TutorialOverlay(PageStage& stage, bool dialog) {
  // The overlay is created in the scene that holds the play root, since the hint has to point at a
  // control of that scene.
  game::TutorialUI* overlay = game::GameScenes::CreateTutorialOverlay(*stage.PlayRoot().GetScene());
  EXPECT_NE(overlay, nullptr);
  if (overlay == nullptr)
    return nullptr;
  engine::GameObject* canvas = overlay->GetGameObject().GetParent();
  // The whole canvas is handed to the stage, not just the overlay inside it. Without a parent, the
  // overlay stands in for it.
  stage.Keep(canvas != nullptr ? *canvas : overlay->GetGameObject());
  stage.Run(20);
  overlay->OpenTutorial();
  overlay->OpenInteractable();
  // The hint needs a real control to point at and so depends on the play scene's tab bar; the
  // dialog needs only a dark background and its texts.
  if (!dialog) {
    engine::GameObject* slotTab = stage.PlayRoot().FindChild("TabBar/Slot");
    EXPECT_NE(slotTab, nullptr);
    if (slotTab == nullptr)
      return nullptr;
    // ShowHintMask takes a tutorial step and not a plain object, so the slot tab is given one to
    // be pointed at.
    auto& marker = slotTab->AddComponent<MarkedControl>();
    // The key is set first, then the text made from it, and only then is the mask shown with the
    // hint in place.
    overlay->SetStringKey("^notify_description");
    overlay->SetDefaultText();
    overlay->ShowHintMask(&marker, {}, true, true);
    stage.Run(450);
  } else {
    overlay->SetDefaultBlackBackground();
    overlay->ShowNPCDialog(game::TutorialNPCIcon::Boy_1_Encourage,
                           game::TutorialNPCAnimationType::None, false, {}, "^tutorial_npc_name",
                           {"^tutorial3_friendList_warning"});
    stage.Run(3000);
  }
  return &overlay->GetGameObject();
}

}  // namespace

const std::vector<PageFill>& Fills() {
  using game::UIPageType;
  // Built once, on the first call, and shared after that. Path and label together identify an
  // entry, so a page shown in several states needs a different label for each. Functions that take
  // only the stage are listed directly; the lambdas fix the extra arguments. ScratchList needs one
  // too, because a default argument is lost when a function is passed as a value.
  static const std::vector<PageFill> fills = {
      {"UI/AchievementUI", "", Achievements},
      {"UI/AlertPopup", "", [](PageStage& s) { return &s.Make("UI/AlertPopup"); }},
      {"UI/AlertPopup", "reward", RewardAlert},
      {"UI/NameChangePopup", "", NameChange},
      {"UI/BuildListPopup", "", BuildList},
      {"UI/FriendInvitationListPopup", "", FriendRequests},
      {"UI/IAPOptionsPopup", "", NotEnoughCoins},
      {"UI/ShopPackagePopup", "", StarterOffer},
      {"UI/ScratchLotteryUI", "", ScratchCardPlayed},
      {"UI/ScratchLotteryInfoUI", "", ScratchRules},
      {"UI/ScratchLotteryResultPopup", "", ScratchWin},
      {"UI/BattleHistoryPopup", "", Battles},
      {"UI/DailyLoginUI", "to_sign", [](PageStage& s) { return Daily(s, 2, true); }},
      {"UI/DailyLoginUI", "signed", [](PageStage& s) { return Daily(s, 5, false); }},
      {"UI/MailUI", "gifts", [](PageStage& s) { return MailBox(s, false); }},
      {"UI/MailUI", "messages", [](PageStage& s) { return MailBox(s, true); }},
      {"UI/MailInfoUI", "gift", [](PageStage& s) { return OneMail(s, game::MailType::reward); }},
      {"UI/MailInfoUI", "notice",
       [](PageStage& s) { return OneMail(s, game::MailType::notification); }},
      {"UI/RouletteLeaderboardUI", "",
       [](PageStage& s) { return Board(s, UIPageType::RouletteLeaderboardUI); }},
      {"UI/RouletteInfoUI", "", [](PageStage& s) { return Board(s, UIPageType::RouletteInfoUI); }},
      {"UI/RouletteUI", "", [](PageStage& s) { return Board(s, UIPageType::RouletteUI); }},
      {"UI/RoulettePopupUI", "",
       [](PageStage& s) { return Board(s, UIPageType::RoulettePopupUI); }},
      {"UI/ScratchLotteryListUI", "", [](PageStage& s) { return ScratchList(s); }},
      {"UI/Parts/FriendTabPage", "requests",
       [](PageStage& s) { return FriendTab(s, &game::FriendTabPage::_invitationToggle); }},
      {"UI/Parts/FriendTabPage", "friends",
       [](PageStage& s) { return FriendTab(s, &game::FriendTabPage::_friendToggle); }},
      {"UI/Parts/FriendTabPage", "all_ranking",
       [](PageStage& s) { return FriendTab(s, &game::FriendTabPage::_allRankingToggle); }},
  };
  return fills;
}

const std::vector<PageFill>& Panels() {
  using Interact = game::Enums::InteractFriendCityType;
  // These entries show parts of the play screen instead of pages opened by type. The path says
  // which part is meant, while the returned object can be larger: the search entry returns the
  // whole friends tab, and the city entries return the map page around the city.
  static const std::vector<PageFill> panels = {
      {"UI/Parts/WorldMap", "map",
       [](PageStage& s) {
         // The only entry that passes true, so it leaves the opened city again and shows the map.
         // No land is at level 4.
         return MapTab(s, {1, 2, 0, 3, 1}, true);
       }},
      {"UI/Parts/MyCity", "started",
       [](PageStage& s) {
         // Only the first land has been begun, at level 1; the other four are empty.
         return MapTab(s, {1, 0, 0, 0, 0}, false);
       }},
      {"UI/Parts/MyCity", "half_built",
       [](PageStage& s) {
         // Each level from 0 to 4 appears once, so one house is finished and one plot is still
         // empty.
         return MapTab(s, {4, 2, 3, 1, 0}, false);
       }},
      {"UI/Parts/MyCity", "nearly_done",
       [](PageStage& s) {
         // Four lands are finished and the last is one level short, the state just before the city
         // is complete.
         return MapTab(s, {4, 4, 4, 4, 3}, false);
       }},
      {"UI/Parts/FriendCityPage", "attack",
       [](PageStage& s) { return TargetCity(s, Interact::Attack); }},
      {"UI/Parts/FriendCityPage", "raid",
       [](PageStage& s) { return TargetCity(s, Interact::Raid); }},
      {"UI/Parts/SearchPage", "found", FriendSearch},
      {"UI/Parts/TutorialUI", "hint", [](PageStage& s) { return TutorialOverlay(s, false); }},
      {"UI/Parts/TutorialUI", "dialog", [](PageStage& s) { return TutorialOverlay(s, true); }},
  };
  return panels;
}

}  // namespace every_page
