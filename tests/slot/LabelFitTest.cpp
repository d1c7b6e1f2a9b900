/*
 * Checks that texts stay inside their boxes in English and Japanese by measuring them, with no
 * picture drawn. The texts come straight from the shipped language file, while the labels come
 * from the built main screen or from page templates. ExpectFits() joins the two: it sets a text,
 * resolves the font size for the box and compares the measured size with it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "platform/ui/UiFind.h"
#include "src/framework/Extension.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

// Key to (EN, JP) text, as the language file holds them.
std::map<std::string, std::pair<std::string, std::string>> ReadLanguageFile() {
  // A file that cannot be opened gives an empty map, which then fails the tests' key checks.
  std::ifstream file(std::string(QM_CONTENT_DIR) + "/lang/LangFile");
  std::map<std::string, std::pair<std::string, std::string>> texts;
  std::string line;
  while (std::getline(file, line)) {
    // Entries start with a caret, and it stays part of the key, so callers look up "^tab_shop".
    // Other lines are skipped.
    if (line.empty() || line[0] != '^')
      continue;
    std::istringstream fields(line);
    std::string key, en, jp;
    // Columns are split at tabs: key, English, Japanese. A missing column leaves its text empty,
    // further ones are ignored, and a repeated key keeps its last line.
    std::getline(fields, key, '\t');
    std::getline(fields, en, '\t');
    std::getline(fields, jp, '\t');
    texts[key] = {en, jp};
  }
  return texts;
}

class LabelFitTest : public MainScreenFixture {
 protected:
  // The text drawn at the size its box resolves to stays within the box.
  static void ExpectFits(ui::TextLabel& label, const std::string& text) {
    // The text goes in first, because the size is resolved for the text the label holds.
    label.SetText(text);
    const ui::Vector2 box = ui::RectOf(label.GetGameObject()).GetSize();
    const float size = label.ResolvedFontSize(box);
    // A wrapping label is measured at its box's width, so too much text shows as extra height. Any
    // other label gets a width far beyond the screen, so its text is not broken and shows as too
    // wide.
    const ui::Vector2 drawn = label.Measure(size, label.GetWordWrap() ? box.x : 100000.0f);
    EXPECT_LE(drawn.x, box.x) << "\"" << text << "\" at " << size;
    EXPECT_LE(drawn.y, box.y) << "\"" << text << "\" at " << size;
  }
};

TEST_F(LabelFitTest, TabLabelsFitTheirButtonsInBothLanguages) {
  StartMainScreen();
  const auto texts = ReadLanguageFile();
  const std::pair<const char*, const char*> buttons[] = {{"Shop", "^tab_shop"},
                                                         {"Friend", "^tab_friends"},
                                                         {"Map", "^tab_map"},
                                                         {"Slot", "^tab_slot"},
                                                         {"Settings", "^tab_settings"}};
  for (const auto& [button, key] : buttons) {
    ASSERT_TRUE(texts.count(key)) << key;
    engine::GameObject* object = ui::Find(TabPath(button) + "/Label");
    ASSERT_NE(object, nullptr) << button;
    auto* label = object->GetComponent<ui::TextLabel>();
    ExpectFits(*label, texts.at(key).first);
    ExpectFits(*label, texts.at(key).second);
  }
}

// Every city button of the catalogue with its name, and the map's own button.
TEST_F(LabelFitTest, TheWorldMapsLabelsFitInBothLanguages) {
  // The labels just need a root to hang from, so the pages and bars are not started.
  BuildGameScene();
  const auto texts = ReadLanguageFile();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& button = engine::Instantiate(
        game::PageTemplates::Get("Catalogue/" + std::to_string(i) + "_CityButton"), *root);
    // Templates count from 0 and city names from 1: template 0_CityButton goes with "^city_1" and
    // shows the number 1.
    const std::string key = "^city_" + std::to_string(i + 1);
    ASSERT_TRUE(texts.count(key)) << key;
    auto* name = button.FindChild("Name/Label")->GetComponent<ui::TextLabel>();
    ExpectFits(*name, texts.at(key).first);
    ExpectFits(*name, texts.at(key).second);
    ExpectFits(*button.FindChild("Number")->GetComponent<ui::TextLabel>(), std::to_string(i + 1));
  }
  engine::GameObject& map =
      engine::Instantiate(game::PageTemplates::Get("UI/Parts/WorldMap"), *root);
  auto* go = map.FindChild("GoBackNowCity/Label")->GetComponent<ui::TextLabel>();
  ExpectFits(*go, texts.at("^text_go_city").first);
  ExpectFits(*go, texts.at("^text_go_city").second);
}

TEST_F(LabelFitTest, TheTopBarsCountersFitTheirLargestAmounts) {
  StartMainScreen();
  // Twelve nines need 64 bits. The amount is formatted before it is measured, so whatever the
  // formatter adds takes up room too.
  ExpectFits(*top->_coinsText, game::Extension::InStandard(int64_t{999999999999}));
  ExpectFits(*top->_energyCountText, "99999");
  ExpectFits(*top->_starCountText, "99999");
  // Full-width Japanese characters and a run of W, among the widest Latin letters, try the name's
  // box from both scripts.
  ExpectFits(*top->_userNameText, "クイルミア太郎さん");
  ExpectFits(*top->_userNameText, "Wwwwwwwwwwww");
}

TEST_F(LabelFitTest, ThePurchaseSheetsLabelsFitInBothLanguages) {
  StartMainScreen();
  engine::GameObject& sheet =
      engine::Instantiate(game::PageTemplates::Get("UI/Parts/PurchaseSheet"), *root);
  // Made active and given a frame, so that the boxes have their sizes before they are measured.
  sheet.SetActive(true);
  runtime.StepFrames(1);
  const auto texts = ReadLanguageFile();
  const std::pair<const char*, const char*> labels[] = {
      {"Sheet/StoreName", "^store_sheet_store"},
      {"Sheet/Title", "^store_sheet_title"},
      {"Sheet/Note", "^store_sheet_note"},
      {"Sheet/BuyButton/Label", "^store_sheet_buy"},
      {"Sheet/CancelButton/Label", "^store_sheet_cancel"}};
  for (const auto& [path, key] : labels) {
    ASSERT_TRUE(texts.count(key)) << key;
    engine::GameObject* object = sheet.FindChild(path);
    ASSERT_NE(object, nullptr) << path;
    auto* label = object->GetComponent<ui::TextLabel>();
    ExpectFits(*label, texts.at(key).first);
    ExpectFits(*label, texts.at(key).second);
  }
  // Prices differ in sign and in length, so more than one currency is tried.
  for (const char* price : {"$0.99", "¥12,000", "€109.99"})
    ExpectFits(*sheet.FindChild("Sheet/Price")->GetComponent<ui::TextLabel>(), price);
  // A product id has no spaces at which it could wrap, which makes it a hard case for the name's
  // box.
  ExpectFits(*sheet.FindChild("Sheet/ProductName")->GetComponent<ui::TextLabel>(),
             "vellum.cask.app.activity.scratch.2");
}

}  // namespace
}  // namespace mainscreen
