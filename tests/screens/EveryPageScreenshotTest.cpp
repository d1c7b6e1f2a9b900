#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/TemplateLibrary.h"
#include "platform/ui/UiFind.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/UIPageBase.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/MainScreenFixture.h"

namespace every_page {
namespace {

namespace fs = std::filesystem;
using screens::LanguageCase;

// What a page holds before it is drawn, beyond the player's own balances set for every page.
using Fill = std::function<void(engine::GameObject& page)>;

// Pages a player sees with more than their template's state; pages missing here are drawn as
// their template and the player's data leave them.
const std::map<std::string, Fill>& Fills() {
  static const std::map<std::string, Fill> fills = {};
  return fills;
}

// Controls stacked on purpose, and why.
const std::vector<screens::AllowedOverlap>& AllowedOverlaps() {
  static const std::vector<screens::AllowedOverlap> allowed = {
      {"/Back", "*", "the dimmed backdrop closes the page when tapped beside its box"},
  };
  return allowed;
}

enum class Layer { Dialog, Tab };

struct PageCase {
  std::string name;
  Layer layer;
};

std::string FileStem(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// Every template whose root is a page of the dialog stack or a tab page of the play scene, so
// that a page added later is drawn without being listed here.
std::vector<PageCase> PageTemplatesToDraw(engine::GameObject& probe) {
  std::vector<PageCase> cases;
  engine::LogCapture quiet;  // pages made outside a dialog stack warn that none is there
  for (const std::string& name : game::PageTemplates::Library().Names()) {
    if (name.rfind("UI/", 0) != 0)
      continue;
    engine::GameObject& made = engine::Instantiate(game::PageTemplates::Get(name), probe);
    if (made.GetComponent<game::UIPageBase>() != nullptr)
      cases.push_back({name, Layer::Dialog});
    else if (made.GetComponent<game::TabPage>() != nullptr)
      cases.push_back({name, Layer::Tab});
    engine::Destroy(&made);
  }
  return cases;
}

// One PNG of all the pictures, four to a row, in the order given.
void WriteContactSheet(const std::vector<fs::path>& shots, const fs::path& out) {
  constexpr int kColumns = 4, kWidth = 360, kHeight = 640, kMargin = 16;
  const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kMargin + kColumns * (kWidth + kMargin),
                                                      kMargin + rows * (kHeight + kMargin), 32,
                                                      SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(sheet, nullptr) << SDL_GetError();
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 48, 255));
  for (size_t i = 0; i < shots.size(); ++i) {
    SDL_Surface* shot = IMG_Load(shots[i].c_str());
    ASSERT_NE(shot, nullptr) << shots[i] << ": " << SDL_GetError();
    SDL_Rect at{kMargin + static_cast<int>(i % kColumns) * (kWidth + kMargin),
                kMargin + static_cast<int>(i / kColumns) * (kHeight + kMargin), kWidth, kHeight};
    SDL_BlitSurface(shot, nullptr, sheet, &at);
    SDL_FreeSurface(shot);
  }
  fs::create_directories(out.parent_path());
  EXPECT_EQ(IMG_SavePNG(sheet, out.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(sheet);
}

// Before the play scene: the shipped content's catalogue, so pages get their pictures and the
// image keys their table.
struct ShippedCatalogue {
  ShippedCatalogue() {
    assets::AssetCatalogue::Options options;
    options.contentRoot = QM_CONTENT_DIR;
    assets::AssetCatalogue::SetCurrent(std::make_shared<assets::AssetCatalogue>(options));
  }
  ~ShippedCatalogue() { assets::AssetCatalogue::SetCurrent(nullptr); }
};

// Every page of the game drawn by the software renderer with the game's fonts and pictures, in
// each language, over the play scene a player would be in: every shown label inside its box, no
// two controls a touch can reach on top of each other, one picture per page and one sheet of all.
class EveryPageScreenshotTest : public ShippedCatalogue,
                                public mainscreen::MainScreenFixture,
                                public ::testing::WithParamInterface<LanguageCase> {
 protected:
  EveryPageScreenshotTest() {
    runtime.GetDevice().language = GetParam().language;
    engine::Scene* init = runtime.GetEngine().Scenes().GetSceneByName("Init");
    auto& i18n = init->CreateGameObject("I18N").AddComponent<game::I18N>();
    std::ifstream file(std::string(QM_CONTENT_DIR) + "/lang/LangFile");
    std::stringstream text;
    text << file.rdbuf();
    i18n.init(text.str());
    auto catalogue = assets::AssetCatalogue::Current()->InitializeAsync();
    EXPECT_TRUE(runtime.RunUntil([&] { return catalogue->IsDone(); }));
    game::PlayerDataController::SetName("Sakura Tanaka-Brightwater");
    game::PlayerDataController::SetCoinCount(987654321098);
    game::PlayerDataController::SetShieldCount(2);
    game::PlayerDataController::SetEnergyCount(37);
    game::PlayerDataController::SetStarCount(1234);
    runtime.StepFrames(1);
    std::string error;
    renderer = screens::AttachRenderer(uiSystem, error);
    EXPECT_TRUE(renderer) << error;
    game::I18N::instance()->setLanguage(GetParam().code);
  }
  ~EveryPageScreenshotTest() override { uiSystem.SetRenderer(nullptr); }

  engine::GameObject& DialogLayer() {
    engine::GameObject* layer =
        ui::Find(std::string("Canvas/") + game::UIComponent::kPopupGroupName);
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  // Draws one page over the play scene and checks it; returns its picture.
  fs::path Draw(const PageCase& page) {
    SCOPED_TRACE(page.name);
    engine::GameObject& parent =
        page.layer == Layer::Dialog ? DialogLayer() : tabs->GetGameObject();
    engine::GameObject& made = engine::Instantiate(game::PageTemplates::Get(page.name), parent);
    if (page.layer == Layer::Tab)
      ui::RectOf(made).Stretch();
    made.SetActive(true);  // a page hides itself when made; its default state is shown
    if (auto fill = Fills().find(page.name); fill != Fills().end())
      fill->second(made);
    runtime.Step(500);  // opening animations play through, pictures arrive
    const int labels =
        screens::ExpectEveryLabelFits(made, page.name, {.slack = 0.5f, .skipEmpty = true});
    EXPECT_GT(labels, 0) << "a page with nothing to read";
    screens::ExpectNoOverlappingControls(made, page.name, AllowedOverlaps());
    const std::string stem = "pages/" + std::string(GetParam().name) + "/" + FileStem(page.name);
    screens::SaveScreenshot(*renderer, stem);
    engine::Destroy(&made);
    runtime.StepFrames(1);
    return fs::path(QM_SCREENSHOT_DIR) / (stem + ".png");
  }

  std::unique_ptr<render::SdlRenderer> renderer;
};

TEST_P(EveryPageScreenshotTest, EveryPageFitsItsLabelsAndKeepsItsControlsApart) {
  ASSERT_TRUE(renderer);
  StartMainScreen();
  runtime.Step(300);
  engine::GameObject& probe = root->CreateChild("Probe");
  const std::vector<PageCase> pages = PageTemplatesToDraw(probe);
  engine::Destroy(&probe);
  runtime.StepFrames(1);
  ASSERT_GE(pages.size(), 10u) << "the page templates were not found";

  std::vector<fs::path> shots;
  for (const PageCase& page : pages)
    shots.push_back(Draw(page));
  WriteContactSheet(shots, fs::path(QM_SCREENSHOT_DIR) / "pages" /
                               ("contact_sheet_" + std::string(GetParam().name) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryPageScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace every_page
