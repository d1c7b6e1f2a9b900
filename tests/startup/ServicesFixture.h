/*
 * Provides the common ground for start-up tests: global game state put back to its beginning,
 * hosted services replaced by doubles, and an "Init" scene with the UI needed to show dialogs. The
 * constructor resets the globals before it builds objects that use them, and the destructor clears
 * them again while the engine is still alive. A test then adds the manager or the play scene it
 * needs and looks at the results through the typed service accessors. Those accessors share the
 * current HostedServices, so replacing a service there changes what the game sees as well.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/FakeIdentity.h"
#include "platform/services/FakeLocalNotifications.h"
#include "platform/services/FakePush.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/FakeShortLinks.h"
#include "platform/services/FakeSocialNetwork.h"
#include "platform/services/HostedServices.h"
#include "platform/services/LaunchRequest.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"

namespace startuptest {

using services::AnalyticsEvent;
using services::AnalyticsParameter;

// Builds the expected funnel event with a single parameter. Funnel("x", true) gives "open_game"
// with "login_step_B" set to "x"; without the flag the parameter is named "login_step".
inline AnalyticsEvent Funnel(const std::string& step, bool groupB = false) {
  return {"open_game", {{groupB ? "login_step_B" : "login_step", step}}};
}

// The "Init" scene with its dialog layer and GameCore, the hosted services as test doubles,
// and a FirebaseManager added by the test.
class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() {
    // These states are global to the process, so values left by an earlier test are cleared before
    // the first object is created.
    game::GameFramework::ResetForTests();
    game::GameCore::ResetForTests();
    game::PlayerDataController::ResetForTests();
    game::FirebaseManager::ResetAnalyticsForTests();
    game::AlertPopup::ClearPending();
    services::LaunchRequest::Current().Clear();
    // The doubles are tied to this runtime's main thread, which exists already because members are
    // built before the constructor's body runs.
    services::HostedServices::SetCurrent(
        services::HostedServices::WithFakes(runtime.GetEngine().MainThread()));
    // The page templates are registered under "UI", the same name that UIComponent is given
    // further down, and before that component is added.
    game::PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    // "Home" is registered with an empty builder, so code that loads it finds a scene without
    // content.
    runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
    init = &runtime.GetEngine().Scenes().CreateScene("Init");
    engine::GameObject& canvas = init->CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::GameObject& group = ui::CreateUiObject(canvas, game::UIComponent::kPopupGroupName);
    ui::RectOf(group).Stretch();
    ui::CreateUiObject(group, "BlockPanel").AddComponent<ui::Image>();
    init->CreateGameObject(game::UIComponent::kUICameraName).AddComponent<ui::Camera>();
    init->CreateGameObject("UIRoot").AddComponent<game::UIComponent>("UI");
    init->CreateGameObject("GameCore").AddComponent<game::GameCore>();
    // One frame runs before the test begins, so the components just added have been through their
    // first update.
    runtime.StepFrames(1);
  }

  // The body runs before runtime and the other members are destroyed, so objects dropped here can
  // still reach the engine. Default settings are put back for the next test.
  ~ServicesFixture() override {
    game::AlertPopup::ClearPending();
    game::FirebaseManager::ResetAnalyticsForTests();
    game::PlayerDataController::ResetForTests();
    game::GameCore::ResetForTests();
    game::GameFramework::ResetForTests();
    services::HostedServices::Reset();
    services::LaunchRequest::Current().Clear();
    settings::Settings::SetCurrent(settings::Settings());
  }

  // Init is not called, which lets a test prepare the services or attach callbacks first.
  game::FirebaseManager& AddFirebaseManager() {
    return init->CreateGameObject("FirebaseManager").AddComponent<game::FirebaseManager>();
  }

  // Init and the frames until the remote configuration is applied.
  game::FirebaseManager& StartedFirebaseManager() {
    game::FirebaseManager& manager = AddFirebaseManager();
    // Waits up to 5000 ms of game time for the configuration. A failure is recorded but the
    // manager is returned all the same.
    manager.Init();
    EXPECT_TRUE(runtime.RunUntil([&] { return manager.IsFetchData(); }, 5000));
    runtime.StepFrames(2);
    return manager;
  }

  // The play scene's UI controller, bare: enough for the overlay and the token refresh.
  game::UIController& AddPlayScene() {
    engine::Scene& game = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& root = game.CreateGameObject("UIController");
    ui::RectOf(root);
    return root.AddComponent<game::UIController>();
  }

  services::HostedServices& Services() { return services::HostedServices::Current(); }
  // This accessor and those below use an unchecked cast. They are valid only while the matching
  // service is still the double installed by the constructor; after a test puts a real client
  // there, calling them is undefined behaviour.
  services::FakeIdentity& Identity() {
    return static_cast<services::FakeIdentity&>(*Services().identity);
  }
  services::FakeRemoteConfig& RemoteConfig() {
    return static_cast<services::FakeRemoteConfig&>(*Services().remoteConfig);
  }
  services::AnalyticsRecorder& Analytics() {
    return static_cast<services::AnalyticsRecorder&>(*Services().analytics);
  }
  services::AnalyticsRecorder& CrashAgent() {
    return static_cast<services::AnalyticsRecorder&>(*Services().crashAgent);
  }
  services::FakeSocialNetwork& Social() {
    return static_cast<services::FakeSocialNetwork&>(*Services().social);
  }
  services::FakePush& Push() { return static_cast<services::FakePush&>(*Services().push); }
  services::FakeLocalNotifications& Notifications() {
    return static_cast<services::FakeLocalNotifications&>(*Services().notifications);
  }
  services::FakeShortLinks& ShortLinks() {
    return static_cast<services::FakeShortLinks&>(*Services().shortLinks);
  }

  // The funnel steps sent so far, in order.
  std::vector<std::string> FunnelSteps() {
    // Takes the first parameter of each "open_game" event without looking at its name, so steps of
    // both login groups are included. That value must be a string, otherwise std::get throws.
    std::vector<std::string> steps;
    for (const AnalyticsEvent& event : Analytics().Events()) {
      if (event.name == "open_game" && !event.parameters.empty())
        steps.push_back(std::get<std::string>(event.parameters[0].value));
    }
    return steps;
  }

  // Returns false when there is no UI module or the page was never made. The whole hierarchy is
  // considered, so a box under an inactive parent does not count as shown.
  bool MessageBoxShown() {
    game::UIModule* pages = game::GameCore::UI();
    auto* box = pages ? pages->GetUI(game::UIPageType::AlertPopup) : nullptr;
    return box != nullptr && box->GetGameObject().ActiveInHierarchy();
  }

  // Presses the confirm button of the message box now shown.
  void PressMessageBox() {
    // A missing page or one of another type gives a null pointer. The assertion then leaves only
    // this helper, and the calling test continues.
    auto* box =
        dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
    ASSERT_NE(box, nullptr);
    box->OnButtonPressed();
    // Game time moves on after the press, so its effects can play out before the test looks again.
    runtime.Step(500);
  }

  // Declared first because uiSystem and tweens are built on its engine and have to be destroyed
  // before it.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  // Not owned: the scene belongs to the scene manager of runtime.
  engine::Scene* init = nullptr;
};

}  // namespace startuptest
