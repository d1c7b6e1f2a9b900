/*
 * Plays spins on the fixture's slot machine and checks the requests, the stops, the symbols and
 * the balances. A tap spends energy and sends the request, the reels turn until the reply names a
 * result, the show credits its winnings, and the server's player record then sets the balances.
 * Several tests give that record figures that differ from the show's, so the logs reveal which of
 * the two wrote a balance. Attack and raid results send a second request that has to be answered
 * before the slot can rest. The failure tests run one scenario over four kinds of bad reply and
 * check that the energy comes back and the next spin is whole.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "src/framework/EventModule.h"
#include "src/network/GameDataModule.h"
#include "tests/slot/SlotSpinFixture.h"

namespace slotspin {
namespace {

using Symbols = std::vector<std::string>;

int CountOf(const Symbols& symbols, const std::string& name) {
  return static_cast<int>(std::count(symbols.begin(), symbols.end(), name));
}

bool AllDifferent(const Symbols& symbols) {
  // A set drops repeats, so the sizes agree only when there are none: Coin, Coin, Raid leaves 2 of
  // 3.
  return std::set<std::string>(symbols.begin(), symbols.end()).size() == symbols.size();
}

// One coin kind once, the other kind never, the other two symbols different.
bool OneOf(const Symbols& s, const std::string& kind, const std::string& other) {
  // With the kind counted once, AllDifferent speaks for the other two symbols. Coin, Raid, Energy
  // passes; Coin, Raid, Raid fails.
  return CountOf(s, kind) == 1 && CountOf(s, other) == 0 && AllDifferent(s);
}

// The kind on reel 1 and on exactly one more reel; the remaining reel is neither coin kind.
bool TwoOf(const Symbols& s, const std::string& kind, const std::string& other) {
  // The count of 2 includes reel 1. Coin, Raid, Coin passes, while Raid, Coin, Coin fails on its
  // first symbol.
  return s[0] == kind && CountOf(s, kind) == 2 && CountOf(s, other) == 0;
}

bool NothingWon(const Symbols& s) {
  // Keeping out the coin kinds is not enough here: a pair such as Raid, Raid, Energy fails as
  // well.
  return CountOf(s, "Coin") == 0 && CountOf(s, "CoinBag") == 0 && AllDifferent(s);
}

class SlotSpinTest : public SlotSpinFixture {
 protected:
  // The stops of the last spin: rows in stopping order, their symbols, ms after `since`.
  struct Stops {
    // The three vectors run in step: index i in each of them belongs to the same stop.
    std::vector<int> order;
    Symbols symbol;
    std::vector<double> afterMs;
  };
  // Converts the whole log and filters nothing. Stops from before `since` would come out with
  // negative times, so the log has to be cleared between spins, as PlaySpin does.
  Stops StopsSince(double since) const {
    Stops stops;
    for (const Stop& stop : stopLog) {
      stops.order.push_back(stop.row);
      stops.symbol.push_back(stop.symbol);
      stops.afterMs.push_back(stop.atMs - since);
    }
    return stops;
  }

  // A whole spin: tap, the server's reply after `replyAfterMs`, any attack list or raid
  // request it leads to answered, until the slot rests.
  Stops PlaySpin(int32_t spinId, const std::string& player, double replyAfterMs = 100.0,
                 const std::string& raidAttacker = "") {
    // The count before the tap is the index the spin request will get. With 5 requests so far, the
    // spin is request 5 and its follow-up request 6.
    const size_t first = fake->Count();
    stopLog.clear();
    // EXPECT is used in this method because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(input.Tap(kButtonPath)) << input.LastError();
    EXPECT_EQ(fake->Count(), first + 1) << "one request per tap";
    runtime.Step(replyAfterMs);
    fake->Reply(first, 200, SpinReply(spinId, player));
    // The result of the wait is not checked here. A reel that does not stop shows up later, as
    // fewer than three symbols in the returned Stops.
    runtime.RunUntil([this] { return stopLog.size() == 3; });
    // Gives the show time to send its follow-up, because the count is looked at just once, right
    // after this. A request sent later would get no answer from here.
    runtime.StepFrames(2);
    if (fake->Count() > first + 1) {
      const std::string route = Route(first + 1);
      if (route == "/attacklist") {
        fake->Reply(first + 1, 200,
                    R"({"randomPlayer":[)" + Player(5000, 10, 0) +
                        R"(],"friends":[],"revengePlayers":[]})");
      } else if (route == "/raid") {
        // raidAttacker is pasted in as raw JSON, so a raid spin needs a real record and not the
        // empty default. The stolen total of 300 is the sum 100 + 200 + 0 and matches the 300
        // coins that the caller adds to the attacker's record.
        fake->Reply(first + 1, 200,
                    R"({"battle":{"attackerId":"uid-1","victimId":"v","interactType":"Raid",)"
                    R"("timeStamp":"2026-12-27T10:00:00.000Z","stolenCoinCount":{"total":300,)"
                    R"("first":100,"second":200,"third":0},"earnCoinCount":0,"multiplySpin":1},)"
                    R"("attackerPlayer":)" +
                        raidAttacker + R"(,"victimPlayer":)" + Player(1000, 10, 0) + "}");
      }
    }
    EXPECT_TRUE(RunUntilRest()) << "spin " << spinId << " comes to rest";
    // With 0 as the start, afterMs holds absolute game times. Callers of PlaySpin that want delays
    // have to subtract their own start.
    return StopsSince(0.0);
  }
};

TEST_F(SlotSpinTest,
       ATappedSpinSendsItsRequestStopsTheReelsLeftToRightAndEndsOnTheServersBalances) {
  BuildGame(/*energy=*/10, /*coins=*/1000, /*level=*/1);
  ASSERT_TRUE(button->CanSpin);

  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  ASSERT_EQ(fake->Count(), 1u);
  const net::HttpRequest& sent = fake->Request(0);
  EXPECT_EQ(sent.method, net::HttpMethod::Post);
  EXPECT_EQ(Route(0), "/spin");
  EXPECT_EQ(sent.body, R"({"multiplySpin":1})");
  EXPECT_EQ(sent.timeoutMs, 15000);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 9) << "the spin costs its energy at once";
  EXPECT_TRUE(slot->IsSpining);
  EXPECT_FALSE(button->CanSpin);
  const auto& events = game::FirebaseManager::RecordedEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "spins");
  // The event is recorded after the energy was taken, so it carries 9 and not the starting 10.
  EXPECT_EQ(events.back().parameters.front(),
            (std::pair<std::string, std::string>{"RemainEnergy", "9"}));

  // The reels turn while the server thinks, and none stops without the result.
  EXPECT_EQ(DistinctCentresOver(1000), 6u);
  EXPECT_TRUE(stopLog.empty());

  // Three Coin at city level 1 pay Coin3Amount (20000) during the show; the server's record
  // (its own figure, 20007 more) sets the balance when the spin ends.
  fake->Reply(0, 200, SpinReply(1, Player(21007, 9, 0)));
  // Taken before another frame runs, so the stop delays below count from the reply and not from
  // the tap.
  const double replied = GameMs();
  ASSERT_TRUE(runtime.RunUntil([this] { return stopLog.size() == 3; }));
  const Stops stops = StopsSince(replied);
  EXPECT_EQ(stops.order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(stops.symbol, (Symbols{"Coin", "Coin", "Coin"}));
  // The stops are checked against lower bounds, 300 ms apart, because a stop is noticed on a frame
  // and may come a little after its delay.
  EXPECT_GE(stops.afterMs[0], 300.0);
  EXPECT_GE(stops.afterMs[1], 600.0);
  EXPECT_GE(stops.afterMs[2], 900.0);
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 21000) << "the table's payout, at once";
  EXPECT_TRUE(slot->IsSpining) << "the show runs";

  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(Centres(), (Symbols{"Coin", "Coin", "Coin"})) << "the reels rest where they stopped";
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 21007);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 9);
  EXPECT_EQ(game::PlayerDataController::ShieldCount(), 0);
  // Exactly two notices are allowed: the payout, 1000 + 20000 = 21000, and then the server's
  // record with 21007. A payout credited twice would add an entry.
  EXPECT_EQ(coinLog, (std::vector<int64_t>{21000, 21007}));
  EXPECT_EQ(game::PlayerDataController::LastEnergyTime(), 1700000000000);
  EXPECT_TRUE(button->CanSpin);
  EXPECT_EQ(fake->Count(), 1u);
}

