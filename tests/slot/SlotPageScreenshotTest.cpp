#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/sdl/SdlRenderer.h"
#include "tests/slot/SlotPageFixture.h"

namespace slotpage {
namespace {

namespace fs = std::filesystem;

struct LanguageCase {
  engine::SystemLanguage language;
  game::LanguageCode code;
  const char* name;
};

class SlotPageScreenshotTest : public SlotPageFixture,
                               public ::testing::WithParamInterface<LanguageCase> {
 protected:
  SlotPageScreenshotTest() : SlotPageFixture(GetParam().language) {}

  ~SlotPageScreenshotTest() override { uiSystem.SetRenderer(nullptr); }

  // Every label of the page, drawn at the size its box resolves to, stays inside its box.
  void ExpectEveryLabelFits(engine::GameObject& object, const std::string& path) {
    if (!object.ActiveInHierarchy())
      return;
    if (auto* label = object.GetComponent<ui::TextLabel>())
      ExpectFits(*label, path);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
      engine::GameObject& child = object.GetChild(i);
      ExpectEveryLabelFits(child, path + "/" + child.GetName());
    }
  }
  static void ExpectFits(ui::TextLabel& label, const std::string& path) {
    const ui::Vector2 box = ui::RectOf(label.GetGameObject()).GetSize();
    const float size = label.ResolvedFontSize(box);
    const ui::Vector2 drawn = label.Measure(size, label.GetWordWrap() ? box.x : 100000.0f);
    EXPECT_LE(drawn.x, box.x) << path << " \"" << label.GetText() << "\" at " << size;
    EXPECT_LE(drawn.y, box.y) << path << " \"" << label.GetText() << "\" at " << size;
  }

  void Save(const std::string& name) {
    const fs::path out = fs::path(QM_SCREENSHOT_DIR) / (name + ".png");
    fs::create_directories(out.parent_path());
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(out.string(), error)) << error;
  }

  std::unique_ptr<render::SdlRenderer> renderer;
};

// The page as a player sees it mid-game: a large balance, two shields, energy below the cap
// with the countdown running, the side of the page an event entrance would take; then the
// captions of auto mode.
TEST_P(SlotPageScreenshotTest, EveryLabelFitsItsBox) {
  std::string error;
  renderer = render::SdlRenderer::Create({}, error);
  ASSERT_TRUE(renderer) << error;
  uiSystem.SetRenderer(renderer.get());
  uiSystem.SetTextMeasurer(renderer->CreateMeasurer());
  game::I18N::instance()->setLanguage(GetParam().code);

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
  Save(std::string("slot_page_") + GetParam().name);

  ScriptedSpins spins(*slot, *button, 1500.0);
  ASSERT_TRUE(input.Press(kSpinButton));
  runtime.Step(1100);
  ASSERT_TRUE(button->IsAuto);
  ExpectEveryLabelFits(button->GetGameObject(), "SpinButton");
  Save(std::string("slot_page_auto_") + GetParam().name);
  ASSERT_TRUE(input.Tap(kSpinButton));
  input.Release();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SlotPageScreenshotTest,
    ::testing::Values(LanguageCase{engine::SystemLanguage::English, game::LanguageCode::EN, "en"},
                      LanguageCase{engine::SystemLanguage::Japanese, game::LanguageCode::JP, "jp"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace slotpage
