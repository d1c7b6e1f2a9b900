/*
 * Sets up the page on which a player attacks, raids or visits another player's city, over a main
 * screen with a fake server. The constructor loads the data and the view's template and stores a
 * hook; Start runs the scene, and the hook then places the page and fills manager, city and
 * transition. A test next calls SetTarget and then Open, because opening draws the target the
 * manager holds at that moment. The remaining helpers turn what is on screen into short strings
 * and flags that tests can compare.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/city/FriendCityController.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/I18N.h"
#include "src/framework/Portraits.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/tutorial/TutorialType.h"
#include "tests/city/OwnCityFixture.h"
#include "tests/screens/ShippedContent.h"
#include "tests/slot/MainScreenFixture.h"

namespace targetcity {

using Type = game::Enums::InteractFriendCityType;

// The main screen with the shipped target-city page on the friends tab and the view of the
// first city loaded from the content catalogue, a fake game server and the shipped language
// file, portraits and scaffold pictures.
class TargetCityFixture : public owncity::FakeGameServer,
                          public owncity::ShippedCatalogue,
                          public mainscreen::MainScreenFixture {
 protected:
  // Failures are reported with EXPECT, because the ASSERT macros return from the function and
  // cannot be used in a constructor. A failed load therefore does not stop the set-up, and later
  // code has to check for itself.
  explicit TargetCityFixture(engine::SystemLanguage language = engine::SystemLanguage::English) {
    runtime.GetDevice().language = language;
    // Answers handed to the fake server are delivered in the pump phase of a frame, so a test has
    // to step the runtime after Reply before it looks for an effect.
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = fake] { wire->Pump(); });
    EXPECT_TRUE(ReadCatalogue(runtime));
    // The resource manager is handed the catalogue, so the catalogue must have been read first.
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);
    tables = std::make_unique<game::DataTableModule>();
    tables->LoadDataTable<game::Portraits>("portraits");
    // Portraits are looked up in this table when a target is drawn, so set-up waits until it has
    // loaded.
    EXPECT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
    screens::AddShippedLanguages(*runtime.GetEngine().Scenes().GetSceneByName("Init"));
    game::PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(game::TutorialType::Completed));
    game::PlayerDataController::SetNowLevel(1);
    runtime.StepFrames(1);

    auto load = catalogue->LoadAssetAsync("0_FriendCity");
    EXPECT_TRUE(runtime.RunUntil([&] { return load->IsDone(); }));
    auto asset = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
    EXPECT_NE(asset, nullptr) << load->Error();
    // Without this check a failed load, already reported above, would go on to dereference null.
    if (asset)
      viewPrefab = game::PageTemplates::FromText("Catalogue/0_FriendCity", asset->Text());
    EXPECT_TRUE(viewPrefab.has_value());
    // Stored rather than called, because the friends tab's page and the scene root belong to the
    // main screen that Start brings up.
    beforeStart = [this] { PlacePage(); };
  }
  // Pending alerts are static state and would otherwise carry over from a test that raised one
  // into the next.
  ~TargetCityFixture() override { game::AlertPopup::ClearPending(); }

  // The play scene, then the pictures given time to load.
  void Start() {
    StartMainScreen();
    runtime.Step(200);
    // Taken before a city is opened, as the baseline that shows whether the page has removed its
    // own handlers after closing.
    swipeOffHandlersBefore = SwipeHandlers();
  }

  // A real target with the lands its city shows.
  void SetTarget(std::vector<game::LandData> lands, std::string name = "Bob",
                 std::string portrait = "pop_portrait_04") {
    // The id "uid-b" is the one that attack requests must name as victim and that AttackReply
    // returns.
    manager->NowFriendData =
        game::FriendData("uid-b", std::move(name), 0, std::move(portrait), 1, 12);
    manager->NowFriendLandData = std::move(lands);
  }
  // Draws the page for the target set last; the extra frame lets the scene take up the change
  // before a test taps it.
  void Open(Type type) {
    city->InteractFriendCityPage(type);
    runtime.StepFrames(1);
  }

  std::string ViewPath() const { return PagePath(city->GetGameObject().GetName()); }
  std::string LandPath(int i) const { return ViewPath() + "/Lands/Land" + std::to_string(i); }
  std::string ActionPath(int i) const { return LandPath(i) + "/Functions/Action"; }
  // The page's root is named after its template.
  std::string PagePath(const std::string& node) const {
    return "Main/Tabs/Friend/" + manager->GetGameObject().GetName() + "/" + node;
  }

  // Needs a placed view and an index from 0 to 4; neither is checked.
  game::Land& LandOf(int i) const { return *city->_landArr[static_cast<size_t>(i)].Get(); }
  // Lands whose action button shows, as "01234" with "-" for none.
  std::string Offered() const {
    // Each land keeps its own position in the text: with buttons on lands 0 and 3 the result is
    // "0--3-".
    std::string out;
    for (int i = 0; i < 5; ++i)
      out += Shown(LandOf(i).FunctionGroup.Get()) ? static_cast<char>('0' + i) : '-';
    return out;
  }
  // True only when the object and its parents are active. Null fails both casts and counts as not
  // shown, so an unset reference needs no check by the caller.
  static bool Shown(const engine::Object* object) {
    if (const auto* node = dynamic_cast<const engine::GameObject*>(object))
      return node->ActiveInHierarchy();
    const auto* component = dynamic_cast<const engine::Component*>(object);
    return component && component->GetGameObject().ActiveInHierarchy();
  }
  template <class T>
  static bool Shown(const engine::Ref<T>& ref) {
    // The cast to the base pointer picks the overload above; a typed pointer would serve too, but
    // this keeps the call plainly away from the template.
    return Shown(static_cast<const engine::Object*>(ref.Get()));
  }
  static std::string SpriteName(const engine::Ref<ui::Image>& image) {
    const ui::Image* shown = image.Get();
    return shown && shown->GetSprite() ? shown->GetSprite()->name : std::string("(none)");
  }
  // The smokes shown on a land, as "1", "2" and "B" for FrontSmoke1, FrontSmoke2, BackLargeSmoke.
  static std::string Smoke(const game::Land& land) {
    // The marks are added in a fixed order, so a land with its second front smoke and the large
    // one reads "2B".
    std::string out;
    if (Shown(land.FrontSmoke1))
      out += "1";
    if (Shown(land.FrontSmoke2))
      out += "2";
    if (Shown(land.BackLargeSmoke))
      out += "B";
    return out;
  }
  std::string ResultText() const { return manager->InteractInfoText->GetText(); }
  std::string ConfirmLabel() const {
    return game::FriendCityController::LabelOf(manager->BottomConfirmButton.Get())->GetText();
  }
  std::string AttackUrl() const { return std::string(kServer) + "/api/v1/attack"; }
  // Counts the handlers that wait for the dialogs to close, which the city page uses to keep the
  // swipe off while it is open.
  size_t SwipeHandlers() const {
    return game::GameCore::Event()->HandlerCount(game::EventType::ClosedAllPopups);
  }
  // Null when no alert popup can be had from the UI module, so open state is checked before this
  // is dereferenced.
  game::AlertPopup* Alert() const {
    return dynamic_cast<game::AlertPopup*>(
        game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
  }
  bool IsOpen(game::UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }

  // The payout is the earned count times the multiplier: 1000 earned with 3 gives a reward of
  // 3000. The type is "Attack" for a hit and "Defended" for a blocked one.
  static std::string AttackReply(const std::string& interactType, int64_t earned, int multiply) {
    return R"({"battle":{"attackerId":"uid-1","victimId":"uid-b","interactType":")" + interactType +
           R"(","timeStamp":"2026-12-28T01:00:00.000Z","earnCoinCount":)" + std::to_string(earned) +
           R"(,"multiplySpin":)" + std::to_string(multiply) + "}}";
  }

  std::optional<engine::Prefab> viewPrefab;
  // These pointers do not own their objects, which belong to the scene. They are null until
  // PlacePage has run during Start.
  game::FriendCityManager* manager = nullptr;
  game::FriendCityController* city = nullptr;
  ui::Image* transition = nullptr;
  size_t swipeOffHandlersBefore = 0;

 private:
  // An ASSERT in here ends only this function, so a failure leaves the later pointers null while
  // the caller goes on.
  void PlacePage() {
    engine::GameObject& page = pages[1]->GetGameObject();
    engine::GameObject& pageObject =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/FriendCityPage"), page);
    manager = pageObject.GetComponent<game::FriendCityManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(viewPrefab.has_value());
    // Under the page's widgets, as the manager places the views it loads.
    engine::GameObject& view = engine::Instantiate(*viewPrefab, pageObject);
    // Later siblings are drawn over earlier ones, so the view goes first to stay beneath the
    // page's buttons and texts.
    view.SetAsFirstSibling();
    view.SetActive(false);
    city = view.GetComponent<game::FriendCityController>();
    ASSERT_NE(city, nullptr);
    // The view carries id "0" and takes the matching entry 0 in the manager's table, so both sides
    // agree on which city it is.
    city->CityID = "0";
    manager->FriendCityControllers[0] = city;
    // The black fade between the page and the slot, over everything.
    engine::GameObject& fade = ui::CreateUiObject(*root, "Transition");
    ui::RectOf(fade).Stretch();
    transition = &fade.AddComponent<ui::Image>();
    transition->SetColor({0, 0, 0, 0});
    // The fade covers the whole screen, so as a raycast target it would swallow the taps meant for
    // the page.
    transition->SetRaycastTarget(false);
    fade.SetActive(false);
    controller->_transitionImage = transition;
  }

  // Declared before resources, which is built from it: members are destroyed in reverse order, so
  // builtin outlives its user.
  assets::BuiltinResources builtin;
  std::unique_ptr<game::ResourceManager> resources;
  std::unique_ptr<game::DataTableModule> tables;
};

}  // namespace targetcity
