#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/sdl/SdlRenderer.h"
#include "src/framework/Extension.h"
#include "tests/city/ShippedCityFixture.h"

namespace owncity {
namespace {

namespace fs = std::filesystem;

struct LanguageCase {
  engine::SystemLanguage language;
  game::LanguageCode code;
  const char* name;
};

// The first city and its build list drawn by the software renderer, with every label measured
// with the real fonts, in both languages.
class CityScreenshotTest : public ShippedCityFixture,
                           public ::testing::WithParamInterface<LanguageCase> {
 protected:
  CityScreenshotTest() : ShippedCityFixture(GetParam().language) {}
  ~CityScreenshotTest() override { uiSystem.SetRenderer(nullptr); }

  void SetUp() override {
    std::string error;
    renderer = render::SdlRenderer::Create({}, error);
    ASSERT_TRUE(renderer) << error;
    uiSystem.SetRenderer(renderer.get());
    uiSystem.SetTextMeasurer(renderer->CreateMeasurer());
    game::I18N::instance()->setLanguage(GetParam().code);
  }

  // Every shown label, drawn at the size its box resolves to, stays inside its box.
  void ExpectEveryLabelFits(engine::GameObject& object, const std::string& path) {
    if (!object.ActiveInHierarchy())
      return;
    if (auto* label = object.GetComponent<ui::TextLabel>()) {
      const ui::Vector2 box = ui::RectOf(object).GetSize();
      const float size = label->ResolvedFontSize(box);
      const ui::Vector2 drawn = label->Measure(size, label->GetWordWrap() ? box.x : 100000.0f);
      EXPECT_LE(drawn.x, box.x) << path << " \"" << label->GetText() << "\" at " << size;
      EXPECT_LE(drawn.y, box.y) << path << " \"" << label->GetText() << "\" at " << size;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
      engine::GameObject& child = object.GetChild(i);
      ExpectEveryLabelFits(child, path + "/" + child.GetName());
    }
  }

  void Save(const std::string& name) {
    const fs::path out = fs::path(QM_SCREENSHOT_DIR) / (name + "_" + GetParam().name + ".png");
    fs::create_directories(out.parent_path());
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(out.string(), error)) << error;
  }

  // Every land of the city at `level` as the server holds it.
  static void SetLands(int level) {
    auto lands = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i)
      lands->emplace_back(i, level == 4, i + 1, level);
    game::PlayerDataController::SetLandDatas(lands);
  }

  std::unique_ptr<render::SdlRenderer> renderer;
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

INSTANTIATE_TEST_SUITE_P(
    Languages, CityScreenshotTest,
    ::testing::Values(LanguageCase{engine::SystemLanguage::English, game::LanguageCode::EN, "en"},
                      LanguageCase{engine::SystemLanguage::Japanese, game::LanguageCode::JP, "jp"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace owncity
