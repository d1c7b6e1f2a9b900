#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/framework/Extension.h"
#include "tests/city/ShippedCityFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace owncity {
namespace {

using screens::ExpectEveryLabelFits;
using screens::LanguageCase;

// The first city and its build list drawn by the software renderer, with every label measured
// with the real fonts, in both languages.
class CityScreenshotTest : public ShippedCityFixture,
                           public ::testing::WithParamInterface<LanguageCase> {
 protected:
  CityScreenshotTest() : ShippedCityFixture(GetParam().language) {}

  void SetUp() override { ASSERT_TRUE(shots) << shots.Error(); }

  void Save(const std::string& name) { shots.Save(name); }

  // Every land of the city at `level` as the server holds it.
  static void SetLands(int level) {
    auto lands = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i)
      lands->emplace_back(i, level == 4, i + 1, level);
    game::PlayerDataController::SetLandDatas(lands);
  }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

// The city at each level, its land buttons open where a step is left, with the largest
// balance and every step affordable; then the build list with a row in every state.
TEST_P(CityScreenshotTest, TheFirstCityAtEveryLevelAndItsBuildList) {
  game::PlayerDataController::SetCoinCount(987654321098);
  game::PlayerDataController::SetStarCount(20);
  Start({});
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    SetLands(level);
    ReplaceCity();
    if (level < 4)
      city->SelectLand(-1, true);
    runtime.Step(300);
    ExpectEveryLabelFits(city->GetGameObject(), "City");
    Save("city_level_" + std::to_string(level));
    city->CloseLandButton();
  }

  auto lands = std::make_shared<game::PlayerDataController::LandList>();
  lands->emplace_back(0, true, 1, 4);   // complete
  lands->emplace_back(1, true, 2, 2);   // damaged
  lands->emplace_back(2, false, 3, 1);  // under construction
  lands->emplace_back(3, false, 4, 0);  // empty
  lands->emplace_back(4, false, 5, 3);
  game::PlayerDataController::SetLandDatas(lands);
  ReplaceCity();
  runtime.Step(300);
  Save("city_damaged");
  city->EnableBuildListPopup();
  runtime.Step(600);
  ASSERT_TRUE(IsOpen(game::UIPageType::BuildListPopup));
  ExpectEveryLabelFits(buildList->GetGameObject(), "BuildListPopup");
  Save("build_list");
  // Every caption a row can take, in the row's own box.
  auto* label = buildList->Row(0)->ActionLabel();
  for (const char* key : {"^text_build", "^text_upgrade", "^text_fix", "^text_completed"}) {
    game::Extension::SetKey(label, key);
    ExpectEveryLabelFits(label->GetGameObject(), key);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CityScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace owncity
