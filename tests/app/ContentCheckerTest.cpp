/*
 * Runs the content checker in two ways: over the shipped content, which must pass, and over a
 * scratch copy damaged in one place, whose report must say where. The fixture makes a fresh copy
 * for each test, a case from the table changes it, and the joined faults are searched for the
 * expected text. The damage is made by replacing exact text of the real content, so rewording that
 * content can mean updating the cases here.
 */
#include "app/ContentChecker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  // Binary in both directions, so the bytes outside an edit come back unchanged and no line ending
  // is translated.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the checker reads the whole
  // text afterwards.
  std::ofstream(path, std::ios::binary) << text;
}

// Replaces the first `from` in the file, failing the test when it is not there.
void Edit(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = Read(path);
  const size_t at = text.find(from);
  // A fatal assertion leaves only this function: the caller carries on with the file unchanged.
  ASSERT_NE(at, std::string::npos) << path << " lacks " << from;
  text.replace(at, from.size(), to);
  Write(path, text);
}

// Puts each fault on a line of its own, so an expected text without a newline can match only
// inside a single fault.
std::string Joined(const app::ContentChecker::Report& report) {
  std::string text;
  for (const std::string& fault : report.faults)
    text += fault + "\n";
  return text;
}

TEST(ContentCheckerTest, TheShippedContentIsSound) {
  const app::ContentChecker::Report report = app::ContentChecker::Check(QM_CONTENT_DIR);
  EXPECT_TRUE(report.Passed()) << Joined(report);
  // Lower bounds, not exact counts: content may grow freely, but a check that passes because it
  // looked at too little fails here.
  EXPECT_GE(report.templates, 6u);
  EXPECT_GT(report.languageKeys, 0u);
  EXPECT_GT(report.spriteAddresses, 30u);
  EXPECT_GT(report.tableReferences, 100u);
  EXPECT_GT(report.spritesWithArt, 200u);
}

struct Breakage {
  const char* what;
  std::function<void(const fs::path& content)> apply;
  const char* expected;  // a fault that names the place
};

// GoogleTest finds this by argument-dependent lookup and prints the description in place of the
// struct's raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* out) {
  *out << breakage.what;
}

class BrokenContentTest : public ::testing::TestWithParam<Breakage> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path in turn, which is why the old copy is removed first.
    copy = fs::temp_directory_path() / ("qm_content_check_" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(QM_CONTENT_DIR, copy, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy); }

  fs::path copy;
};

TEST_P(BrokenContentTest, FailsAndSaysWhere) {
  GetParam().apply(copy);
  const app::ContentChecker::Report report = app::ContentChecker::Check(copy);
  EXPECT_FALSE(report.Passed());
  EXPECT_NE(Joined(report).find(GetParam().expected), std::string::npos) << Joined(report);
}

