#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/city/City_table.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/StyledText.h"
#include "src/network/PlayerDataController.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/SlotPageFixture.h"

namespace slotpage {
namespace {

using screens::ExpectEveryLabelFits;
using screens::LanguageCase;

// The shipped catalogue comes first, so that the sprite loader draws the reels' pictures.
class SlotPageScreenshotTest : public screens::ShippedCatalogue,
                               public SlotPageFixture,
                               public ::testing::WithParamInterface<LanguageCase> {
 protected:
  SlotPageScreenshotTest() : SlotPageFixture(GetParam().language) {
    EXPECT_TRUE(ReadCatalogue(runtime));
  }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

// The page as a player sees it mid-game: a large balance, two shields, energy below the cap
// with the countdown running, the side of the page an event entrance would take; then the
// captions of auto mode.
TEST_P(SlotPageScreenshotTest, EveryLabelFitsItsBox) {
  ASSERT_TRUE(shots) << shots.Error();

  game::PlayerDataController::SetCoinCount(987654321098);
  game::PlayerDataController::SetShieldCount(2);
  game::PlayerDataController::SetEnergyCount(37);
  game::PlayerDataController::SetLastEnergyTime(ServerNowMs() - 52 * 1000);
  StartOnSlotPage();
  controller->CanBuildHouseCount = 12;
  page->UpdateBuildHint();
  page->_redDotObj->SetActive(true);
  runtime.Step(500);
  ExpectEveryLabelFits(page->GetGameObject(), "SlotPage");
  shots.Save("slot_page");

  ScriptedSpins spins(*slot, *button, 1500.0);
  ASSERT_TRUE(input.Press(kSpinButton));
  runtime.Step(1100);
  ASSERT_TRUE(button->IsAuto);
  ExpectEveryLabelFits(button->GetGameObject(), "SpinButton");
  shots.Save("slot_page_auto");
  ASSERT_TRUE(input.Tap(kSpinButton));
  input.Release();
}

// A spin's payout grows in under the reels and stays there whole: at full size, on the
// screen and inside its box, for the shortest and the longest amounts the label shows.
TEST_P(SlotPageScreenshotTest, ASpinsPayoutShowsWholeOnTheScreen) {
  ASSERT_TRUE(shots) << shots.Error();
  game::DataTableModule* tables = game::GameCore::DataTable();
  ASSERT_NE(tables, nullptr);
  tables->LoadDataTable<game::City_table>("city_table");
  ASSERT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
  game::PlayerDataController::SetNowLevel(1);
  game::PlayerDataController::SetEnergyCount(50'003);  // the three spins' stakes
  StartOnSlotPage();
  tutorial->InTutorial = true;  // the reels land on the asked result without a server

  struct Case {
    const char* condition;
    int32_t multiply;
    const char* shown;
    const char* picture;
  };
  const Case cases[] = {{"OneCoinBag", 1, "5,000", "slot_page_payout"},
                        {"Coin", 49'999, "1000M", "slot_page_payout_long"},
                        {"TwoCoin", 3, "18K", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    slot->MultiplySpin = c.multiply;
    slot->SetupSpecificSpin(c.condition);
    ASSERT_TRUE(input.Tap(kSpinButton)) << input.LastError();
    runtime.Step(4000);
    game::StyledText* payout = GetParam().code == game::LanguageCode::JP ? slot->_JPInfoText.Get()
                                                                         : slot->_ENInfoText.Get();
    ASSERT_NE(payout, nullptr);
    EXPECT_EQ(payout->GetText(), std::string(c.shown) + " ");
    ui::RectTransform& rect = ui::RectOf(payout->GetGameObject());
    EXPECT_FLOAT_EQ(rect.GetLocalScale().x, 1.0f) << "the payout has grown in";
    EXPECT_FLOAT_EQ(rect.GetLocalScale().y, 1.0f);
    const auto corners = rect.GetWorldCorners();
    EXPECT_GE(corners[0].x, 0.0f);
    EXPECT_LE(corners[2].x, 360.0f);
    EXPECT_GE(corners[0].y, 0.0f);
    EXPECT_LE(corners[2].y, 640.0f);
    ExpectEveryLabelFits(payout->GetGameObject(), "Machine/InfoText");
    if (c.picture != nullptr)
      shots.Save(c.picture);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SlotPageScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace slotpage
