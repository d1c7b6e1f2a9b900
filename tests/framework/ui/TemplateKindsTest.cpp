/*
 * Checks that the game's own component kinds can be described in JSON templates and behave once
 * instantiated. The path is the same in both tests: add a source to the library, link it,
 * instantiate the prefab under a root object and inspect the component. The fixture supplies a
 * language service with a one-entry table, which the label test switches between languages.
 */
#include "src/framework/ui/TemplateKinds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateLibrary.h"
#include "src/framework/I18N.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/GameToggle.h"
#include "src/framework/ui/PageTemplates.h"

namespace {

class TemplateKindsTest : public testing::Test {
 protected:
  TemplateKindsTest() {
    // Called for its registrations. They must be in place before a template naming these kinds is
    // linked.
    game::PageTemplates::Library();  // the game's kinds and bindings
    service = &scene.CreateGameObject("I18N").AddComponent<game::I18N>();
    // Set before the service is initialised, so the language choice is kept in memory instead of a
    // real store.
    service->_preferences = &preferences;
    service->init("Key\tEN\tJP\n^hello\tHello\tこんにちは\n");
    service->setLanguage(game::LanguageCode::EN);
    root = &scene.CreateGameObject("Root");
    ui::RectOf(*root);
  }

  engine::TestRuntime runtime;
  // Built from the runtime, which therefore has to be declared first.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
  storage::KeyValueStore preferences = storage::KeyValueStore::InMemory();
  game::I18N* service = nullptr;
  engine::GameObject* root = nullptr;
  ui::TemplateLibrary library{ui::ComponentRegistry::Shared()};
};

TEST_F(TemplateKindsTest, AStyledLabelWithAKeyListFollowsTheLanguage) {
  library.AddSource("Title", "Title.json", R"({"components": {
      "StyledText": {"fontSize": 20, "alignment": "Center"},
      "I18NStyledText": {},
      "StringKeyCode": {"m_stringKey": ["^hello", " !"]}}})");
  // An empty result means that linking reported no problems.
  ASSERT_TRUE(library.LinkPending().empty());
  const auto& assets = library.Find("Title")->assets;
  ASSERT_EQ(assets.size(), 1u) << "only the language key of the list is checked";
  EXPECT_EQ(assets[0].value, "^hello");

  engine::GameObject& title = engine::Instantiate(*library.GetPrefab("Title"), *root);
  runtime.StepFrames(1);
  auto* label = title.GetComponent<game::StyledText>();
  EXPECT_EQ(label->GetFontSize(), 20.0f);
  // The list entries are joined in order: "^hello" is translated to "Hello" and " !" is taken as
  // it is.
  EXPECT_EQ(label->GetText(), "Hello !");
  service->setLanguage(game::LanguageCode::JP);
  // No frame is stepped after the switch, so the label must update within the call itself.
  EXPECT_EQ(label->GetText(), "こんにちは !");
}

TEST_F(TemplateKindsTest, AGameToggleTakesEveryToggleSetting) {
  library.AddSource("Switch", "Switch.json", R"({"components": {
      "Image": {}, "GameToggle": {"target": ".", "isOn": true, "interactable": false}}})");
  ASSERT_TRUE(library.LinkPending().empty());
  engine::GameObject& object = engine::Instantiate(*library.GetPrefab("Switch"), *root);
  auto* toggle = object.GetComponent<game::GameToggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_FALSE(toggle->interactable);
  // The target "." means the toggle's own object, where the Image is.
  EXPECT_NE(toggle->targetGraphic.Get(), nullptr);
}

}  // namespace
