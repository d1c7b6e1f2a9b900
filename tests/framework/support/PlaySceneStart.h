#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/GameCore.h"
#include "src/framework/I18N.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/TopUIPanel.h"
#include "tests/screens/ShippedContent.h"

// The start every in-process play-scene test against a devserver shares: the shipped settings
// under the server's overlay, the Init scene the game's modules live in, and the play scene's
// common root. Needs
// QM_CONTENT_DIR from the test target.
namespace game::testing_play {

// The shipped settings with the devserver's overlay on top, made current.
inline void UseShippedSettingsOver(const std::filesystem::path& overlayFile) {
  std::string error;
  auto loaded = settings::Settings::FromFile(std::string(QM_CONTENT_DIR) + "/settings.json", error);
  settings::Settings current = loaded ? *loaded : settings::Settings();
  current.OverlayFile(overlayFile.string(), error);
  settings::Settings::SetCurrent(std::move(current));
}

// The Init scene as the game's start leaves it: the language table in English, the popup
// canvas with its block panel, the UI camera and root, and the game's modules, one frame on.
inline I18N* BuildInitScene(engine::TestRuntime& runtime) {
  engine::Scene& init = runtime.GetEngine().Scenes().CreateScene("Init");
  I18N* language = &screens::AddShippedLanguages(init);
  language->setLanguage("EN");
  engine::GameObject& canvas = init.CreateGameObject("Canvas");
  ui::RectOf(canvas);
  canvas.AddComponent<ui::Canvas>().SetSortingOrder(10);
  engine::GameObject& group = ui::CreateUiObject(canvas, UIComponent::kPopupGroupName);
  ui::RectOf(group).Stretch();
  engine::GameObject& block = ui::CreateUiObject(group, "BlockPanel");
  ui::RectOf(block).Stretch();
  block.AddComponent<ui::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.5f});
  block.SetActive(false);
  init.CreateGameObject(UIComponent::kUICameraName).AddComponent<ui::Camera>();
  init.CreateGameObject("UIRoot").AddComponent<UIComponent>("UI");
  init.CreateGameObject("GameCore").AddComponent<GameCore>();
  runtime.StepFrames(1);
  return language;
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
