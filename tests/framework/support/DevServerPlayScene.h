#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/I18N.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/TopUIPanel.h"
#include "src/startup/FirebaseManager.h"
#include "tests/framework/support/PlaySceneStart.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ScreenChecks.h"

namespace game::testing_play {

// A play scene whose game server is the ctest fixture's devserver, drawn for screenshots: the
// shipped settings under the server's overlay, the content catalogue (item icons and portraits),
// the game's own modules and dialog stack, and a new player on the server. The derived fixture
// builds the play scene's parts it tests, then reads the player's items.
class DevServerPlayScene : public ::testing::Test {
 protected:
  DevServerPlayScene() {
    UseShippedSettingsOver(server.OverlayFile());
    assets::AssetCatalogue::SetCurrent(
        std::make_shared<assets::AssetCatalogue>(screens::ShippedCatalogueOptions()));
    assets::AssetCatalogue::Current()->InitializeAsync();
    GameFramework::ResetForTests();
    GameCore::ResetForTests();
    PlayerDataController::ResetForTests();
    FirebaseManager::ClearRecordedEvents();
    AlertPopup::ClearPending();
    PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    language = BuildInitScene(runtime);
    SignUpNewPlayer(runtime, server, me);
  }

  ~DevServerPlayScene() override {
    AlertPopup::ClearPending();
    FirebaseManager::ClearRecordedEvents();
    PlayerDataController::ResetForTests();
    GameCore::ResetForTests();
    GameFramework::ResetForTests();
    assets::AssetCatalogue::SetCurrent(nullptr);
    settings::Settings::SetCurrent(settings::Settings());
  }

  bool Pace(const std::function<bool()>& done, int limitMs = 30000) {
    return testing_play::Pace(runtime, done, limitMs);
  }

  GameDataModule& Model() { return *GameCore::GameData(); }
  // The player's items read from the server through the game's own items call.
  bool ReadItems() {
    return PaceUntilEvent(runtime, EventType::OnReceiveItems,
                          [this] { Model().RequestItems(false); });
  }
  int64_t Amount(int32_t id) {
    auto item = Model().GetItem(id);
    return item ? item->amount : -1;
  }
  // What the server holds.
  int64_t ServerAmount(int32_t id) {
    EXPECT_TRUE(ReadItems());
    return Amount(id);
  }

  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  // Drawn only for the pictures: a software frame per step would slow every paced wait.
  screens::ScreenshotSession shots{runtime, uiSystem, screens::kEnglish,
                                   screens::ScreenshotSession::Drawing::OnlyWhenSaving};
  I18N* language = nullptr;
  UIController* controller = nullptr;
  TopUIPanel* top = nullptr;
};

}  // namespace game::testing_play
