/*
 * Covers translation from the raw language file to the label on screen. LanguageFile turns
 * tab-separated text into one table per language, the I18N service picks a language and resolves
 * keys, and labels combine StyledText, I18NStyledText and StringKeyCode to show the result. The
 * fixture gives the service an in-memory preference store, and init must run before values are
 * read. A language change is broadcast through a static event, which is how existing labels update
 * themselves.
 */
#include "src/framework/I18N.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/storage/KeyValueStore.h"
#include "src/framework/I18NStyledText.h"
#include "src/framework/LanguageFile.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"

namespace {

using game::I18N;
using game::LanguageCode;
using game::LanguageFile;

std::string TextOf(const LanguageFile& file, LanguageCode lang, const std::string& key) {
  // at() throws if the language has no table, so the parser must create both tables even when the
  // header names only one language.
  auto it = file.langs.at(lang).find(key);
  return it == file.langs.at(lang).end() ? "<missing>" : it->second;
}

struct FileCase {
  const char* name;
  std::string text;
  std::string key;
  std::string en;
  std::string jp;
};

class LanguageFileCases : public testing::TestWithParam<FileCase> {};

TEST_P(LanguageFileCases, ReadsTextsByHeaderOrder) {
  const auto& c = GetParam();
  auto file = LanguageFile::Parse(c.text);
  EXPECT_EQ(TextOf(file, LanguageCode::EN, c.key), c.en);
  EXPECT_EQ(TextOf(file, LanguageCode::JP, c.key), c.jp);
}

// Texts are matched to languages by the order of the language names in the header, not by column
// position. In NoteBeforeEn the unknown Note is skipped, EN is the first language and so takes the
// first text, "hello". An empty cell reads as one space, while a line that ends early leaves the
// text missing. In the last row the first line serves both as header and as a key line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFileCases,
    testing::Values(FileCase{"JpListedFirst", "Title\tJP\tEN\n^k\tこんにちは\thello\n", "^k",
                             "hello", "こんにちは"},
                    FileCase{"NoteBeforeEn", "Title\tNote\tEN\n^k\thello\tignored\n", "^k", "hello",
                             "<missing>"},
                    FileCase{"EmptyCellIsASpace", "K\tEN\tJP\n^k\thello\t\n", "^k", "hello", " "},
                    FileCase{"CommentWithCaret", "K\tEN\tJP\n#^k\tno\tno\n", "^k", "<missing>",
                             "<missing>"},
                    FileCase{"LeadingSpaceIgnored", "K\tEN\tJP\n ^k\tno\tno\n", " ^k", "<missing>",
                             "<missing>"},
                    FileCase{"EveryLineBreakAndEmptyLines",
                             "K\tEN\tJP\r\n\r\n^a\tA\tあ\r^k\tB\tび\n\n", "^k", "B", "び"},
                    FileCase{"RepeatedKeyKeepsTheFirst",
                             "K\tEN\tJP\n^k\tfirst\t一\n^k\tsecond\t二\n", "^k", "first", "一"},
                    FileCase{"ShortLineLacksTexts", "K\tEN\tJP\n^k\tonly english\n", "^k",
                             "only english", "<missing>"},
                    FileCase{"HeaderThatIsAKeyLine", "^k\tEN\tJP\n", "^k", "EN", "JP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageFile, BrokenLimitsAreNotedAndNeverFatal) {
  EXPECT_FALSE(LanguageFile::Parse("").warnings.empty());
  // EN is named twice but must be listed once, with a warning, and the result still holds exactly
  // two tables.
  auto twice = LanguageFile::Parse("K\tEN\tEN\tJP\n^k\ta\tb\tc\n");
  EXPECT_EQ(twice.availableLangs, (std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::JP}));
  EXPECT_FALSE(twice.warnings.empty());
  EXPECT_EQ(twice.langs.size(), 2u);
}

class I18NTest : public testing::Test {
 protected:
  I18NTest() {
    service = &scene.CreateGameObject("I18N").AddComponent<I18N>();
    // Points the service at the fixture's own store, so tests can read back the language name that
    // init writes.
    service->_preferences = &preferences;
  }

