#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(Languages, SlotPageScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace slotpage
