/*
 * Runs each flagged request of the data module against four kinds of answer and checks that its
 * event fires once, carrying success or failure. FlaggedCases lists the requests and kOutcomes the
 * answers; the parameterized suite pairs every request with every answer. A test sends the request
 * through the fixture's model, checks the route, answers through the fake transport and compares
 * what the bus recorded. One more test checks that answers reaching a destroyed model announce
 * nothing.
 */
#include <functional>
#include <string>

#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

using Arg = Heard::Arg;

// Every request that ends in a flagged event: success, failure and a null body each say so.
struct FlaggedCase {
  // First half of the generated test name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  std::function<void(GameDataModule&)> request;
  // Compared with Route(), so it leaves out the host and "/api/v1" but keeps the query string.
  const char* route;
  const char* successBody;
  EventType event;
};

// Both wheel-game requests end in the same event, so they are told apart by route and body shape:
// one takes plain games, the other wraps each in "common".
std::vector<FlaggedCase> FlaggedCases() {
  return {
      {"Items", [](GameDataModule& m) { m.RequestItems(false); }, "/player/items",
       R"([{"id":1,"amount":5}])", EventType::OnReceiveItems},
      {"SystemInfo", [](GameDataModule& m) { m.RequestSystemInfo(false); }, "/system/info",
       R"({"clientSystemParameters":[{"ID":4,"Parameter":4}]})", EventType::OnReceiveSystemInfo},
      {"Activities", [](GameDataModule& m) { m.RequestCurrentActivity(); }, "/activities/current",
       "[]", EventType::OnReceivedActivities},
      {"WheelGames", [](GameDataModule& m) { m.RequestRouletteGames(7); },
       "/activities/7/wheel_games", R"([{"id":1}])", EventType::OnReceiveRouletteGames},
      {"WheelGamesNew", [](GameDataModule& m) { m.RequestRouletteGameNew(7); },
       "/activities/7/games", R"([{"common":{"id":1}}])", EventType::OnReceiveRouletteGames},
      {"ScratchGames", [](GameDataModule& m) { m.RequestScratchLotteryGames(8); },
       "/activities/8/games", R"([{"common":{"id":1}}])", EventType::OnReceiveScratchLotteryGames},
      {"ScratchResults", [](GameDataModule& m) { m.RequestScratchLotterySpinResult(8); },
       "/activities/8/spin_results", "[]", EventType::OnReceiveScratchLotterySpinResult},
      {"WheelResults", [](GameDataModule& m) { m.RequestRouletteSpinResult(7); },
       "/activities/7/spin_results", "[]", EventType::OnReceiveRouletteSpinResult},
      {"Achievements", [](GameDataModule& m) { m.RequestAchievement(true); },
       "/player/achievements", "[]", EventType::OnReceiveAchievements},
      {"Mails", [](GameDataModule& m) { m.RequestMails(false); }, "/mails?limit=50&offset=0",
       R"({"mails":[]})", EventType::OnReceivedMails},
  };
}

struct Outcome {
  const char* name;
  long status;
  const char* body;  // nullptr: the case's success body
  Arg expected;
};

// The last two rows answer with status 200, so the flag has to depend on the body too: "null" is
// valid JSON without data, and "{" does not parse.
constexpr Outcome kOutcomes[] = {
    {"Success", 200, nullptr, Arg::True},
    {"ServerError", 500, "{}", Arg::False},
    {"NullBody", 200, "null", Arg::False},
    {"Unreadable", 200, "{", Arg::False},
};

class FlaggedEventTest : public GameDataFixture,
                         public ::testing::WithParamInterface<std::tuple<FlaggedCase, Outcome>> {};

// The bus must be silent between sending and answering. The final comparison covers the whole list
// for that event, so a second announcement fails as surely as a wrong flag.
TEST_P(FlaggedEventTest, AnnouncesOnceWithTheOutcomeAsItsFlag) {
  const auto& [request, outcome] = GetParam();
  request.request(*model);
  ASSERT_EQ(SentCount(), 1u);
  EXPECT_EQ(Route(0), request.route);
  EXPECT_TRUE(HeardOf(request.event).empty()) << "announced only when the answer arrives";
  Answer(0, outcome.status, outcome.body ? outcome.body : request.successBody);
  EXPECT_EQ(HeardOf(request.event), (std::vector<Heard>{{request.event, outcome.expected}}));
}

INSTANTIATE_TEST_SUITE_P(EveryFlaggedRead, FlaggedEventTest,
                         ::testing::Combine(::testing::ValuesIn(FlaggedCases()),
                                            ::testing::ValuesIn(kOutcomes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Both requests are still out when the model is destroyed, while the network module and the bus
// live on. The replies therefore still arrive, and their handlers must not touch the dead model or
// announce anything.
TEST_F(GameDataFixture, AnswersArrivingAfterTheModelIsGoneAreDropped) {
  model->RequestItems(false);
  model->RequestMails(false);
  model.reset();
  Answer(0, 200, R"([{"id":1,"amount":5}])");
  Answer(1, 200, R"({"mails":[]})");
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace game::testing_gamedata