TEST_F(SlotSpinTest, EverySpinIdDrawsItsSymbolsAndPaysFromTheCityTable) {
  // City level 3: one, two, three coins 10000, 30000, 100000; bags 25000, 75000, 250000.
  struct Case {
    int32_t spinId;
    const char* condition;
    // A predicate and not a fixed row, because several results leave room for chance. "OneCoin",
    // for example, fixes one symbol and lets the other two vary.
    std::function<bool(const Symbols&)> symbols;
    int64_t coins;  // credited during the show
    int32_t energy;
    int32_t shields;
    const char* followUp;  // the request the show sends, if any
  };
  const auto three = [](const char* name) {
    // The lambda keeps a copy of the pointer. It stays valid in the stored function because the
    // names passed in are string literals.
    return [name](const Symbols& s) { return CountOf(s, name) == 3; };
  };
  // The ids 11 and -1 have no condition name. The slot then reports the number itself as text and
  // shows a row without a win.
  const std::vector<Case> cases = {
      {0, "Raid", three("Raid"), 0, 0, 0, "/raid"},
      {1, "Coin", three("Coin"), 100000, 0, 0, nullptr},
      {2, "CoinBag", three("CoinBag"), 250000, 0, 0, nullptr},
      {3, "Energy", three("Energy"), 0, 10, 0, nullptr},
      {4, "Attack", three("Attack"), 0, 0, 0, "/attacklist"},
      {5, "Defense", three("Defense"), 0, 0, 1, nullptr},
      {6, "OneCoin", [](const Symbols& s) { return OneOf(s, "Coin", "CoinBag"); }, 10000, 0, 0,
       nullptr},
      {7, "TwoCoin", [](const Symbols& s) { return TwoOf(s, "Coin", "CoinBag"); }, 30000, 0, 0,
       nullptr},
      {8, "OneCoinBag", [](const Symbols& s) { return OneOf(s, "CoinBag", "Coin"); }, 25000, 0, 0,
       nullptr},
      {9, "TwoCoinBag", [](const Symbols& s) { return TwoOf(s, "CoinBag", "Coin"); }, 75000, 0, 0,
       nullptr},
      {10, "None", NothingWon, 0, 0, 0, nullptr},
      {11, "11", NothingWon, 0, 0, 0, nullptr},
      {-1, "-1", NothingWon, 0, 0, 0, nullptr},
  };
  // Three rounds of 13 cases make 39 spins at 1 energy each, so 100 is enough even without the
  // energy won on the way.
  BuildGame(/*energy=*/100, /*coins=*/0, /*level=*/3);
  // The drawn results are random: each case is played a few times.
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.condition) + " round " + std::to_string(round));
      // Balances carry over from case to case, so the expectations are built from the values just
      // before this spin.
      const int64_t coins = game::PlayerDataController::CoinCount();
      const int32_t energy = game::PlayerDataController::EnergyCount();
      const int32_t shields = game::PlayerDataController::ShieldCount();
      coinLog.clear();
      energyLog.clear();
      const size_t sent = fake->Count();
      // The server's record differs from what the show credits, so its arrival shows.
      const std::string server = Player(coins + c.coins + 1, energy - 1 + c.energy, 0);
      const std::string raidAttacker = Player(coins + 300, energy - 1, 0);
      const Stops stops = PlaySpin(c.spinId, server, 100.0, raidAttacker);

      const Symbols& shown = stops.symbol;
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_TRUE(c.symbols(shown)) << shown[0] << " " << shown[1] << " " << shown[2];
      EXPECT_EQ(stops.order, (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(slot->CurrentSlotCondition(), c.condition);
      if (c.followUp) {
        ASSERT_EQ(fake->Count(), sent + 2);
        EXPECT_EQ(Route(sent + 1), c.followUp);
      } else {
        EXPECT_EQ(fake->Count(), sent + 1);
      }
      if (c.coins > 0) {
        ASSERT_FALSE(coinLog.empty());
        // The first notice belongs to the show. The server's record comes later and would hide the
        // payout if the final balance were read.
        EXPECT_EQ(coinLog.front(), coins + c.coins) << "the show's payout";
      }
      if (c.energy > 0) {
        ASSERT_GE(energyLog.size(), 2u);
        // Entry 0 is the cost of the spin and entry 1 the gain. In the first round 97 drops to 96
        // and then rises to 106.
        EXPECT_EQ(energyLog[1], energy - 1 + c.energy) << "the show's energy";
      }
      // After the show: the server's record, except after an attack (the attack reward, 0
      // here, instead) and after a raid (the raid reply's attacker record instead).
      const int64_t expectedCoins = c.spinId == 4   ? coins + c.coins
                                    : c.spinId == 0 ? coins + 300
                                                    : coins + c.coins + 1;
      EXPECT_EQ(game::PlayerDataController::CoinCount(), expectedCoins);
      // The records sent here hold 0 shields, so a shield won in the show is replaced once the
      // record is applied. After an attack the spin's record is not applied, and the count from
      // before the spin stands.
      EXPECT_EQ(game::PlayerDataController::ShieldCount(), c.spinId == 4 ? shields + c.shields : 0);
      EXPECT_EQ(game::PlayerDataController::EnergyCount(), energy - 1 + c.energy);
      EXPECT_FALSE(AlertShown());
      if (c.spinId == 4)
        game::ShieldManager::Instance()->Set(0);
    }
  }
}

