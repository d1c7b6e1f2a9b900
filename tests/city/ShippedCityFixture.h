#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/assets/TextAsset.h"
#include "platform/engine/Prefab.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "tests/city/OwnCityFixture.h"
#include "tests/screens/ShippedContent.h"

namespace owncity {

// The first own city as the game ships it: its view "0_MyCity" loaded through the content
// catalogue, the shared pieces from their template and the build list as a page of the
// dialog stack, in the language given.
class ShippedCityFixture : public OwnCityFixture {
 protected:
  static constexpr const char* kListRoot = "Canvas/PopupGroup/BuildListPopup";

  explicit ShippedCityFixture(engine::SystemLanguage language = engine::SystemLanguage::English) {
    runtime.GetDevice().language = language;
    screens::AddShippedLanguages(*runtime.GetEngine().Scenes().GetSceneByName("Init"));
    runtime.StepFrames(1);

    auto load = catalogue->LoadAssetAsync("0_MyCity");
    EXPECT_TRUE(runtime.RunUntil([&] { return load->IsDone(); }));
    auto asset = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
    EXPECT_NE(asset, nullptr) << load->Error();
    if (asset)
      cityPrefab = game::PageTemplates::FromText("Catalogue/0_MyCity", asset->Text());
    EXPECT_TRUE(cityPrefab.has_value());
    beforeStart = [this] { PlaceShippedCity(); };
  }

  // The view's root is named after the catalogue text it was read from.
  std::string CityRoot() const { return "Main/Tabs/Map/" + city->GetGameObject().GetName(); }
  std::string LandPath(int i) const { return CityRoot() + "/Lands/Land" + std::to_string(i); }
  static std::string RowPath(int i) {
    return std::string(kListRoot) + "/Box/List/Viewport/Content/Row" + std::to_string(i);
  }
  // A step through the view's own buttons: the land opens its buttons, then its step button.
  void TapShippedStep(int land, bool fix = false) {
    ASSERT_TRUE(input.Tap(LandPath(land) + "/Ground")) << input.LastError();
    ASSERT_TRUE(input.Tap(LandPath(land) + (fix ? "/Functions/Fix" : "/Functions/LevelUp")))
        << input.LastError();
  }

  static std::string SpriteName(const engine::Ref<ui::Image>& image) {
    const ui::Image* shown = image.Get();
    return shown && shown->GetSprite() ? shown->GetSprite()->name : std::string("(none)");
  }
  static bool Shown(const engine::Object* object) {
    if (const auto* node = dynamic_cast<const engine::GameObject*>(object))
      return node->ActiveInHierarchy();
    const auto* component = dynamic_cast<const engine::Component*>(object);
    return component && component->GetGameObject().ActiveInHierarchy();
  }

  // A fresh view of the first city in place of the current one, set up from the server's
  // lands as they stand; the build list's rows start over as after a finished city.
  void ReplaceCity() {
    city->ResetBuildList();
    engine::GameObject& page = pages[2]->GetGameObject();
    manager->MyCities.clear();
    engine::Destroy(&city->GetGameObject());
    PlaceView(page);
    city->Initialize("0");
  }

  std::optional<engine::Prefab> cityPrefab;
  // Set by a test to initialise the view in the frame its template is built, before any of
  // its pictures can have loaded.
  bool initializeWhenPlaced = false;

 private:
  void PlaceShippedCity() {
    engine::GameObject& page = pages[2]->GetGameObject();
    engine::GameObject& managerObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/MyCityManager"), page);
    manager = managerObject.GetComponent<game::MyCityManager>();
    ASSERT_NE(manager, nullptr);
    engine::GameObject* dialogs = game::GameCore::UI()->Component()->UIParentTransform();
    ASSERT_NE(dialogs, nullptr);
    engine::GameObject& listObject =
        engine::Instantiate(game::PageTemplates::Get("UI/BuildListPopup"), *dialogs);
    buildList = listObject.GetComponent<game::BuildListPopup>();
    ASSERT_NE(buildList, nullptr);
    manager->BuildListPopupScript = buildList;
    PlaceView(page);
    if (initializeWhenPlaced)
      city->Initialize("0");
  }

  void PlaceView(engine::GameObject& page) {
    ASSERT_TRUE(cityPrefab.has_value());
    engine::GameObject& cityObject = engine::Instantiate(*cityPrefab, page);
    city = cityObject.GetComponent<game::MyCityController>();
    ASSERT_NE(city, nullptr);
    city->BuildListPopupScript = buildList;
    manager->MyCities.emplace_back(city);
  }
};

}  // namespace owncity
