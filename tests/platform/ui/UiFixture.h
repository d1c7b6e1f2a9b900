#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

// A runtime with a UI system and one canvas on a 360x640 screen (scale 1).
class UiFixture : public ::testing::Test {
 protected:
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  ui::TestInput input{runtime, ui};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("UiTest");
  engine::GameObject& canvasObject = MakeCanvas("Canvas", 0);
  ui::Canvas& canvas = *canvasObject.GetComponent<ui::Canvas>();

  engine::GameObject& MakeCanvas(const std::string& name, int order) {
    engine::GameObject& object = scene.CreateGameObject(name);
    ui::RectOf(object);
    object.AddComponent<ui::Canvas>().SetSortingOrder(order);
    return object;
  }

  // A child with a rectangle at `position` (anchored at the parent's centre) of `size`.
  static engine::GameObject& Node(engine::GameObject& parent, const std::string& name,
                                  ui::Vector2 position = {}, ui::Vector2 size = {100, 100}) {
    engine::GameObject& object = ui::CreateUiObject(parent, name);
    ui::RectTransform& rect = ui::RectOf(object);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
  }

  // A node with an image, which takes raycasts.
  static engine::GameObject& Box(engine::GameObject& parent, const std::string& name,
                                 ui::Vector2 position = {}, ui::Vector2 size = {100, 100}) {
    engine::GameObject& object = Node(parent, name, position, size);
    object.AddComponent<ui::Image>();
    return object;
  }

  void SetScreen(int width, int height) {
    runtime.GetDevice().screenWidth = width;
    runtime.GetDevice().screenHeight = height;
  }
};

}  // namespace uitest
