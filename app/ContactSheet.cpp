/*
 * Draws the page templates side by side into one PNG, using an engine, catalogue and renderer that
 * live for one call. Render sets up the language and a sprite binding, then builds the templates
 * once to learn which are pages. Their number fixes the size of the sheet, so the renderer can be
 * made only after that. SheetBuilder then lays out the cells, a second's worth of frames lets
 * animations and sprite loads finish, and the picture is saved. The sprite binding is shared state
 * outside this call and is put back on every way out.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/AppOptions.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TemplateLibrary.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIPageBase.h"

namespace app {

namespace {

// Frames are stepped by this fixed time and not by the clock: 60 of them advance the engine by
// 1000 ms however long they take to draw.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSettleFrames = 60;  // opening animations play through within a second

// A file that cannot be opened gives an empty string and no error.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A rectangle anchored to the sheet's top-left corner.
engine::GameObject& Place(engine::GameObject& parent, const std::string& name, float x, float y,
                          float width, float height) {
  // Callers measure y downwards from the top edge, while the UI's y axis points up, hence the
  // minus sign in the position. With the pivot also at the top left, x and y name the object's own
  // top-left corner.
  engine::GameObject& object = ui::CreateUiObject(parent, name);
  ui::RectTransform& rect = ui::RectOf(object);
  rect.SetAnchorMin({0, 1});
  rect.SetAnchorMax({0, 1});
  rect.SetPivot({0, 1});
  rect.SetAnchoredPosition({x, -y});
  rect.SetSizeDelta({width, height});
  return object;
}

// Computes the grid from the number of names and fills it. The size functions are static because
// the renderer needs the sheet's size before a builder exists. They and Cell must use the same
// column count and spacing, or cells would fall outside the picture.
class SheetBuilder {
 public:
  // The names are kept by reference, so the vector must outlive the builder.
  SheetBuilder(engine::Scene& scene, const std::vector<std::string>& names)
      : m_scene(scene), m_names(names) {}

  // Fewer pages than kColumns make a narrower sheet: 3 names give 3 columns, 10 give 4. The lower
  // bound of 1 keeps the divisions by this number valid for a count of 0.
  static int Columns(size_t count) {
    return std::max(1, std::min<int>(ContactSheet::kColumns, static_cast<int>(count)));
  }
  static int Rows(size_t count) {
    // Division rounded up: 10 names in 4 columns give (10 + 3) / 4 = 3 rows, the last one partly
    // filled.
    return std::max(1, (static_cast<int>(count) + Columns(count) - 1) / Columns(count));
  }
  // One margin on the left and one after each column: 4 columns give 16 + 4 * (360 + 16) = 1520.
  static int Width(size_t count) {
    return ContactSheet::kMargin +
           Columns(count) * (ContactSheet::kCellWidth + ContactSheet::kMargin);
  }
  // A row is caption, cell and margin, 32 + 640 + 16 = 688, so 3 rows give 16 + 3 * 688 = 2080.
  static int Height(size_t count) {
    return ContactSheet::kMargin +
           Rows(count) *
               (ContactSheet::kCaption + ContactSheet::kCellHeight + ContactSheet::kMargin);
  }

  void Build(const ui::TemplateLibrary& library) {
    engine::GameObject& root = m_scene.CreateGameObject("ContactSheet");
    ui::RectOf(root);
    auto& canvas = root.AddComponent<ui::Canvas>();
    const float width = static_cast<float>(Width(m_names.size()));
    const float height = static_cast<float>(Height(m_names.size()));
    canvas.SetReferenceResolution({width, height});  // one sheet pixel per canvas unit
    for (size_t i = 0; i < m_names.size(); ++i)
      Cell(root, library, m_names[i], static_cast<int>(i));
  }

 private:
  void Cell(engine::GameObject& root, const ui::TemplateLibrary& library, const std::string& name,
            int index) {
    // Cells fill row by row. Among 10 names, index 5 falls in column 1 of row 1, at x = 16 + 376 =
    // 392 and y = 16 + 688 = 704, with its picture 32 lower, under the caption.
    const int column = index % Columns(m_names.size());
    const int row = index / Columns(m_names.size());
    const float x = static_cast<float>(ContactSheet::kMargin +
                                       column * (ContactSheet::kCellWidth + ContactSheet::kMargin));
    const float y = static_cast<float>(
        ContactSheet::kMargin +
        row * (ContactSheet::kCaption + ContactSheet::kCellHeight + ContactSheet::kMargin));
    engine::GameObject& caption =
        Place(root, name + " caption", x, y, ContactSheet::kCellWidth, ContactSheet::kCaption);
    auto& label = caption.AddComponent<ui::TextLabel>();
    label.SetText(name);
    label.SetFontSize(18);
    label.SetAlignment(ui::TextAlignment::Left);
    engine::GameObject& cell = Place(root, name, x, y + ContactSheet::kCaption,
                                     ContactSheet::kCellWidth, ContactSheet::kCellHeight);
    cell.AddComponent<ui::Image>().SetColor({0.30f, 0.33f, 0.40f, 1.0f});
    cell.AddComponent<ui::Mask>();
    engine::GameObject& page = engine::Instantiate(*library.GetPrefab(name), cell);
    page.SetActive(true);  // a page hides itself when made; its default state is shown
  }

  engine::Scene& m_scene;
  const std::vector<std::string>& m_names;
};

// The page templates: those whose root carries a page. Parts are left out.
std::vector<std::string> PageNames(const ui::TemplateLibrary& library, engine::Scene& scene) {
  // The page component is looked for on a built instance, so each template is instantiated once
  // under a probe object that is then destroyed with all of them. The library's order is kept and
  // becomes the order of the sheet.
  std::vector<std::string> names;
  engine::GameObject& probe = scene.CreateGameObject("Probe");
  ui::RectOf(probe);
  for (const std::string& name : library.Names()) {
    engine::GameObject& instance = engine::Instantiate(*library.GetPrefab(name), probe);
    if (instance.GetComponent<game::UIPageBase>() != nullptr)
      names.push_back(name);
  }
  engine::Destroy(&probe);
  return names;
}

void UseLanguage(engine::Scene& scene, const AppOptions& options,
                 const std::filesystem::path& content) {
  auto& service = scene.CreateGameObject("I18N").AddComponent<game::I18N>();
  service.init(ReadText(content / "lang" / "LangFile"));
  // An empty language means --lang was not given; Parse lets nothing but EN or JP through
  // otherwise.
  service.setLanguage(options.language.empty() ? std::string("EN") : options.language);
}

}  // namespace

bool ContactSheet::Render(const AppOptions& options, const std::filesystem::path& content,
                          const std::filesystem::path& art, std::string& error) {
  engine::Engine engine;
  engine::Scene& scene = engine.Scenes().CreateScene("ContactSheet");
  UseLanguage(scene, options, content);
  const ui::TemplateLibrary& library = game::PageTemplates::Library();
  assets::AssetCatalogue::Options shipped;
  shipped.contentRoot = content.string();
  shipped.artRoot = art.string();
  assets::AssetCatalogue catalogue(std::move(shipped));
  catalogue.InitializeAsync();
  // Each image shows its stand-in until its sprite has loaded (within the settling frames).
  std::vector<std::shared_ptr<assets::AssetCatalogue::AssetOperation>> loads;
  // Copies the current binding when constructed, so it must stand before the assignment below. It
  // is declared after the catalogue and the loads, and is therefore destroyed first: the binding
  // that refers to them is gone before they are.
  struct BindingRestore {
    decltype(ui::TemplateBindings::Current().sprite) kept = ui::TemplateBindings::Current().sprite;
    ~BindingRestore() { ui::TemplateBindings::Current().sprite = std::move(kept); }
  } restore;  // the binding below refers to this call's catalogue
  ui::TemplateBindings::Current().sprite = [&catalogue, &loads](ui::Image& image,
                                                                const std::string& address) {
    // A size of 0 or less is raised to 1, so the blank sprite has a real area even where the
    // template gives the image none of its own.
    const ui::Vector2 size = ui::RectOf(image.GetGameObject()).GetSizeDelta();
    image.SetSprite(
        render::Sprite::CreateBlank(address, std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    auto load = catalogue.LoadAssetAsync(address);
    if (!load)
      return;
    engine::Ref<ui::Image> target(&image);
    load->OnCompleted([target](assets::AssetCatalogue::AssetOperation& done) {
      auto sprite = std::dynamic_pointer_cast<assets::SpriteAsset>(done.Result());
      if (sprite && target)
        target->SetSprite(sprite->Sprite());
    });
    loads.push_back(std::move(load));
  };

  std::vector<std::string> names;
  {
    engine::LogCapture quiet;  // pages made outside a dialog stack warn that none is there
    names = PageNames(library, scene);
    engine.RunFrame(kFrameMs);
  }
  // Must come before the renderer is made: with no names the size functions would still describe a
  // sheet of one cell.
  if (names.empty()) {
    error = "no page templates under " + game::PageTemplates::ContentRoot() + "/templates";
    return false;
  }

  const settings::Settings& settings = settings::Settings::Current();
  render::SdlRenderer::Options config;
  config.width = SheetBuilder::Width(names.size());
  config.height = SheetBuilder::Height(names.size());
  config.fonts = {settings.GetString("fonts.latin"), settings.GetString("fonts.japanese")};
  auto renderer = render::SdlRenderer::Create(config, error);
  if (!renderer)
    return false;
  // Declared after the renderer, to which it is given a bare pointer, so that it is destroyed
  // before it.
  ui::UiSystem ui(engine);
  ui.SetRenderer(renderer.get());
  ui.SetTextMeasurer(renderer->CreateMeasurer());
  ui.SetScreenSizeOverride(renderer->ViewportSize());

  {
    engine::LogCapture quiet;
    SheetBuilder(scene, names).Build(library);
    for (int frame = 0; frame < kSettleFrames; ++frame)
      engine.RunFrame(kFrameMs);
    // Errors logged while building or settling are passed on but do not fail the sheet. They go
    // straight to stderr because the capture is still in force here and would swallow anything
    // sent to the log.
    for (const engine::LogCapture::Line& line : quiet.Lines()) {
      if (line.level == engine::LogLevel::Error)
        std::fprintf(stderr, "%s\n", line.text.c_str());
    }
  }
  if (!renderer->SaveScreenshot(options.contactSheetFile, error))
    return false;
  engine::Log::Info("contact sheet of " + std::to_string(names.size()) + " pages written to " +
                    options.contactSheetFile);
  return true;
}

}  // namespace app
