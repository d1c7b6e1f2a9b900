#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/framework/I18N.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/social/RouletteFixture.h"

namespace roulette {
namespace {

using screens::LanguageCase;

// The leaderboard and the wheel drawn by the software renderer with the game's fonts and
// sprites, in each language; every shown label, drawn at the size its box resolves to, stays
// inside its box.
class RouletteScreenshotTest : public RouletteFixture,
                               public ::testing::WithParamInterface<LanguageCase> {
 protected:
  RouletteScreenshotTest() { game::PlayerDataController::SetSavedProfile("pop_portrait_05"); }

  // Blank labels are skipped, and half a pixel is allowed for rounding.
  static void ExpectEveryLabelFits(engine::GameObject& object, const std::string& path) {
    screens::ExpectEveryLabelFits(object, path, {.slack = 0.5f, .skipEmpty = true});
  }
  void Save(const std::string& name) { shots.Save(name); }

  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
};

TEST_P(RouletteScreenshotTest, TheLeaderboardTheRulesAndTheWheelFitTheirLabels) {
  ASSERT_TRUE(shots) << shots.Error();
  StartMainScreen();
  LoadEvent(3 * 86400 + 5025, 4 * 86400, 7 * 86400);
  entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
  LoadWheels(Json::array({Wheel(1, "")}));
  ServeBoard({{"Sakura Tanaka", 48210},
              {"Oliver Brightwater", 31990},
              {"Mina", 20450},
              {"Jonas Eriksson-Lind", 9870},
              {"Me", 7200},
              {"Priya", 3300},
              {"Kenji", 1200}},
             5, 7200);
  OpenBoard();
  Run(1500);  // sprites and portraits arrive, the countdown is written
  ExpectEveryLabelFits(Board()->GetGameObject(), "RouletteLeaderboardUI");
  Save("roulette_leaderboard");

  ASSERT_TRUE(input.Tap(Board()->m_infoBtn->GetGameObject())) << input.LastError();
  Run(1500);
  auto* info = PageOf<game::RouletteInfoUI>(game::UIPageType::RouletteInfoUI);
  ASSERT_NE(info, nullptr);
  ExpectEveryLabelFits(info->GetGameObject(), "RouletteInfoUI");
  Save("roulette_rules");
  game::GameCore::UI()->CloseTopUI();
  Run(600);

  OpenWheel();
  Run(1500);
  ExpectEveryLabelFits(WheelPage()->GetGameObject(), "RouletteUI");
  Save("roulette_wheel");

  server.OnJson(kSpin1, SpinReply(6, 70000, 71000));
  ASSERT_TRUE(input.Tap(WheelPage()->_freeSpinBtn->GetGameObject())) << input.LastError();
  ASSERT_TRUE(RunUntil([&] { return WheelPage()->_resultPopup->ActiveSelf(); }, 8000));
  Run(300);
  ExpectEveryLabelFits(WheelPage()->GetGameObject(), "RouletteUI");
  Save("roulette_result");
}

// The claim window: the claim button under the own row.
TEST_P(RouletteScreenshotTest, TheClaimWindowsLeaderboardFitsItsLabels) {
  ASSERT_TRUE(shots) << shots.Error();
  StartMainScreen();
  LoadEvent(-3600, -60, 2 * 86400);
  entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
  ServeBoard({{"Sakura Tanaka", 48210}, {"Me", 31990}, {"Mina", 20450}}, 2, 31990);
  OpenBoard();
  Run(1500);
  ExpectEveryLabelFits(Board()->GetGameObject(), "RouletteLeaderboardUI");
  Save("roulette_leaderboard_claim");
}

INSTANTIATE_TEST_SUITE_P(Languages, RouletteScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace roulette