const Breakage kBreakages[] = {
    {"a language key missing from the file",
     [](const fs::path& content) {
       // The template still asks for the old key. The tab in the search text ends the key, so a
       // longer key with the same beginning is not matched.
       Edit(content / "lang" / "LangFile", "^text_close\t", "^text_closed\t");
     },
     "templates/UI/OptionsPopup.json: OptionsPopup/Box/NoButton/Label: language key "
     "\"^text_close\" has no English text"},
    {"a language key without its Japanese text",
     [](const fs::path& content) {
       std::string text = Read(content / "lang" / "LangFile");
       // The newline in the search anchors the key to the start of a line; adding 1 steps over it,
       // so the replacement leaves the previous line's ending alone.
       const size_t line = text.find("\n^text_loading\t") + 1;
       const size_t end = text.find('\n', line);
       // The new line has the key and one text column only, which leaves the Japanese one out.
       text.replace(line, end - line, "^text_loading\tLoading");
       Write(content / "lang" / "LangFile", text);
     },
     "templates/UI/LoadingUI.json: LoadingUI/LoadingText: language key \"^text_loading\" has no "
     "Japanese text"},
    {"an unknown sprite in a template",
     [](const fs::path& content) {
       Edit(content / "templates" / "UI" / "Parts" / "RewardItem.json",
            R"("components": {"Image": {}})", R"("components": {"Image": {"sprite": "nope"}})");
     },
     "templates/UI/Parts/RewardItem.json: RewardItem/Icon: sprite \"nope\" is not a sprite of "
     "the catalogue"},
    {"an unknown sprite in a table",
     [](const fs::path& content) {
       Edit(content / "tables" / "portraits.csv", "pop_portrait_02", "pop_portrait_99");
     },
     "tables/portraits.csv: row 2 IconName: sprite \"pop_portrait_99\" is not a sprite"},
    {"a table naming a row that does not exist",
     [](const fs::path& content) {
       // The leading newline ties the match to the start of a row; only the second column changes,
       // from 1 to 99.
       Edit(content / "tables" / "city_building.csv", "\n1,1,1,", "\n1,99,1,");
     },
     "tables/city_building.csv: row 1 CityId: names no row of city_table (\"99\")"},
    {"a page in a file not named after its type",
     [](const fs::path& content) {
       // The page inside still declares OptionsPopup; only the file name changes.
       fs::rename(content / "templates" / "UI" / "OptionsPopup.json",
                  content / "templates" / "UI" / "YesNoPopup.json");
     },
     "templates/UI/YesNoPopup.json: its page is of type OptionsPopup, which the dialog stack opens "
     "from "
     "OptionsPopup.json, not from this file"},
    {"an animated page without its close state",
     [](const fs::path& content) {
       Edit(content / "templates" / "UI" / "AlertPopup.json", "\"name\": \"Close\"",
            "\"name\": \"Shut\"");
     },
     "templates/UI/AlertPopup.json: an animated page needs an Animator with an opening state and "
     "\"Close\""},
    {"a sprite naming a picture that no vector art makes",
     [](const fs::path& content) { fs::remove(content / "art" / "item_coin.svg"); },
     "catalogue.json: sprite \"item_coin\" names the picture \"item_coin.png\", which no "
     "art/*.svg makes"},
    {"a sprite's picture named with a folder",
     [](const fs::path& content) {
       Edit(content / "catalogue.json", "\"art\": \"shield.png\"", "\"art\": \"art/shield.png\"");
     },
     "catalogue.json: sprite \"shield\" names the picture \"art/shield.png\""},
    {"a template that does not read",
     [](const fs::path& content) {
       Edit(content / "templates" / "UI" / "Parts" / "InfoItem.json", "\"Text\"", "\"Txet\"");
     },
     "InfoItem.json: InfoItem: unknown component \"Txet\""},
};

// No name generator is given, so cases are numbered by their position in the array: the one ending
// in /3 is the unknown sprite in a table. Inserting an entry renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Breakages, BrokenContentTest, ::testing::ValuesIn(kBreakages));

// A sprite without a picture is drawn as its stand-in: listed, not a fault.
TEST_F(BrokenContentTest, ASpriteWithoutAPictureIsListedButPasses) {
  // A plain TEST_F on the parameterized fixture gets the copy but has no parameter, so GetParam()
  // must not be called here.
  Edit(copy / "catalogue.json", ",\n   \"art\": \"medal_gold.png\"", "");
  const app::ContentChecker::Report report = app::ContentChecker::Check(copy);
  EXPECT_TRUE(report.Passed()) << Joined(report);
  const auto& listed = report.spritesWithoutArt;
  EXPECT_NE(std::find(listed.begin(), listed.end(), "medal_gold"), listed.end());
  // The medal that kept its picture must be absent, so listing every sprite would not pass.
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "medal_silver"), listed.end());
}

TEST_F(BrokenContentTest, ATemplateNestingAFaultyOneIsReportedToo) {
  Edit(copy / "templates" / "UI" / "Parts" / "InfoItem.json", "\"Text\"", "\"Txet\"");
  // The damage is in InfoItem alone, yet the fault looked for is placed in AlertPopup, at the node
  // that nests it.
  const std::string faults = Joined(app::ContentChecker::Check(copy));
  EXPECT_NE(faults.find("AlertPopup/Box/InfoList/InfoItem: template \"UI/Parts/InfoItem\" has "
                        "faults of its own"),
            std::string::npos)
      << faults;
}

}  // namespace
