#pragma once

// What the screenshot tests share: the two languages they draw in, the software renderer they
// draw with, the check that every shown label fits its box, and where the pictures go.
// Include only from targets made with qm_screenshot_test (QM_SCREENSHOT_DIR and the pictures).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/I18N.h"
#include "src/framework/LanguageCode.h"
#include "tests/screens/ShippedContent.h"

namespace screens {

struct LanguageCase {
  engine::SystemLanguage language;
  game::LanguageCode code;
  const char* name;
};

inline constexpr LanguageCase kEnglish{engine::SystemLanguage::English, game::LanguageCode::EN,
                                       "en"};
inline constexpr LanguageCase kJapanese{engine::SystemLanguage::Japanese, game::LanguageCode::JP,
                                        "jp"};

// For INSTANTIATE_TEST_SUITE_P(Languages, Suite, BothLanguages(), LanguageCaseName).
inline auto BothLanguages() {
  return ::testing::Values(kEnglish, kJapanese);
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

// Two controls that may share screen space on purpose: `a` and `b` are path suffixes below the
// checked object ("*" is any control), with the reason they are stacked.
struct AllowedOverlap {
  std::string a;
  std::string b;
  std::string reason;
};

namespace detail {

struct ScreenBox {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return right - left < 0.5f || top - bottom < 0.5f; }
  ScreenBox Clip(const ScreenBox& other) const {
    return {std::max(left, other.left), std::max(bottom, other.bottom),
            std::min(right, other.right), std::min(top, other.top)};
  }
};

inline ScreenBox BoxOf(const engine::GameObject& object) {
  const auto corners = ui::RectOf(const_cast<engine::GameObject&>(object)).GetWorldCorners();
  ScreenBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const ui::Vector2& corner : corners) {
    box.left = std::min(box.left, corner.x);
    box.right = std::max(box.right, corner.x);
    box.bottom = std::min(box.bottom, corner.y);
    box.top = std::max(box.top, corner.y);
  }
  return box;
}

struct ReachableControl {
  std::string path;
  const engine::GameObject* object;
  ScreenBox box;  // already clipped by the masks and scroll views above it
};

inline void CollectControls(const engine::GameObject& object, const std::string& path,
                            ScreenBox clip, std::vector<ReachableControl>& out) {
  if (!object.ActiveInHierarchy())
    return;
  if (auto* group = object.GetComponent<ui::CanvasGroup>(); group && !group->GetBlocksRaycasts())
    return;  // nothing below it takes a touch
  if (object.GetComponent<ui::Mask>() != nullptr || object.GetComponent<ui::ScrollRect>())
    clip = clip.Clip(BoxOf(object));
  if (auto* control = object.GetComponent<ui::Selectable>(); control && control->IsInteractable()) {
    const ScreenBox box = BoxOf(object).Clip(clip);
    if (!box.Empty())
      out.push_back({path, &object, box});
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    const engine::GameObject& child = object.GetChild(i);
    CollectControls(child, path + "/" + child.GetName(), clip, out);
  }
}

inline bool EndsWith(const std::string& path, const std::string& suffix) {
  return suffix == "*" || (path.size() >= suffix.size() &&
                           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
}

inline bool IsAncestor(const engine::GameObject* maybe, const engine::GameObject* of) {
  for (const engine::GameObject* up = of->GetParent(); up != nullptr; up = up->GetParent()) {
    if (up == maybe)
      return true;
  }
  return false;
}

}  // namespace detail

// No two interactive controls under `object` that a touch can reach overlap, save the pairs in
// `allowed`; a control nested in another (a button on a scrolling row) is part of it. Controls
// clip to the masks and scroll views above them. Returns how many controls were reachable.
inline int ExpectNoOverlappingControls(const engine::GameObject& object, const std::string& path,
                                       const std::vector<AllowedOverlap>& allowed = {}) {
  std::vector<detail::ReachableControl> controls;
  constexpr float kHuge = 1e9f;
  detail::CollectControls(object, path, {-kHuge, -kHuge, kHuge, kHuge}, controls);
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const auto& a = controls[i];
      const auto& b = controls[j];
      if (a.box.Clip(b.box).Empty() || detail::IsAncestor(a.object, b.object) ||
          detail::IsAncestor(b.object, a.object))
        continue;
      const bool excused = std::any_of(allowed.begin(), allowed.end(), [&](const auto& pair) {
        return (detail::EndsWith(a.path, pair.a) && detail::EndsWith(b.path, pair.b)) ||
               (detail::EndsWith(a.path, pair.b) && detail::EndsWith(b.path, pair.a));
      });
      EXPECT_TRUE(excused) << a.path << " overlaps " << b.path;
    }
  }
  return static_cast<int>(controls.size());
}

