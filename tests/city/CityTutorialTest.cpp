#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/EventModule.h"
#include "tests/city/ShippedCityFixture.h"

namespace owncity {
namespace {

using game::LandData;
using game::PlayerDataController;
using game::TutorialType;
using game::UIPageType;

class CityTutorialTest : public ShippedCityFixture {
 protected:
  void CountTutorialEvents() {
    game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                       game::EventModule::EventHandle::FromFunction(
                                           [this](const game::EventArgs&) { ++tutorialEvents; }),
                                       false);
  }
  static size_t BuildActionCount() {
    size_t count = 0;
    for (const auto& event : game::FirebaseManager::RecordedEvents())
      count += event.name == "build_action" ? 1 : 0;
    return count;
  }
  int tutorialEvents = 0;
};

struct PendingCase {
  const char* name;
  TutorialType progress;
  int32_t storedLand3Type;  // 0: no house type stored for land 3
  int32_t land3Level;
  int32_t stars;
};

class CityTutorialSetUpTest : public CityTutorialTest,
                              public ::testing::WithParamInterface<PendingCase> {};

// While a tutorial is pending the first city ignores the server's lands: every land gets its
// own house type, and a first house built before a restart (its type stored for land 3)
// stands at level 1 with its star. A completed tutorial leaves the server's lands alone.
TEST_P(CityTutorialSetUpTest, TheFirstCityStartsFromTheTutorialsLands) {
  const PendingCase& c = GetParam();
  PlayerDataController::SetTutorialProgress(static_cast<int32_t>(c.progress));
  if (c.storedLand3Type > 0)
    PlayerDataController::SetLandHouseType("0", "3", c.storedLand3Type);
  PlayerDataController::SetStarCount(0);
  PlayerDataController::SetCoinCount(15000);
  // Server lands that differ from the tutorial's: land 0 with house type 3.
  Start({LandData(0, false, 3, 0)});
  const bool pending = c.progress != TutorialType::Completed;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(LandOf(k).HouseType, pending || k != 0 ? k + 1 : 3);
    EXPECT_EQ(LandOf(k).NowLevel, k == 3 ? c.land3Level : 0);
  }
  EXPECT_EQ(Stars(), c.stars);
  EXPECT_EQ(TopStars(), std::to_string(c.stars));
  if (c.land3Level == 1) {
    EXPECT_EQ(SpriteName(LandOf(3).BuildingImage), "scaffold_1");
    EXPECT_EQ(buildList->Row(3)->ActionLabel()->GetText(), "Upgrade");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Progress, CityTutorialSetUpTest,
    ::testing::Values(PendingCase{"NothingDone", TutorialType::None, 0, 0, 0},
                      PendingCase{"NothingDoneWithAStoredHouse", TutorialType::None, 4, 1, 1},
                      PendingCase{"FirstHouseBuilt", TutorialType::CreateFirstBuilding, 4, 1, 1},
                      PendingCase{"SlotPartDone", TutorialType::SlotMachine, 4, 1, 1},
                      PendingCase{"Completed", TutorialType::Completed, 4, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In the tutorial the first house is built on the device only: the step is paid and shown,
// reported and stored, and no build request leaves. Opening the build list tells the
// tutorial, which it does not outside the tutorial.
TEST_F(CityTutorialTest, TheTutorialsBuildSendsNothingAndTheBuildListReportsItsOpening) {
  for (const bool inTutorial : {false, true}) {
    SCOPED_TRACE(inTutorial);
    PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(inTutorial ? TutorialType::None : TutorialType::Completed));
    PlayerDataController::SetCoinCount(kPrices[3][0]);
    PlayerDataController::SetStarCount(0);
    if (city == nullptr) {
      Start({});
      CountTutorialEvents();
    } else {
      ReplaceCity();
    }
    tutorial->InTutorial = inTutorial;
    tutorialEvents = 0;
    const size_t requests = fake->Count();

    ASSERT_TRUE(input.Tap(CityRoot() + "/BuildListButton")) << input.LastError();
    runtime.Step(400);
    ASSERT_TRUE(IsOpen(UIPageType::BuildListPopup));
    EXPECT_EQ(tutorialEvents, inTutorial ? 1 : 0);
    ASSERT_TRUE(input.Tap(RowPath(3) + "/Action")) << input.LastError();
    runtime.Step(2500);
    EXPECT_FALSE(IsOpen(UIPageType::BuildListPopup));
    EXPECT_EQ(LandOf(3).NowLevel, 1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Stars(), 1);
    EXPECT_EQ(PlayerDataController::GetLandHouseType("0", "3"), 4);
    EXPECT_EQ(BuildActionCount(), inTutorial ? 2u : 1u) << "reported in both";
    EXPECT_EQ(fake->Count(), requests + (inTutorial ? 0u : 1u));
    if (!inTutorial) {
      fake->Reply(requests, 200, PlayerReply(0, 1, 1, {LandData(3, false, 4, 1)}));
      runtime.Step(600);
      PlayerDataController::ClearLandHouseTypes();
      PlayerDataController::SetLandDatas(std::make_shared<PlayerDataController::LandList>());
    }
  }
}

}  // namespace
}  // namespace owncity