  // Builds a complete label: the text itself, the part that follows the language, and the list of
  // keys to show.
  engine::GameObject& Label(const std::string& name = "label") {
    auto& object = scene.CreateGameObject(name);
    object.AddComponent<game::StyledText>();
    object.AddComponent<game::I18NStyledText>();
    object.AddComponent<game::StringKeyCode>();
    return object;
  }

  engine::TestRuntime runtime;
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
  storage::KeyValueStore preferences = storage::KeyValueStore::InMemory();
  I18N* service = nullptr;
  // The doubled backslash puts a literal backslash and n into the file, as a translator would type
  // it. The service has to turn the pair into a real line break.
  const std::string file =
      "Key\tEN\tJP\n^hello\tHello\tこんにちは\n^two\tone\\ntwo {0}\t一\\n二 {0}\n^name\t{0} & "
      "{1}\t{0}と{1}\n";
};

TEST_F(I18NTest, DeviceLanguagePicksTheLanguageAndItsNameIsWritten) {
  runtime.GetDevice().language = engine::SystemLanguage::Japanese;
  service->init(file);
  EXPECT_EQ(service->gameLang(), LanguageCode::JP);
  EXPECT_EQ(preferences.GetString(I18N::GAME_LANG), "JP");
  EXPECT_EQ(service->getValue("^hello"), "こんにちは");
  runtime.GetDevice().language = engine::SystemLanguage::Other;
  // JP is stored by now, yet the second init switches to EN, so the device language decides and
  // the stored name does not.
  service->init(file);
  EXPECT_EQ(service->gameLang(), LanguageCode::EN);
  EXPECT_EQ(preferences.GetString(I18N::GAME_LANG), "EN");
}

TEST_F(I18NTest, ValuesBreakLinesThenFormatAndMissingKeysSaySo) {
  service->init(file);
  const game::FormatArg args[] = {"x"};
  EXPECT_EQ(service->getValue("^two", args), "one\ntwo x");
  // Without arguments the line break is still converted, but the placeholder stays.
  EXPECT_EQ(service->getValue("^two"), "one\ntwo {0}");
  EXPECT_EQ(service->getValue("^nothing"), "Translation missing for ^nothing");
  EXPECT_EQ(service->getValue(""), "");
  const game::FormatArg few[] = {"only"};
  EXPECT_EQ(service->getValue("^name", few), "only & {1}") << "a missing argument stays as written";
}

TEST_F(I18NTest, SetLanguageByNameIsExactAndRaisesTheChange) {
  service->init(file);
  std::vector<LanguageCode> seen;
  auto id = I18N::OnLanguageChanged().Add([&](LanguageCode code) { seen.push_back(code); });
  engine::LogCapture log;
  // Names are case-sensitive, so "jp" is refused with an error and the language does not change.
  service->setLanguage("jp");
  EXPECT_EQ(service->gameLang(), LanguageCode::EN);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Language jp not recognized!"));
  service->setLanguage(static_cast<LanguageCode>(7));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Language 7 not recognized!"))
      << "the code given, not the default";
  EXPECT_EQ(service->gameLang(), LanguageCode::EN);
  // Drops whatever the refused calls may have raised, so the next check sees only the valid
  // change.
  seen.clear();
  service->setLanguage("JP");
  EXPECT_EQ(service->gameLang(), LanguageCode::JP);
  EXPECT_EQ(seen, std::vector<LanguageCode>{LanguageCode::JP});
  // The event is static and would outlive this test, while the handler refers to the local vector,
  // so it has to be removed.
  I18N::OnLanguageChanged().Remove(id);
}

TEST_F(I18NTest, KeyListJoinsUpToTheFirstEmptyEntryAndFormats) {
  service->init(file);
  auto& object = Label();
  auto* keys = object.GetComponent<game::StringKeyCode>();
  keys->m_stringKey = {"^hello", " world", "", "^two"};
  // Entries with a caret are translated and others are used as written. The join stops at the
  // empty third entry, so "^two" is never reached.
  EXPECT_EQ(keys->GetMessage(true), "Hello world");
  keys->SetValues({"^name", "!"}, {"a", "b"});
  EXPECT_EQ(object.GetComponent<game::StyledText>()->GetText(), "a & b!");
  // Setting two entries in a list of four keeps the length and blanks the rest, which ends the
  // join after "!".
  EXPECT_EQ(keys->m_stringKey, (std::vector<std::string>{"^name", "!", "", ""}));
  keys->SetValues({"{0}"}, {});
  EXPECT_EQ(keys->GetMessage(false), "{0}");
  keys->SetValue("^two", {7});
  // Unlike SetValues, SetValue shrinks the list to the single key.
  EXPECT_EQ(keys->m_stringKey.size(), 1u);
  EXPECT_EQ(object.GetComponent<game::StyledText>()->GetText(), "one\ntwo 7");
}

TEST_F(I18NTest, LabelsFollowTheLanguageUntilDestroyedAndKeepTextWithoutKeys) {
  service->init(file);
  auto& object = Label("title");
  object.GetComponent<game::StringKeyCode>()->SetValue("^hello");
  auto* text = object.GetComponent<game::StyledText>();
  EXPECT_EQ(text->GetText(), "Hello");
  object.SetActive(false);
  service->setLanguage(LanguageCode::JP);
  EXPECT_EQ(text->GetText(), "こんにちは") << "disabled labels stay subscribed";

  // This label has no keys, so a language change only logs a warning with the object's name and
  // must not wipe the text.
  auto& empty = Label("blank");
  empty.GetComponent<game::StyledText>()->SetText("kept");
  engine::LogCapture log;
  service->setLanguage(LanguageCode::EN);
  EXPECT_EQ(empty.GetComponent<game::StyledText>()->GetText(), "kept");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "blank has not assign key!"));

  engine::Destroy(&object);
  // The frame reaps the object, and by then its subscription must be gone or the next change would
  // call into freed memory.
  runtime.StepFrames(1);
  service->setLanguage(LanguageCode::JP);  // must not touch the destroyed label
  SUCCEED();
}

