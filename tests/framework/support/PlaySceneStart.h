#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/I18N.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/TopUIPanel.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ShippedContent.h"
#include "tests/support/InitScene.h"

// The start every in-process play-scene test against a devserver shares: the shipped settings
// under the server's overlay, the Init scene the game's modules live in, a new player on the
// server, paced waits and the play scene's common root. Needs QM_CONTENT_DIR from the test
// target.
namespace game::testing_play {

// The shipped settings with the devserver's overlay on top, made current.
inline void UseShippedSettingsOver(const std::filesystem::path& overlayFile) {
  std::string error;
  auto loaded = settings::Settings::FromFile(std::string(QM_CONTENT_DIR) + "/settings.json", error);
  settings::Settings current = loaded ? *loaded : settings::Settings();
  current.OverlayFile(overlayFile.string(), error);
  settings::Settings::SetCurrent(std::move(current));
}

// The Init scene as the game's start leaves it, with a stand-in "Home": the language table in
// English, the dialog layer with its dimming block panel, and the game's modules, one frame on.
inline I18N* BuildInitScene(engine::TestRuntime& runtime) {
  runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
  engine::Scene& init = runtime.GetEngine().Scenes().CreateScene("Init");
  I18N* language = &screens::AddShippedLanguages(init);
  language->setLanguage("EN");
  testing_scenes::AddDialogLayer(init, ui::Color{0.0f, 0.0f, 0.0f, 0.5f});
  init.CreateGameObject("GameCore").AddComponent<GameCore>();
  runtime.StepFrames(1);
  return language;
}

// Frames of 10 ms paced to real time, so the loopback replies keep up with game-time waits,
// until `done` or `limitMs` of game time; whether it is done.
inline bool Pace(engine::TestRuntime& runtime, const std::function<bool()>& done,
                 int limitMs = 30000) {
  for (int waited = 0; waited < limitMs; waited += 10) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runtime.Frame(10);
  }
  return done();
}

// Sends what `request` asks and paces the frames until the game's event `type` comes.
inline bool PaceUntilEvent(engine::TestRuntime& runtime, EventType type,
                           const std::function<void()>& request) {
  bool received = false;
  auto handle = EventModule::EventHandle::FromFunction([&](const EventArgs&) { received = true; });
  GameCore::Event()->Subscribe(type, handle, true);
  request();
  return Pace(runtime, [&] { return received; });
}

// A new guest signed up on the devserver as `me`, whose uid and token the game's network
// sends, and the server player made for it: that player, or nothing when none was made.
inline std::optional<PlayerSchema> SignUpNewPlayer(engine::TestRuntime& runtime,
                                                   const testing_net::DevServerConnection& server,
                                                   testing_net::DevServerConnection::Account& me) {
  me = server.SignUpAnonymous();
  PlayerDataController::SetFirebaseUID(me.uid);
  GameCore::Network()->SetTokenProvider([token = me.idToken] { return token; });
  std::optional<PlayerSchema> created;
  GameCore::Network()->RequestCreateNewPlayerData(
      [&](std::optional<PlayerSchema> player, NetworkErrorMessage) {
        created = std::move(player);
      });
  EXPECT_TRUE(Pace(runtime, [&] { return created.has_value(); })) << "no server player";
  return created;
}

// The play scene's root, still inactive so the caller can add its own parts first: the UI
// controller, the top bar, the balance managers and the reward flights.
inline engine::GameObject& BuildPlaySceneRoot(engine::TestRuntime& runtime,
                                              UIController*& controller, TopUIPanel*& top) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
  engine::GameObject& root = scene.CreateGameObject("Main");
  root.SetActive(false);
  ui::RectOf(root);
  root.AddComponent<ui::Canvas>();
  controller = &root.AddComponent<UIController>();
  engine::GameObject& topObject =
      engine::Instantiate(PageTemplates::Get("UI/Parts/TopUIPanel"), root);
  top = topObject.GetComponent<TopUIPanel>();
  controller->_topUIPanel = top;
  engine::GameObject& balances = root.CreateChild("Balances");
  balances.AddComponent<CoinManager>();
  balances.AddComponent<EnergyManager>();
  balances.AddComponent<ShieldManager>();
  engine::GameObject& flights =
      engine::Instantiate(PageTemplates::Get("UI/Parts/RewardFlights"), root);
  controller->_rewardTweenUI = flights.GetComponent<RewardTweenUI>();
  return root;
}

}  // namespace game::testing_play