namespace detail {

// Where the label's text is drawn inside its box: its measured size, placed by its alignment.
inline ScreenBox TextBoxOf(const ui::TextLabel& label) {
  const ScreenBox box = BoxOf(label.GetGameObject());
  const ui::Vector2 size =
      ui::RectOf(const_cast<engine::GameObject&>(label.GetGameObject())).GetSize();
  const float font = label.ResolvedFontSize(size);
  const ui::Vector2 drawn = label.Measure(font, label.GetWordWrap() ? size.x : 100000.0f);
  const float width = std::min(drawn.x, box.right - box.left);
  const float height = std::min(drawn.y, box.top - box.bottom);
  const int align = static_cast<int>(label.GetAlignment());
  const float spareX = (box.right - box.left) - width, spareY = (box.top - box.bottom) - height;
  const float left = box.left + spareX * 0.5f * static_cast<float>(align % 3);
  const float top = box.top - spareY * 0.5f * static_cast<float>(align / 3);
  return {left, top - height, left + width, top};
}

inline void CollectTexts(const engine::GameObject& object, const std::string& path, ScreenBox clip,
                         std::vector<ReachableControl>& out) {
  if (!object.ActiveInHierarchy())
    return;
  if (object.GetComponent<ui::Mask>() != nullptr || object.GetComponent<ui::ScrollRect>())
    clip = clip.Clip(BoxOf(object));
  if (auto* label = object.GetComponent<ui::TextLabel>();
      label && label->IsEnabled() && !label->GetText().empty()) {
    const ScreenBox box = TextBoxOf(*label).Clip(clip);
    if (!box.Empty())
      out.push_back({path, &object, box});
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    const engine::GameObject& child = object.GetChild(i);
    CollectTexts(child, path + "/" + child.GetName(), clip, out);
  }
}

}  // namespace detail

// No shown text under `object` is drawn over a control a touch can reach that it is not part
// of (a name running under a button beside it), save the pairs in `allowed` (label path suffix,
// control path suffix). Text and controls clip to the masks and scroll views above them.
// Returns how many texts were checked.
inline int ExpectTextsClearOfControls(const engine::GameObject& object, const std::string& path,
                                      const std::vector<AllowedOverlap>& allowed = {}) {
  constexpr float kHuge = 1e9f;
  std::vector<detail::ReachableControl> texts, controls;
  detail::CollectTexts(object, path, {-kHuge, -kHuge, kHuge, kHuge}, texts);
  detail::CollectControls(object, path, {-kHuge, -kHuge, kHuge, kHuge}, controls);
  for (const auto& text : texts) {
    for (const auto& control : controls) {
      if (text.box.Clip(control.box).Empty() || text.object == control.object ||
          detail::IsAncestor(control.object, text.object))
        continue;
      const bool excused = std::any_of(allowed.begin(), allowed.end(), [&](const auto& pair) {
        return detail::EndsWith(text.path, pair.a) && detail::EndsWith(control.path, pair.b);
      });
      EXPECT_TRUE(excused) << text.path << " is drawn over " << control.path;
    }
  }
  return static_cast<int>(texts.size());
}

// No two shown texts under `object` are drawn over each other (a long name running into the
// date beside it), save the pairs in `allowed`. Returns how many texts were checked.
inline int ExpectTextsApart(const engine::GameObject& object, const std::string& path,
                            const std::vector<AllowedOverlap>& allowed = {}) {
  constexpr float kHuge = 1e9f;
  std::vector<detail::ReachableControl> texts;
  detail::CollectTexts(object, path, {-kHuge, -kHuge, kHuge, kHuge}, texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const auto& a = texts[i];
      const auto& b = texts[j];
      if (a.box.Clip(b.box).Empty())
        continue;
      const bool excused = std::any_of(allowed.begin(), allowed.end(), [&](const auto& pair) {
        return (detail::EndsWith(a.path, pair.a) && detail::EndsWith(b.path, pair.b)) ||
               (detail::EndsWith(a.path, pair.b) && detail::EndsWith(b.path, pair.a));
      });
      EXPECT_TRUE(excused) << a.path << " \"" << a.object->GetComponent<ui::TextLabel>()->GetText()
                           << "\" is drawn over " << b.path;
    }
  }
  return static_cast<int>(texts.size());
}

