#pragma once

// What the screenshot tests share: the two languages they draw in, the software renderer they
// draw with, the check that every shown label fits its box, and where the pictures go.
// Include only from targets that define QM_SCREENSHOT_DIR.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/LanguageCode.h"

namespace screens {

struct LanguageCase {
  engine::SystemLanguage language;
  game::LanguageCode code;
  const char* name;
};

// For INSTANTIATE_TEST_SUITE_P(Languages, Suite, BothLanguages(), LanguageCaseName).
inline auto BothLanguages() {
  return ::testing::Values(
      LanguageCase{engine::SystemLanguage::English, game::LanguageCode::EN, "en"},
      LanguageCase{engine::SystemLanguage::Japanese, game::LanguageCode::JP, "jp"});
}
inline std::string LanguageCaseName(const ::testing::TestParamInfo<LanguageCase>& info) {
  return info.param.name;
}

// The software renderer, drawing and measuring text for `ui`; null with `error` set when it
// cannot start. The caller detaches it (SetRenderer(nullptr)) before it goes.
inline std::unique_ptr<render::SdlRenderer> AttachRenderer(ui::UiSystem& ui, std::string& error) {
  auto renderer = render::SdlRenderer::Create({}, error);
  if (renderer) {
    ui.SetRenderer(renderer.get());
    ui.SetTextMeasurer(renderer->CreateMeasurer());
  }
  return renderer;
}

struct LabelFitRules {
  // Leeway for sub-pixel rounding of the measured size.
  float slack = 0.0f;
  bool skipEmpty = false;
};

// The label, drawn at the size its box resolves to, stays inside its box.
inline void ExpectLabelFits(ui::TextLabel& label, const std::string& path,
                            LabelFitRules rules = {}) {
  const ui::Vector2 box = ui::RectOf(label.GetGameObject()).GetSize();
  const float size = label.ResolvedFontSize(box);
  const ui::Vector2 drawn = label.Measure(size, label.GetWordWrap() ? box.x : 100000.0f);
  EXPECT_LE(drawn.x, box.x + rules.slack) << path << " \"" << label.GetText() << "\" at " << size;
  EXPECT_LE(drawn.y, box.y + rules.slack) << path << " \"" << label.GetText() << "\" at " << size;
}

// Every shown label under `object` fits its box; failures name the label's path from `path`.
// Returns how many labels were checked.
inline int ExpectEveryLabelFits(engine::GameObject& object, const std::string& path,
                                LabelFitRules rules = {}) {
  if (!object.ActiveInHierarchy())
    return 0;
  int checked = 0;
  if (auto* label = object.GetComponent<ui::TextLabel>();
      label && !(rules.skipEmpty && label->GetText().empty())) {
    ExpectLabelFits(*label, path, rules);
    ++checked;
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    engine::GameObject& child = object.GetChild(i);
    checked += ExpectEveryLabelFits(child, path + "/" + child.GetName(), rules);
  }
  return checked;
}

// Writes what `renderer` last drew to QM_SCREENSHOT_DIR/`stem`.png.
inline void SaveScreenshot(render::SdlRenderer& renderer, const std::string& stem) {
  const std::filesystem::path out = std::filesystem::path(QM_SCREENSHOT_DIR) / (stem + ".png");
  std::filesystem::create_directories(out.parent_path());
  std::string error;
  ASSERT_TRUE(renderer.SaveScreenshot(out.string(), error)) << error;
}

}  // namespace screens