TEST_F(I18NTest, FontsPerLanguageAndMaterialsByDefaultName) {
  service->_useCustomFonts = true;
  service->JPOutline = "JP Outline";
  service->ENOutline = "EN Outline";
  auto jpFont = render::FontAsset::Create("NotoCJK");
  game::I18NFonts jp;
  jp.lang = LanguageCode::JP;
  jp.fontAsset = jpFont;
  jp.customFontSizeOffset = true;
  // 10 percent off 25 is 22.5, and the label is expected to get the whole number 22.
  jp.fontSizeOffsetPercent = -10;
  jp.customLineSpacing = true;
  jp.lineSpacing = 5.0f;
  service->_langFonts = {jp};
  auto& object = scene.CreateGameObject("label");
  auto& label = object.AddComponent<game::StyledText>();
  // Size, material and font are set before any language is applied, because these are the values
  // that EN must bring back later.
  label.SetFontSize(25.0f);
  label.SetMaterial("Latin Outline Underlay");
  auto defaultFont = render::FontAsset::Create("Latin");
  label.SetFont(defaultFont);
  object.AddComponent<game::StringKeyCode>();
  object.AddComponent<game::I18NStyledText>();
  runtime.GetDevice().language = engine::SystemLanguage::Japanese;
  service->init(file);
  EXPECT_EQ(label.GetFont(), jpFont);
  EXPECT_EQ(label.GetFontSize(), 22.0f);
  EXPECT_EQ(label.GetLineSpacing(), 5.0f);
  // The label's default material has Outline in its name and now carries the service's JP outline
  // material.
  EXPECT_EQ(label.GetMaterial(), "JP Outline");
  service->setLanguage(LanguageCode::EN);  // no entry for EN: back to the defaults
  EXPECT_EQ(label.GetFont(), defaultFont);
  EXPECT_EQ(label.GetFontSize(), 25.0f);
  EXPECT_EQ(label.GetLineSpacing(), 0.0f);
}

TEST_F(I18NTest, UnloadableLanguageFileStillEndsInit) {
  engine::LogCapture log;
  service->LoadLangFile();  // no catalogue in this run
  // Init has to finish even when the load fails, or code that waits for it would never go on.
  // Lookups then report each key as missing.
  EXPECT_TRUE(service->IsInit());
  EXPECT_EQ(service->getValue("^hello"), "Translation missing for ^hello");
}

}  // namespace
