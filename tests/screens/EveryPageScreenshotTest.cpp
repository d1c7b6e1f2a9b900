#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/LogCapture.h"
#include "platform/services/FakeAppStore.h"
#include "platform/services/HostedServices.h"
#include "platform/ui/TemplateLibrary.h"
#include "platform/ui/UiFind.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/I18N.h"
#include "src/framework/IAP_product.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/UIModule.h"
#include "src/framework/ui/UIPageBase.h"
#include "src/network/GameDataModule.h"
#include "src/slot/shop/IAPManager.h"
#include "src/startup/LoadTableTask.h"
#include "tests/screens/PageFills.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/slot/MainScreenFixture.h"
#include "tests/social/ServedMainScreenFixture.h"

namespace every_page {
namespace {

namespace fs = std::filesystem;
using screens::LanguageCase;

// Controls stacked on purpose, and why.
const std::vector<screens::AllowedOverlap>& AllowedOverlaps() {
  static const std::vector<screens::AllowedOverlap> allowed = {
      {"/Back", "*", "the dimmed backdrop closes the page when tapped beside its box"},
      {"_MyCity/Ground", "*", "the city's ground closes a land's buttons when tapped beside them"},
      // The search panel's own back, which takes every touch, covers the toggles of the
      // friends tab's lists while it shows.
      {"Toggle", "/SearchPanel/Bar/Field", "covered by the search panel"},
      {"Toggle", "/SearchPanel/Bar/BackButton", "covered by the search panel"},
  };
  return allowed;
}

// Texts drawn over a control on purpose, and why.
const std::vector<screens::AllowedOverlap>& AllowedTextOverlaps() {
  static const std::vector<screens::AllowedOverlap> allowed = {
      {"*", "/Back", "the dimmed backdrop lies under the whole page"},
      {"*", "_MyCity/Ground", "the city's ground lies under the whole city"},
      {"/BuildHint/Count", "/BuildListButton", "the count of houses to build sits on its corner"},
      // The toggles of the friends tab's lists, under the search panel's back while it shows.
      {"Toggle/Label", "/SearchPanel/Bar/Field", "covered by the search panel"},
      {"Toggle/Label", "/SearchPanel/Bar/BackButton", "covered by the search panel"},
      {"Toggle/Label", "/SearchPanel/Bar/BackButton/Label", "covered by the search panel"},
      {"Toggle/RedDot/Count", "/SearchPanel/Bar/Field", "covered by the search panel"},
      {"/SearchPanel/Bar/BackButton/Label", "Toggle", "covered by the search panel"},
      {"/SearchPanel/Bar/Field/Text", "Toggle", "covered by the search panel"},
  };
  return allowed;
}

std::string FileStem(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// Every template whose root is a page of the dialog stack or a tab page of the play scene, so
// that a page added later is drawn without being listed here.
std::vector<std::string> PageTemplatesToDraw(engine::GameObject& probe) {
  std::vector<std::string> cases;
  engine::LogCapture quiet;  // pages made outside a dialog stack warn that none is there
  for (const std::string& name : game::PageTemplates::Library().Names()) {
    if (name.rfind("UI/", 0) != 0)
      continue;
    engine::GameObject& made = engine::Instantiate(game::PageTemplates::Get(name), probe);
    if (made.GetComponent<game::UIPageBase>() != nullptr ||
        made.GetComponent<game::TabPage>() != nullptr)
      cases.push_back(name);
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

// Every page of the game drawn by the software renderer with the game's fonts and pictures, in
// each language, over the play scene a player would be in, on a game server that answers what
// each page's data asks: every shown label inside its box, no two controls a touch can reach on
// top of each other, one picture per page and state and one sheet of all.
class EveryPageScreenshotTest : public social_server::ServedMainScreenFixture,
                                public PageStage,
                                public ::testing::WithParamInterface<LanguageCase> {
 protected:
  EveryPageScreenshotTest() {
    game::GameCore::Network()->SetTokenProvider([] { return std::string("id-token"); });
    LoadTables();
    LoadItems();
    OpenStore();
    game::PlayerDataController::SetFirebaseUID(std::string("me-uid"));
    // The longest name the name dialog takes: twelve wide letters, or six Japanese ones.
    game::PlayerDataController::SetName(Japanese() ? "たなかさくら" : "WWWWWWWWWWWW");
    game::PlayerDataController::SetSavedProfile("pop_portrait_05");
    game::PlayerDataController::SetCoinCount(987654321098);
    game::PlayerDataController::SetShieldCount(2);
    game::PlayerDataController::SetEnergyCount(37);
    game::PlayerDataController::SetStarCount(1234);
    runtime.StepFrames(1);
  }
  ~EveryPageScreenshotTest() override {
    game::AlertPopup::ClearPending();
    services::HostedServices::Reset();
  }

  // The player's items as the sign-in reads them: what the shop's and the offers' badges show.
  void LoadItems() {
    server.OnJson("GET /player/items",
                  nlohmann::json::array({{{"id", 1}, {"name", "Coin"}, {"icon", "item_coin"}},
                                         {{"id", 2}, {"name", "Energy"}, {"icon", "item_energy"}},
                                         {{"id", 3}, {"name", "Shield"}, {"icon", "item_shield"}},
                                         {{"id", 4}, {"name", "Star"}, {"icon", "item_star"}}}));
    Await(game::EventType::OnReceiveItems, [] { game::GameCore::GameData()->RequestItems(false); });
  }

  // The tables the game loads at start.
  void LoadTables() {
    game::DataTableModule& tables = *game::GameCore::DataTable();
    game::LoadTableTask::LoadGameTables(tables);
    EXPECT_TRUE(runtime.RunUntil([&] { return tables.CurrentLoadProgress() >= 1.0f; }));
  }

  // The app store prices every product the tables sell, in the currency of the run's
  // language, and the play scene's store manager reads them.
  void OpenStore() {
    services::HostedServices fakes =
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread());
    auto store = std::dynamic_pointer_cast<services::FakeAppStore>(fakes.store);
    // The stores' usual price steps, from the cheapest pack to the dearest.
    static const std::vector<std::pair<const char*, const char*>> kPrices = {
        {"$0.99", "¥160"},    {"$2.99", "¥480"},    {"$4.99", "¥800"},    {"$9.99", "¥1,600"},
        {"$19.99", "¥3,200"}, {"$49.99", "¥8,000"}, {"$99.99", "¥16,000"}};
    std::vector<services::StoreProduct> products;
    size_t step = 0;
    const auto* table = game::GameCore::DataTable()->GetDataTable<game::IAP_product>();
    ASSERT_NE(table, nullptr);
    for (const auto& row : table->GetAllRows()) {
      const auto& [dollars, yen] = kPrices[step++ % kPrices.size()];
      products.push_back({row->IAPProductKey(), "consumable", Japanese() ? yen : dollars,
                          static_cast<int64_t>(step) * 990000, Japanese() ? "JPY" : "USD"});
    }
    store->SetProducts(products);
    store->Initialize({});
    services::HostedServices::SetCurrent(std::move(fakes));
    beforeStart = [this] {
      engine::GameObject& managerObject = root->CreateChild("IAPManager");
      managerObject.SetActive(false);
      managerObject.AddComponent<game::IAPManager>().UseModulesForTests(game::GameCore::Network(),
                                                                        nullptr);
      managerObject.SetActive(true);
    };
  }

  // PageStage
  social_server::FakeServer& Server() override { return server; }
  bool Japanese() const override { return GetParam().code == game::LanguageCode::JP; }
  void Run(double ms) override { ServedMainScreenFixture::Run(ms); }
  bool RunUntil(const std::function<bool()>& done) override {
    return ServedMainScreenFixture::RunUntil(done);
  }
  bool Await(game::EventType event, const std::function<void()>& request) override {
    bool raised = false;
    game::GameCore::Event()->Subscribe(event,
                                       game::EventModule::EventHandle::FromFunction(
                                           [&raised](const game::EventArgs&) { raised = true; }),
                                       true);
    request();
    const bool arrived = RunUntil([&] { return raised; });
    EXPECT_TRUE(arrived) << "event " << static_cast<int>(event) << " never came";
    return arrived;
  }
  engine::GameObject* Open(game::UIPageType page, std::any data) override {
    game::UIModule& pages = *game::GameCore::UI();
    pages.OpenUI(page, std::move(data), true, game::UIPauseMode::Hide);
    const auto open = [&] {
      const auto types = pages.OpenUITypes();
      return std::find(types.begin(), types.end(), page) != types.end();
    };
    EXPECT_TRUE(RunUntil(open)) << "page " << static_cast<int>(page) << " did not open";
    return open() ? &pages.GetUI(page)->GetGameObject() : nullptr;
  }
  engine::GameObject& Make(const std::string& templateName) override {
    const bool tab = templateName.rfind("UI/Parts/", 0) == 0;
    engine::GameObject& made = engine::Instantiate(game::PageTemplates::Get(templateName),
                                                   tab ? tabs->GetGameObject() : DialogLayer());
    if (tab)
      ui::RectOf(made).Stretch();
    made.SetActive(true);  // a page hides itself when made; its default state is shown
    m_made.emplace_back(&made);
    if (auto* page = made.GetComponent<game::TabPage>()) {
      // As the tab strip shows its current page; the slot page takes the top bar's place.
      page->Init();
      page->Resume();
      m_resumed.emplace_back(page);
    }
    return made;
  }

  engine::GameObject& Place(const std::string& name) override {
    engine::GameObject& panel = ui::CreateUiObject(tabs->GetGameObject(), name);
    ui::RectOf(panel).Stretch();
    m_made.emplace_back(&panel);
    return panel;
  }
  void Keep(engine::GameObject& object) override { m_made.emplace_back(&object); }
  engine::GameObject& PlayRoot() override { return *root; }
  void AfterPicture(std::function<void()> undo) override { m_undo.push_back(std::move(undo)); }
  game::TabPageController& Tabs() override { return *tabs; }

  engine::GameObject& DialogLayer() {
    engine::GameObject* layer =
        ui::Find(std::string("Canvas/") + game::UIComponent::kPopupGroupName);
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  // Draws one picture over the play scene and checks it; returns the picture, or nothing when
  // the page could not be made.
  std::optional<fs::path> Draw(const PageFill& picture) {
    const std::string name = picture.page + (picture.state.empty() ? "" : "_" + picture.state);
    SCOPED_TRACE(name);
    engine::GameObject* page = picture.fill ? picture.fill(*this) : &Make(picture.page);
    std::optional<fs::path> shot;
    EXPECT_NE(page, nullptr) << "the page was not made";
    if (page != nullptr) {
      Run(500);  // opening animations play through, pictures arrive
      const int labels =
          screens::ExpectEveryLabelFits(*page, name, {.slack = 0.5f, .skipEmpty = true});
      EXPECT_GT(labels, 0) << "a page with nothing to read";
      screens::ExpectNoOverlappingControls(*page, name, AllowedOverlaps());
      // A dialog covers the play scene; a tab page or panel shares the screen with its bars.
      const bool dialog = page->GetComponent<game::UIPageBase>() != nullptr;
      screens::ExpectTextsClearOfControls(dialog ? *page : *root, name, AllowedTextOverlaps());
      screens::ExpectTextsApart(dialog ? *page : *root, name, AllowedTextOverlaps());
      const std::string stem = "pages/" + std::string(GetParam().name) + "/" + FileStem(name);
      screens::SaveScreenshot(session.Renderer(), stem);
      shot = fs::path(QM_SCREENSHOT_DIR) / (stem + ".png");
    }
    for (const auto& undo : m_undo)
      undo();
    m_undo.clear();
    for (const engine::Ref<game::TabPage>& resumed : m_resumed) {
      if (resumed.Get() != nullptr)
        resumed->Pause();
    }
    m_resumed.clear();
    game::GameCore::UI()->RemoveAllUIs();
    controller->SwitchMainUINav(true);  // the target city hides the bars while it shows
    game::AlertPopup::ClearPending();
    for (const engine::Ref<engine::GameObject>& made : m_made) {
      if (made.Get() != nullptr)
        engine::Destroy(made.Get());
    }
    m_made.clear();
    Run(20);
    return shot;
  }

  screens::ScreenshotSession session{runtime, uiSystem, GetParam()};

 private:
  std::vector<engine::Ref<engine::GameObject>> m_made;
  std::vector<engine::Ref<game::TabPage>> m_resumed;
  std::vector<std::function<void()>> m_undo;
};

// The pictures to draw: each page found, once per state it has a fill for (once as its template
// when none), then the panels the search cannot find.
std::vector<PageFill> Pictures(const std::vector<std::string>& found) {
  std::vector<PageFill> pictures;
  for (const std::string& page : found) {
    const size_t before = pictures.size();
    for (const PageFill& fill : Fills()) {
      if (fill.page == page)
        pictures.push_back(fill);
    }
    if (pictures.size() == before)
      pictures.push_back({page, "", nullptr});
  }
  for (const PageFill& fill : Fills()) {
    EXPECT_NE(std::find(found.begin(), found.end(), fill.page), found.end())
        << fill.page << " is filled but no longer a page";
  }
  pictures.insert(pictures.end(), Panels().begin(), Panels().end());
  return pictures;
}

TEST_P(EveryPageScreenshotTest, EveryPageFitsItsLabelsAndKeepsItsControlsApart) {
  ASSERT_TRUE(session) << session.Error();
  StartMainScreen();
  Run(300);
  engine::GameObject& probe = root->CreateChild("Probe");
  const std::vector<std::string> pages = PageTemplatesToDraw(probe);
  engine::Destroy(&probe);
  runtime.StepFrames(1);
  ASSERT_GE(pages.size(), 10u) << "the page templates were not found";

  std::vector<fs::path> shots;
  for (const PageFill& picture : Pictures(pages)) {
    if (std::optional<fs::path> shot = Draw(picture))
      shots.push_back(*shot);
  }
  WriteContactSheet(shots, fs::path(QM_SCREENSHOT_DIR) / "pages" /
                               ("contact_sheet_" + std::string(GetParam().name) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryPageScreenshotTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
}  // namespace every_page