TEST_F(SlotSpinTest,
       ThreeCoinsPayTheRowAfterTheLastCityOnceEveryCityIsFinishedAndNothingWithoutARow) {
  struct Case {
    int32_t serverCityLevel;  // as a build reply would bring it
    int64_t paid;
  };
  // Ten cities: level 11 is "every city finished" (row 11, Coin3Amount 2600000); a level the
  // table has no row for pays nothing.
  BuildGame(/*energy=*/10, /*coins=*/0);
  for (const Case c : {Case{10, 1920000}, Case{11, 2600000}}) {
    SCOPED_TRACE(c.serverCityLevel);
    game::PlayerSchema built;
    built.city = game::CitySchema{};
    built.city->cityLevel = c.serverCityLevel;
    // Brings the level in the way a build reply does. The second case also leaves the "every city
    // finished" state behind, which the step after the loop relies on.
    game::PlayerDataController::SetBuildRetrieveData(built);
    const int64_t coins = game::PlayerDataController::CoinCount();
    coinLog.clear();
    PlaySpin(1, Player(coins + c.paid, game::PlayerDataController::EnergyCount() - 1, 0));
    ASSERT_FALSE(coinLog.empty());
    EXPECT_EQ(coinLog.front(), coins + c.paid);
  }
  game::PlayerDataController::SetNowLevel(12);  // finished, so row 13: no such row
  const int64_t coins = game::PlayerDataController::CoinCount();
  coinLog.clear();
  PlaySpin(1, Player(coins, game::PlayerDataController::EnergyCount() - 1, 0));
  // The two paid spins left 1920000 + 2600000 = 4520000 coins. The log must hold that figure once;
  // a second entry would be a second notice.
  EXPECT_EQ(coinLog, (std::vector<int64_t>{coins})) << "0 coins credited, the balance unchanged";
}