// Writes what `renderer` last drew to QM_SCREENSHOT_DIR/`stem`.png.
inline void SaveScreenshot(render::SdlRenderer& renderer, const std::string& stem) {
  const std::filesystem::path out = std::filesystem::path(QM_SCREENSHOT_DIR) / (stem + ".png");
  std::filesystem::create_directories(out.parent_path());
  std::string error;
  ASSERT_TRUE(renderer.SaveScreenshot(out.string(), error)) << error;
}

// A test's pictures of one scene: the software renderer measuring the text of `ui` with the
// game's fonts, the shipped language table (loaded when "Init" stands and has no table yet) in
// the language asked for, and each picture named after it. Hold it as a member declared after
// the UI system: it detaches the renderer when it goes.
class ScreenshotSession {
 public:
  enum class Drawing {
    EveryFrame,
    // Only the frames of Save draw: a software frame per step would slow the waits of tests
    // that pace a real server.
    OnlyWhenSaving,
  };

  ScreenshotSession(engine::TestRuntime& runtime, ui::UiSystem& ui, const LanguageCase& language,
                    Drawing drawing = Drawing::EveryFrame)
      : m_runtime(runtime), m_ui(ui), m_drawing(drawing) {
    m_renderer = render::SdlRenderer::Create({}, m_error);
    EXPECT_TRUE(m_renderer) << m_error;
    if (!m_renderer)
      return;
    m_ui.SetTextMeasurer(m_renderer->CreateMeasurer());
    if (m_drawing == Drawing::EveryFrame)
      m_ui.SetRenderer(m_renderer.get());
    else
      m_ui.SetScreenSizeOverride(m_renderer->ViewportSize());  // what the renderer would give
    runtime.GetDevice().language = language.language;
    m_language = language;
    if (game::I18N::instance() == nullptr) {
      engine::Scene* init = runtime.GetEngine().Scenes().GetSceneByName("Init");
      if (init == nullptr)
        return;  // a fixture that builds its scenes later sets the language itself
      AddShippedLanguages(*init);
      runtime.StepFrames(1);
    }
    SetLanguage(language);
  }
  ~ScreenshotSession() {
    if (m_renderer)
      m_ui.SetRenderer(nullptr);
  }
  ScreenshotSession(const ScreenshotSession&) = delete;
  ScreenshotSession& operator=(const ScreenshotSession&) = delete;

  // False, with Error() saying why, when the renderer could not start.
  explicit operator bool() const { return m_renderer != nullptr; }
  const std::string& Error() const { return m_error; }
  render::SdlRenderer& Renderer() { return *m_renderer; }
  const LanguageCase& Language() const { return m_language; }

  // The language table and the names of the pictures from now on.
  void SetLanguage(const LanguageCase& language) {
    m_language = language;
    EXPECT_NE(game::I18N::instance(), nullptr) << "no language table to switch";
    if (game::I18N::instance() != nullptr)
      game::I18N::instance()->setLanguage(language.code);
  }

  // `each` once in English and once in Japanese, the table switched for it, then English again.
  void InEachLanguage(const std::function<void()>& each) {
    for (const LanguageCase& language : {kEnglish, kJapanese}) {
      SetLanguage(language);
      each();
    }
    SetLanguage(kEnglish);
  }

  // Writes the last frame to QM_SCREENSHOT_DIR/`name`_{en|jp}.png (drawing two frames first
  // when frames are drawn only for the pictures).
  void Save(const std::string& name) {
    ASSERT_TRUE(m_renderer) << m_error;
    if (m_drawing == Drawing::OnlyWhenSaving) {
      m_ui.SetRenderer(m_renderer.get());
      m_runtime.StepFrames(2);
      m_ui.SetRenderer(nullptr);
    }
    SaveScreenshot(*m_renderer, name + "_" + m_language.name);
  }

  // After a frame for the layout to follow the language, every shown label under `page` fits
  // its box (blank ones skipped, half a pixel allowed for rounding); `atLeast` were measured.
  void ExpectLabelsFit(engine::GameObject& page, int atLeast = 1) {
    ASSERT_TRUE(m_renderer) << "no renderer to measure with: " << m_error;
    SCOPED_TRACE(m_language.name);
    m_runtime.StepFrames(1);
    const int measured =
        ExpectEveryLabelFits(page, page.GetName(), {.slack = 0.5f, .skipEmpty = true});
    EXPECT_GE(measured, atLeast) << "the page's labels were not measured";
  }

 private:
  engine::TestRuntime& m_runtime;
  ui::UiSystem& m_ui;
  Drawing m_drawing;
  std::unique_ptr<render::SdlRenderer> m_renderer;
  std::string m_error;
  LanguageCase m_language{};
};

}  // namespace screens
