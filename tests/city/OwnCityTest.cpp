#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/city/OwnCityFixture.h"

namespace owncity {
namespace {

using game::LandData;
using game::PlayerDataController;
using game::UIPageType;

std::string BuildBody(int land, int level, int buildingId = -1) {
  std::string body =
      R"({"landId":)" + std::to_string(land) + R"(,"level":)" + std::to_string(level);
  if (buildingId >= 0)
    body += R"(,"buildingId":)" + std::to_string(buildingId);
  return body + "}";
}

class OwnCityTest : public OwnCityFixture {
 protected:
  // The "build_action" events so far, as "city building level".
  static std::vector<std::string> BuildActions() {
    std::vector<std::string> out;
    for (const auto& event : game::FirebaseManager::RecordedEvents()) {
      if (event.name != "build_action")
        continue;
      std::string line;
      for (const auto& [name, value] : event.parameters) {
        if (name == "CityLevel" || name == "BuildingID" || name == "HouseLevel")
          line += (line.empty() ? "" : " ") + value;
      }
      out.push_back(line);
    }
    return out;
  }
};

// Every house of the first city from empty land to level 4, tap by tap: each step sends what
// the server checks, spends the table's price at once and ends on the server's balances; the
// server's city level completes the city, and only then is it announced.
TEST_F(OwnCityTest, EveryHouseBuiltToLevelFourThroughTapsEndsOnTheServersBalances) {
  int64_t total = 0;
  for (const auto& land : kPrices)
    for (int64_t price : land)
      total += price;
  PlayerDataController::SetCoinCount(total + 7);
  PlayerDataController::SetStarCount(0);
  Start({});
  int finished = 0;
  city->FinishCity = [&finished] { ++finished; };

  int64_t serverCoins = total + 7;
  int32_t serverStars = 0;
  std::vector<LandData> serverLands;
  size_t request = 0;
  for (int land = 0; land < 5; ++land) {
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE("land " + std::to_string(land) + " level " + std::to_string(level));
      const int64_t before = Coins();
      TapStep(land);
      ASSERT_EQ(fake->Count(), request + 1);
      EXPECT_EQ(fake->Request(request).url, std::string(kServer) + "/api/v1/build");
      EXPECT_EQ(fake->Request(request).body, BuildBody(land, level, level == 0 ? land + 1 : -1));
      EXPECT_EQ(Coins(), before - kPrices[land][level]) << "paid at the tap";
      EXPECT_EQ(LandOf(land).NowLevel, level + 1);
      EXPECT_EQ(TopStars(), std::to_string(serverStars + 1));

      // What the server holds after the step it checked.
      serverCoins -= kPrices[land][level];
      ++serverStars;
      std::erase_if(serverLands, [land](const LandData& l) { return l.LandIndex == land; });
      serverLands.emplace_back(land, level + 1 == 4, land + 1, level + 1);
      const bool cityDone = land == 4 && level == 3;
      fake->Reply(request, 200,
                  PlayerReply(serverCoins, serverStars, cityDone ? 2 : 1,
                              cityDone ? std::vector<LandData>{} : serverLands));
      runtime.Step(2500);  // the show ends
      EXPECT_EQ(Coins(), serverCoins);
      EXPECT_EQ(Stars(), serverStars);
      if (!cityDone) {
        EXPECT_EQ(PlayerDataController::LandDatas()->at(static_cast<size_t>(land)),
                  serverLands.back())
            << "the server's lands taken";
      }
      EXPECT_EQ(TopStars(), std::to_string(serverStars));
      EXPECT_EQ(PlayerDataController::GetLandHouseType("0", std::to_string(land)), land + 1);
      if (!cityDone) {
        EXPECT_FALSE(IsOpen(UIPageType::AlertPopup)) << "only the server completes a city";
      }
      ++request;
    }
    EXPECT_TRUE(LandOf(land).IsFinished);
  }
  ASSERT_TRUE(IsOpen(UIPageType::RateGivingPopup)) << "the first city asks for a rating first";
  EXPECT_FALSE(IsOpen(UIPageType::AlertPopup));
  ASSERT_TRUE(input.Tap(kRatingOk)) << input.LastError();
  runtime.Step(600);
  ASSERT_TRUE(IsOpen(UIPageType::AlertPopup)) << "the server's city level completes the city";
  EXPECT_EQ(Alert()->_titleText->GetText(), "^text_congrats");
  EXPECT_EQ(Alert()->_explanationText->GetText(), "^text_finish_city");
  EXPECT_EQ(finished, 0);
  Alert()->OnButtonPressed();
  runtime.Step(600);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(PlayerDataController::HousePriceList()->empty());
  EXPECT_FALSE(city->_buildListButton->GetGameObject().ActiveSelf());
  EXPECT_EQ(PlayerDataController::NowLevel(), 2);
  EXPECT_EQ(fake->Count(), 20u);
  const std::vector<std::string> actions = BuildActions();
  ASSERT_EQ(actions.size(), 20u);
  EXPECT_EQ(actions[2], "1 1 3");
  EXPECT_EQ(actions[19], "1 5 4");
}

// Two steps in flight: the server finished the second first. The older reply, applied last,
// would set the lands and stars back to before the second step.
TEST_F(OwnCityTest, AnOlderBuildReplyAnsweredLastIsIgnored) {
  PlayerDataController::SetCoinCount(100000);
  PlayerDataController::SetStarCount(0);
  Start({});
  TapStep(0);
  TapStep(1);
  ASSERT_EQ(fake->Count(), 2u);
  EXPECT_EQ(fake->Request(1).body, BuildBody(1, 0, 2));
  const int64_t left = 100000 - kPrices[0][0] - kPrices[1][0];
  EXPECT_EQ(Coins(), left);
  const LandData first(0, false, 1, 1);
  const LandData second(1, false, 2, 1);
  fake->Reply(1, 200, PlayerReply(left, 2, 1, {first, second}));
  runtime.StepFrames(2);
  fake->Reply(0, 200, PlayerReply(100000 - kPrices[0][0], 1, 1, {first}));
  runtime.Step(1500);
  EXPECT_EQ(Stars(), 2);
  EXPECT_EQ(TopStars(), "2");
  EXPECT_EQ(PlayerDataController::LandDatas()->at(1), second);
  EXPECT_EQ(Coins(), left) << "coins are never taken from a build reply";
  EXPECT_EQ(LandOf(1).NowLevel, 1);
}

// A failed step gives back its own cost and star once, whatever came between: a step that
// succeeded after it keeps its price paid, and the view falls back to the server's lands.
TEST_F(OwnCityTest, AFailedBuildGivesBackItsCostAndStarExactlyOnce) {
  struct Case {
    const char* name;
    bool laterSuccessFirst;  // the later step's success arrives before the failure
  };
  for (const Case c : {Case{"failure first", false}, Case{"success first", true}}) {
    SCOPED_TRACE(c.name);
    PlayerDataController::SetCoinCount(100000);
    PlayerDataController::SetStarCount(3);
    if (city == nullptr) {
      Start({LandData(4, false, 5, 0)});
    } else {
      // A fresh city view for the second case.
      city->Initialize("0");
    }
    const size_t base = fake->Count();
    TapStep(0);
    TapStep(3);
    ASSERT_EQ(fake->Count(), base + 2);
    EXPECT_EQ(Stars(), 5);
    const int64_t serverCoins = 100000 - kPrices[3][0];
    const std::string success = PlayerReply(serverCoins, 4, 1, {LandData(3, false, 4, 1)});
    if (c.laterSuccessFirst) {
      fake->Reply(base + 1, 200, success);
      runtime.StepFrames(2);
      fake->Reply(base, 500, R"({"error":"no"})");
    } else {
      fake->Reply(base, 500, R"({"error":"no"})");
      runtime.StepFrames(2);
      fake->Reply(base + 1, 200, success);
    }
    runtime.Step(1500);
    ASSERT_TRUE(IsOpen(UIPageType::AlertPopup));
    game::AlertPopup* alert = Alert();
    EXPECT_EQ(alert->_explanationText->GetText(), "^text_check_internet");
    EXPECT_EQ(Coins(), 100000 - kPrices[0][0] - kPrices[3][0]) << "nothing back before the answer";
    alert->OnButtonPressed();
    alert->OnButtonPressed();
    runtime.Step(600);
    EXPECT_EQ(Coins(), serverCoins);
    EXPECT_EQ(Stars(), 4);
    EXPECT_EQ(TopStars(), "4");
    EXPECT_EQ(LandOf(0).NowLevel, 0) << "the failed step disappears";
    EXPECT_EQ(LandOf(3).NowLevel, 1);
    EXPECT_EQ(PlayerDataController::HousePriceList()->count(0), 1u);
    EXPECT_EQ(PlayerDataController::HousePriceList()->at(0), kPrices[0][0]);
    EXPECT_FALSE(IsOpen(UIPageType::AlertPopup));
    // Back to where the case started for the next one.
    PlayerDataController::SetLandDatas(
        std::make_shared<PlayerDataController::LandList>(PlayerDataController::LandList{
            LandData(0, false, 1, 0), LandData(1, false, 2, 0), LandData(2, false, 3, 0),
            LandData(3, false, 4, 0), LandData(4, false, 5, 0)}));
    for (int i = 0; i < 5; ++i)
      city->SetupLand(i, false, true);
  }
}

// Taps that arrive while a show still shows the old state: the land as it stands decides the
// step and its price, and a complete house takes no further step.
TEST_F(OwnCityTest, TapsDuringAShowPayTheLandsCurrentStep) {
  PlayerDataController::SetCoinCount(1000000);
  PlayerDataController::SetStarCount(10);
  Start({LandData(0, false, 1, 3), LandData(1, true, 2, 2)});
  EXPECT_EQ(buildList->Row(1)->ActionLabel()->GetText(), "^text_fix");

  // The completion of land 0: its row still offers the step to level 4 until 0.9 s.
  TapStep(0);
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(fake->Request(0).body, BuildBody(0, 3));
  const int64_t afterCompletion = 1000000 - kPrices[0][3];
  runtime.Step(300);
  TapRow(0);
  EXPECT_EQ(fake->Count(), 1u) << "no step beyond level 4";
  EXPECT_EQ(Coins(), afterCompletion);
  EXPECT_EQ(Stars(), 11);

  // A repair of land 1 from level 2, then its stale row (redrawn at 1.6 s) tapped mid-show.
  TapStep(1, true);
  ASSERT_EQ(fake->Count(), 2u);
  EXPECT_EQ(fake->Request(1).body, BuildBody(1, 2));
  EXPECT_EQ(Coins(), afterCompletion - kPrices[1][2] / 2);
  EXPECT_FALSE(top->GetGameObject().ActiveSelf()) << "the bars hide during a repair";
  runtime.Step(300);
  TapRow(1);
  ASSERT_EQ(fake->Count(), 3u);
  EXPECT_EQ(fake->Request(2).body, BuildBody(1, 3));
  EXPECT_EQ(Coins(), afterCompletion - kPrices[1][2] / 2 - kPrices[1][3] / 2);
  EXPECT_EQ(LandOf(1).NowLevel, 4);
  EXPECT_EQ(Stars(), 13);
  runtime.Step(2500);
  EXPECT_EQ(BuildActions(), std::vector<std::string>{"1 1 4"}) << "repairs send no build_action";
  EXPECT_TRUE(top->GetGameObject().ActiveSelf());
  EXPECT_EQ(buildList->Row(1)->ActionLabel()->GetText(), "^text_completed");
  EXPECT_FALSE(buildList->Row(1)->ActionButton->interactable);
  EXPECT_EQ(buildList->Row(0)->Price->GetText(), "-");
  EXPECT_EQ(PlayerDataController::HousePriceList()->count(0), 0u);
  EXPECT_EQ(PlayerDataController::HousePriceList()->count(1), 0u);
}

// Too few coins: only the dialog, nothing spent, nothing sent; a balance equal to the price
// is enough.
TEST_F(OwnCityTest, TooFewCoinsOpenTheDialogAndAnExactBalanceBuilds) {
  PlayerDataController::SetCoinCount(kPrices[3][0] - 1);
  PlayerDataController::SetStarCount(0);
  Start({});
  TapStep(3);
  runtime.Step(600);
  EXPECT_EQ(fake->Count(), 0u);
  EXPECT_EQ(Coins(), kPrices[3][0] - 1);
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(LandOf(3).NowLevel, 0);
  EXPECT_TRUE(IsOpen(UIPageType::OptionsPopup)) << "energy left: the dialog offers the slot";

  game::GameCore::UI()->GetUI(UIPageType::OptionsPopup)->CloseUI();
  runtime.Step(600);
  PlayerDataController::SetCoinCount(kPrices[3][0]);
  TapStep(3);
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(Coins(), 0);
}

// A new run draws the current city from the server's lands as the last run left them, and a
// past city shows every house complete with its stored house type.
TEST_F(OwnCityTest, ARestartShowsTheCityAsItWasLeftAndPastCitiesComplete) {
  PlayerDataController::SetCoinCount(0);
  Start({LandData(0, true, 1, 4), LandData(2, false, 3, 2), LandData(4, true, 5, 1)});
  EXPECT_TRUE(LandOf(0).IsFinished);
  EXPECT_EQ(LandOf(2).NowLevel, 2);
  EXPECT_TRUE(LandOf(2).BuildingImage->GetGameObject().ActiveSelf()) << "the scaffold of level 2";
  EXPECT_EQ(LandOf(2).BuildingImage->GetSprite()->name, "scaffold_2");
  EXPECT_EQ(LandOf(4).HouseImage->GetSprite()->name, "house_5_damaged");
  EXPECT_TRUE(LandOf(4).FixButton->GetGameObject().ActiveSelf());
  EXPECT_EQ(LandOf(4).InteractCost->GetText(), "60,000") << "half of the step from level 1";
  const auto prices = *PlayerDataController::HousePriceList();
  EXPECT_EQ(
      prices,
      (game::PlayerDataController::PriceMap{
          {1, kPrices[1][0]}, {2, kPrices[2][2]}, {3, kPrices[3][0]}, {4, kPrices[4][1] / 2}}));
  EXPECT_EQ(buildList->Row(0)->ActionLabel()->GetText(), "^text_completed");
  EXPECT_EQ(buildList->Row(2)->ActionLabel()->GetText(), "^text_upgrade");
  EXPECT_EQ(buildList->Row(3)->ActionLabel()->GetText(), "^text_build");
  EXPECT_EQ(buildList->Row(4)->ActionLabel()->GetText(), "^text_fix");
  EXPECT_FALSE(city->_buildHintObj->ActiveSelf()) << "nothing affordable";

  // The same view as a past city once the player has moved on: opening it leaves the
  // current city's price list alone.
  PlayerDataController::SetNowLevel(2);
  PlayerDataController::SetLandHouseType("0", "1", 2);
  game::MyCityController& past = *city;
  past.Initialize("0");
  EXPECT_EQ(*PlayerDataController::HousePriceList(), prices);
  EXPECT_EQ(LandOf(1).HouseImage->GetSprite()->name, "house_2");
  EXPECT_EQ(LandOf(3).HouseImage->GetSprite()->name, "house_4") << "the table's house type";
}

// The server's city level decides the announcement: the last city says every city is done.
TEST_F(OwnCityTest, TheLastCitysCompletionSaysEveryCityIsDone) {
  game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {4, 1}});  // one city
  PlayerDataController::SetCoinCount(kPrices[4][3]);
  Start({LandData(0, true, 1, 4), LandData(1, true, 2, 4), LandData(2, true, 3, 4),
         LandData(3, true, 4, 4), LandData(4, false, 5, 3)});
  TapStep(4);
  fake->Reply(0, 200, PlayerReply(0, 20, 2, {}));
  runtime.Step(2500);
  ASSERT_TRUE(input.Tap(kRatingOk)) << input.LastError();
  runtime.Step(600);
  ASSERT_TRUE(IsOpen(UIPageType::AlertPopup));
  EXPECT_EQ(Alert()->_explanationText->GetText(), "^text_completed_city");
  EXPECT_TRUE(PlayerDataController::IsFinishAllCity());
}

// Only the first city asks for a rating; a later city is congratulated at once.
TEST_F(OwnCityTest, ALaterCitysCompletionIsCongratulatedWithoutARatingPrompt) {
  PlayerDataController::SetNowLevel(2);
  PlayerDataController::SetCoinCount(10000000);
  Start({LandData(0, true, 1, 4), LandData(1, true, 2, 4), LandData(2, true, 3, 4),
         LandData(3, true, 4, 4), LandData(4, false, 5, 3)},
        "1");
  int finished = 0;
  city->FinishCity = [&finished] { ++finished; };
  TapStep(4);
  ASSERT_EQ(fake->Count(), 1u);
  fake->Reply(0, 200, PlayerReply(0, 20, 3, {}));
  runtime.Step(2500);
  EXPECT_FALSE(IsOpen(UIPageType::RateGivingPopup));
  ASSERT_TRUE(IsOpen(UIPageType::AlertPopup));
  EXPECT_EQ(Alert()->_explanationText->GetText(), "^text_finish_city");
  Alert()->OnButtonPressed();
  runtime.Step(600);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace owncity