TEST_F(SlotSpinTest, AfterAnAttackTheRewardIsCreditedOnceInsteadOfTheSpinsRecord) {
  BuildGame(/*energy=*/10, /*coins=*/1000);
  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  // The record's 999999 coins and 3 shields are far from the real balances, so applying it by
  // mistake could not go unnoticed.
  fake->Reply(0, 200, SpinReply(4, Player(999999, 9, 3)));
  ASSERT_TRUE(runtime.RunUntil([this] { return fake->Count() == 2; }));
  EXPECT_EQ(Route(1), "/attacklist");
  runtime.Step(1800);  // the show, then the hand-off waits for the target
  EXPECT_FALSE(friendCity->IsInteractFinish);
  EXPECT_TRUE(slot->IsSpining);
  // What the target page leaves after a real attack.
  friendCity->AttackRaward = 5000;
  fake->Reply(1, 200, R"({"randomPlayer":[)" + Player(5000, 10, 0) + R"(],"revengePlayers":[]})");
  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  EXPECT_EQ(game::PlayerDataController::ShieldCount(), 0) << "the spin's record is not applied";
  // The reward is cleared once it has been credited. If it stayed, a later spin that ends without
  // a record could pay it again, which the failed spin below checks.
  EXPECT_EQ(friendCity->AttackRaward, 0);

  // A failed spin right after credits nothing more.
  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  fake->Reply(2, 500, "{}");
  // A failed spin rests only after its alert has been confirmed, so the alert has to be found and
  // tapped before the wait.
  ASSERT_TRUE(runtime.RunUntil([this] { return AlertShown(); }));
  ASSERT_TRUE(input.Tap(kAlertConfirmPath)) << input.LastError();
  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 6000);
  // The attack spin took 10 to 9. The failed spin takes 9 to 8 and gives the energy back.
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 9);
}

