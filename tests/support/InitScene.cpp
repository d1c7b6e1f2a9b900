/*
 * Makes the scene that holds the dialog layer and the game core for tests. BuildInitScene calls
 * AddDialogLayer, then the caller's hook, and adds GameCore last, so the single frame it steps
 * already finds the canvas, the camera and the hook's objects in place.
 */
#include "tests/support/InitScene.h"

#include "platform/engine/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIComponent.h"

namespace testing_scenes {

engine::GameObject& AddDialogLayer(engine::Scene& init, std::optional<ui::Color> blockColour) {
  engine::GameObject& canvas = init.CreateGameObject("Canvas");
  ui::RectOf(canvas);
  canvas.AddComponent<ui::Canvas>().SetSortingOrder(10);
  engine::GameObject& group = ui::CreateUiObject(canvas, game::UIComponent::kPopupGroupName);
  ui::RectOf(group).Stretch();
  engine::GameObject& block = ui::CreateUiObject(group, "BlockPanel");
  ui::RectOf(block).Stretch();
  auto& image = block.AddComponent<ui::Image>();
  // With no colour given, the image keeps the one it was made with.
  if (blockColour)
    image.SetColor(*blockColour);
  block.SetActive(false);
  init.CreateGameObject(game::UIComponent::kUICameraName).AddComponent<ui::Camera>();
  init.CreateGameObject("UIRoot").AddComponent<game::UIComponent>("UI");
  return canvas;
}

engine::Scene& BuildInitScene(engine::TestRuntime& runtime,
                              const std::function<void(engine::Scene&)>& beforeGameCore) {
  runtime.GetEngine().Scenes().Register("Home", [](engine::Scene&) {});
  engine::Scene& init = runtime.GetEngine().Scenes().CreateScene("Init");
  AddDialogLayer(init);
  // An empty std::function converts to false; calling it would throw std::bad_function_call, so
  // the default argument skips this step.
  if (beforeGameCore)
    beforeGameCore(init);
  init.CreateGameObject("GameCore").AddComponent<game::GameCore>();
  runtime.StepFrames(1);
  return init;
}

}  // namespace testing_scenes
