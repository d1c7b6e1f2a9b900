/*
 * Sets up the main screen for tutorial tests with a fake game server, loaded tables and a tutorial
 * overlay, and gives them ways to act as the player. The constructor prepares data and stores a
 * hook that creates the overlay; until that hook has run, overlay is null and TapHint must not be
 * called. Tests then open pages, tap hints or raise events, and read the outcome through the
 * logged steps and the open pages. The step registry is shared state, so it is emptied at both
 * ends of a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "src/framework/IAP_product.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameScenes.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/city/OwnCityFixture.h"

namespace tutorialtest {

// A page of marked buttons of the first-building part, and one unmarked.
inline constexpr const char* kMarkedButtons = R"({
  "children": [
    {"name": "One", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step1"}}},
    {"name": "Two", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step2"}}},
    {"name": "Other", "components": {"Button": {}}}
  ]
})";

// The main screen with a fake game server, the shipped tables and catalogue, the tutorial
// manager with the play scene's overlay, and the registry emptied.
class TutorialFixture : public owncity::FakeGameServer,
                        public owncity::ShippedCatalogue,
                        public mainscreen::MainScreenFixture {
 protected:
  // The base classes are constructed before this body, so their runtime and fake server are ready
  // to use here. Checks use EXPECT because ASSERT returns from the function, which a constructor
  // does not allow.
  TutorialFixture() {
    game::TutorialStepBase::ResetRegistryForTests();
    // The server is pumped as part of each frame, so its replies move forward only while the
    // runtime is being stepped.
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = fake] { wire->Pump(); });
    // The catalogue is read before the resource manager is built from it.
    EXPECT_TRUE(ReadCatalogue(runtime));
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);
    tables = std::make_unique<game::DataTableModule>();
    tables->LoadDataTable<game::City_building>("city_building");
    tables->LoadDataTable<game::IAP_product>("iap_product");
    // Table loading finishes over several frames, so the runtime is run until progress reaches 1
    // and tests never see half-loaded tables.
    EXPECT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
    // Only stored here: root and tutorial are read when the hook is called, so they need to exist
    // by then, not now.
    beforeStart = [this] {
      overlay = game::GameScenes::CreateTutorialOverlay(*root->GetScene());
      tutorial->m_tutorialUI = overlay;
    };
  }
  ~TutorialFixture() override {
    game::AlertPopup::ClearPending();
    game::TutorialStepBase::ResetRegistryForTests();
  }

  // The page is placed under root, so the main screen must already exist.
  engine::GameObject& OpenMarkedButtons() {
    std::optional<engine::Prefab> prefab =
        game::PageTemplates::FromText("Tests/MarkedButtons", kMarkedButtons);
    EXPECT_TRUE(prefab.has_value());
    engine::GameObject& page = engine::Instantiate(*prefab, *root);
    runtime.StepFrames(1);
    return page;
  }

  // The player's tap on the hint on screen: the control acts, then the script's callback.
  void TapHint() {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(overlay->OnInteracted) << "no hint on screen";
    std::function<void()> act = overlay->OnInteract;
    std::function<void()> done = overlay->OnInteracted;
    // Cleared before either callback runs, because they may put up the next hint and clearing
    // afterwards would wipe it. The copies above stay valid even if the overlay's callbacks are
    // replaced meanwhile.
    overlay->OnInteracted = nullptr;
    if (act)
      act();
    done();
  }

  static void Raise(game::EventType type) {
    game::EventArgs args;
    game::GameCore::Event()->Invoke(type, args);
  }

  // The tutorial's logged steps, in order.
  static std::vector<std::string> LoggedSteps() {
    // Events of other names are skipped, and so are tutorial events without parameters, since
    // front() needs at least one.
    std::vector<std::string> steps;
    for (const auto& event : game::FirebaseManager::RecordedEvents())
      if (event.name == game::TutorialController::TUTORIAL && !event.parameters.empty())
        steps.push_back(event.parameters.front().second);
    return steps;
  }

  bool IsOpen(game::UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Gives null both when the UI module returns no page and when the page is of another type.
  game::AlertPopup* Alert() const {
    return dynamic_cast<game::AlertPopup*>(
        game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
  }

  // Declared ahead of resources, which is built from it, so it is destroyed later.
  assets::BuiltinResources builtin;
  std::unique_ptr<game::ResourceManager> resources;
  std::unique_ptr<game::DataTableModule> tables;
  game::TutorialUI* overlay = nullptr;
};

}  // namespace tutorialtest