TEST_F(SlotSpinTest, ATutorialSpinCostsEnergyButAsksNoServerAndKeepsWhatItsShowCredits) {
  BuildGame(/*energy=*/5, /*coins=*/1000);
  tutorial->InTutorial = true;
  // No server picks the result in the tutorial, so it has to be chosen before the tap.
  slot->SetupSpecificSpin("Energy");
  int tutorialEvents = 0;
  game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                     game::EventModule::EventHandle::FromFunction(
                                         [&](const game::EventArgs&) { ++tutorialEvents; }),
                                     false);
  const size_t eventsBefore = game::FirebaseManager::RecordedEvents().size();
  const double tapped = GameMs();
  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 4);
  ASSERT_TRUE(runtime.RunUntil([this] { return stopLog.size() == 3; }));
  const Stops stops = StopsSince(tapped);
  EXPECT_EQ(stops.symbol, (Symbols{"Energy", "Energy", "Energy"}));
  // The delays run from the tap, since there is no reply to wait for, and are longer than the 300,
  // 600 and 900 ms that follow a server's reply.
  EXPECT_GE(stops.afterMs[0], 500.0) << "the tutorial keeps the stop delays of the set-up";
  EXPECT_GE(stops.afterMs[1], 900.0);
  EXPECT_GE(stops.afterMs[2], 1300.0);
  ASSERT_TRUE(RunUntilRest());
  // 5 - 1 = 4 at the tap, then the show adds 10. No server record follows to replace the 14.
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 14);
  EXPECT_EQ(fake->Count(), 0u);
  EXPECT_EQ(game::FirebaseManager::RecordedEvents().size(), eventsBefore) << "no spins event";
  EXPECT_EQ(tutorialEvents, 1);
}

TEST_F(SlotSpinTest, PrizeWheelReadsAfterSpinsGoOneAtATimeAndANewerPassEndsTheOlderOne) {
  BuildGame(/*energy=*/10, /*coins=*/1000);
  // Two wheel events that each want their wheels read after every spin.
  const auto wheel = [](int id) {
    // A start of 0 and an end far in the future keep the event open whenever the test runs, and an
    // everySpinCount of 1 makes it due after each spin.
    return R"({"id":)" + std::to_string(id) +
           R"(,"startAt":0,"endAt":4102444800000,"rewardStartAt":4102444800000,)"
           R"("rewardEndAt":4102531200000,"spinCount":0,)"
           R"("games":[{"play":"wheel","condition":{"everySpinCount":1}}]})";
  };
  game::GameCore::GameData()->RequestCurrentActivity();
  ASSERT_EQ(Route(0), "/activities/current");
  fake->Reply(0, 200, "[" + wheel(12) + "," + wheel(13) + "]");
  runtime.StepFrames(2);
  // Walks the requests in sending order, so the list shows both how many reads went out and which
  // came first.
  const auto wheelReads = [this] {
    std::vector<std::string> reads;
    for (size_t i = 0; i < fake->Count(); ++i) {
      if (Route(i).find("/wheel_games") != std::string::npos)
        reads.push_back(Route(i));
    }
    return reads;
  };

  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  // Result 10 wins nothing, so no attack or raid request gets in among the indices used below.
  fake->Reply(1, 200, SpinReply(10, Player(1000, 9, 0)));
  runtime.StepFrames(2);
  EXPECT_EQ(wheelReads(), (std::vector<std::string>{"/activities/12/wheel_games"}));
  ASSERT_TRUE(RunUntilRest());  // the read of event 12 is still out

  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  const size_t spin2 = fake->Count() - 1;
  fake->Reply(spin2, 200, SpinReply(10, Player(1000, 8, 0)));
  // Long enough for a second read to go out if the one still open did not hold it back.
  runtime.Step(500);
  EXPECT_EQ(wheelReads().size(), 1u) << "no second read while one is out";

  // The old pass ends with its answer; the new one reads both events, one after the other.
  fake->Reply(2, 200, "[]");
  runtime.StepFrames(3);
  EXPECT_EQ(wheelReads(),
            (std::vector<std::string>{"/activities/12/wheel_games", "/activities/12/wheel_games"}));
  // The newest request is the read just seen, because no spin was started in between.
  fake->Reply(fake->Count() - 1, 200, "[]");
  runtime.StepFrames(3);
  EXPECT_EQ(wheelReads(),
            (std::vector<std::string>{"/activities/12/wheel_games", "/activities/12/wheel_games",
                                      "/activities/13/wheel_games"}));
  fake->Reply(fake->Count() - 1, 200, "[]");
  runtime.Step(500);
  // One read from the first pass and two from the second. A fourth would mean that a pass began
  // without a spin.
  EXPECT_EQ(wheelReads().size(), 3u);
  ASSERT_TRUE(RunUntilRest());
}

