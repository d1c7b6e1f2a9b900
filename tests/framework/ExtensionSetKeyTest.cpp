/*
 * Covers setting label text from keys: a part starting with ^ is looked up in a small translation
 * table, other parts are used as they are, and format arguments fill in the joined text. Plain
 * labels receive the finished text, while styled labels go through the key list on their object
 * and so can follow a language change.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/I18N.h"
#include "src/framework/I18NStyledText.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"

namespace {

using game::Extension;

class ExtensionSetKeyTest : public testing::Test {
 protected:
  ExtensionSetKeyTest() {
    auto& service = scene.CreateGameObject("I18N").AddComponent<game::I18N>();
    // Tab-separated, with one language per column. The spaces around "of" and "/" belong to the
    // translations, as joined parts get no separator of their own.
    service.init("Key\tEN\tJP\n^score\tScore {0}\tスコア {0}\n^of\t of \t / \n");
    plain = &scene.CreateGameObject("plain").AddComponent<ui::TextLabel>();
    auto& styledObject = scene.CreateGameObject("styled");
    styled = &styledObject.AddComponent<game::StyledText>();
    styledObject.AddComponent<game::I18NStyledText>();
    keys = &styledObject.AddComponent<game::StringKeyCode>();
    bare = &scene.CreateGameObject("bare").AddComponent<game::StyledText>();
  }

  engine::TestRuntime runtime;
  // Refers into runtime, so it has to be declared after it.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
  ui::TextLabel* plain = nullptr;
  game::StyledText* styled = nullptr;
  game::StringKeyCode* keys = nullptr;
  game::StyledText* bare = nullptr;
};

TEST_F(ExtensionSetKeyTest, PlainLabelsTranslateKeysAndFormatAnyText) {
  Extension::SetKey(plain, "^score", {12});
  EXPECT_EQ(plain->GetText(), "Score 12");
  Extension::SetKey(plain, "Level {0}", {3});
  EXPECT_EQ(plain->GetText(), "Level 3") << "a text without ^ is formatted without a lookup";
  // Without arguments the braces are kept as text.
  Extension::SetKey(plain, "{0} stays");
  EXPECT_EQ(plain->GetText(), "{0} stays");
  Extension::SetKeys(plain, {"^score", " and {1}"}, {1, 2});
  EXPECT_EQ(plain->GetText(), "Score 1 and 2") << "a format item may sit in either part";
  Extension::SetKeys(plain, {"3", "^of", "5"});
  EXPECT_EQ(plain->GetText(), "3 of 5");
  // A null label must be ignored, not dereferenced.
  Extension::SetKey(static_cast<ui::TextLabel*>(nullptr), "^score");
}

TEST_F(ExtensionSetKeyTest, StyledLabelsGoThroughTheirKeyList) {
  Extension::SetKey(styled, "^score", {7});
  EXPECT_EQ(styled->GetText(), "Score 7");
  EXPECT_EQ(keys->m_stringKey, std::vector<std::string>{"^score"});
  // Replaces the earlier key list rather than adding to it.
  Extension::SetKeys(styled, {"1", "^of", "{0}"}, {9});
  EXPECT_EQ(styled->GetText(), "1 of 9");
  game::I18N::instance()->setLanguage(game::LanguageCode::JP);
  EXPECT_EQ(styled->GetText(), "1 / 9") << "the key list retranslates on a language change";
  // bare has no StringKeyCode, so both calls leave its text alone.
  bare->SetText("untouched");
  Extension::SetKey(bare, "^score", {1});
  Extension::SetKeys(bare, {"^score"});
  EXPECT_EQ(bare->GetText(), "untouched");
}

}  // namespace