// How a spin request fails.
enum class Failure { ServerError, TimeOut, NullBody, NoResult };

std::string FailureName(const ::testing::TestParamInfo<Failure>& info) {
  // Indexed by the enumerator's value, so the names have to keep the order of Failure. Google Test
  // puts them in the test names, which must be unique and may hold only letters, digits and
  // underscores.
  constexpr const char* kNames[] = {"ServerError", "TimeOut", "NullBody", "NoResult"};
  return kNames[static_cast<int>(info.param)];
}

class FailedSpinTest : public SlotSpinFixture, public ::testing::WithParamInterface<Failure> {
 protected:
  // Answers request 0, so it works for the first spin of a test only.
  void Fail() {
    switch (GetParam()) {
      case Failure::ServerError:
        fake->Reply(0, 500, "{}");
        break;
      case Failure::TimeOut: {
        // Lets the full 15000 ms time limit of the spin request pass before the missing reply is
        // reported, so the reels turn for that long.
        runtime.Step(15000);
        net::HttpResponse timedOut;
        timedOut.outcome = net::HttpOutcome::NoReply;
        timedOut.error = "Operation timed out after 15000 milliseconds";
        fake->Reply(0, std::move(timedOut));
        break;
      }
      case Failure::NullBody:
        // Valid JSON with status 200 but no object in it, so success of the call and of the
        // parsing is not enough.
        fake->Reply(0, 200, "null");
        break;
      case Failure::NoResult:
        // There is a player but no spin result. Its 5 coins would replace the 500 if the record
        // were applied in spite of that.
        fake->Reply(0, 200, R"({"player":{"coinCount":5}})");
        break;
    }
  }
};

TEST_P(FailedSpinTest, TheReelsTurnUntilTheAlertIsAnsweredThenHaltAndTheEnergyComesBack) {
  // With a single energy the tap leaves 0, and the second spin below is possible only because that
  // energy came back.
  BuildGame(/*energy=*/1, /*coins=*/500);
  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 0);
  EXPECT_EQ(game::FirebaseManager::RecordedEvents().back().parameters.front().second, "0");
  Fail();
  runtime.Step(400);
  ASSERT_TRUE(AlertShown());

  // Behind the alert the reels go on turning, none stopped.
  EXPECT_EQ(DistinctCentresOver(2000), 6u);
  EXPECT_TRUE(stopLog.empty());
  EXPECT_TRUE(slot->IsSpining);
  EXPECT_FALSE(button->CanSpin);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 0);

  ASSERT_TRUE(input.Tap(kAlertConfirmPath)) << input.LastError();
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 1) << "the spent energy comes back";
  // Gives the reels time to finish the step they are in, so the check that follows starts from a
  // standstill.
  runtime.Step(100);
  EXPECT_EQ(DistinctCentresOver(1000), 1u) << "the reels halt after their current step";
  EXPECT_TRUE(stopLog.empty()) << "a halt is no stop";
  EXPECT_FALSE(slot->IsSpining);
  EXPECT_TRUE(button->CanSpin) << "usable again 300 ms after the alert";
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 500) << "nothing paid, nothing applied";
  EXPECT_TRUE(coinLog.empty());
  EXPECT_EQ(fake->Count(), 1u);

  // The next spin is a whole one: a stale stop timer of the failed spin does not stop it.
  ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
  ASSERT_EQ(fake->Count(), 2u);
  // Waits well beyond the normal stop delays before replying. A timer left from the failed spin
  // would fire in this gap and put the first stop ahead of the 300 ms checked below.
  runtime.Step(2000);
  fake->Reply(1, 200, SpinReply(5, Player(500, 0, 1)));
  const double replied = GameMs();
  ASSERT_TRUE(RunUntilRest());
  ASSERT_EQ(stopLog.size(), 3u);
  EXPECT_GE(stopLog[0].atMs - replied, 300.0) << "reel 1 waits its 0.3 s from the reply";
  EXPECT_EQ(Centres(), (Symbols{"Defense", "Defense", "Defense"}));
  EXPECT_EQ(game::PlayerDataController::ShieldCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSpinTest,
                         ::testing::Values(Failure::ServerError, Failure::TimeOut,
                                           Failure::NullBody, Failure::NoResult),
                         FailureName);

}  // namespace
}  // namespace slotspin
