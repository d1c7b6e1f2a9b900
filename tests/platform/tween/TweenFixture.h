#pragma once

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tweentest {

// A runtime (10 ms frames) with a tween manager and one UI node to animate.
class TweenFixture : public ::testing::Test {
 protected:
  engine::TestRuntime runtime;
  ui::UiSystem ui{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("TweenTest");
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& node = ui::CreateUiObject(canvas, "Node");
  ui::RectTransform& rect = ui::RectOf(node);

  engine::GameObject& MakeCanvas() {
    engine::GameObject& object = scene.CreateGameObject("Canvas");
    ui::RectOf(object);
    object.AddComponent<ui::Canvas>();
    return object;
  }
  // Milliseconds of game time passed so far.
  double Now() { return runtime.GetTime().GameMs(); }
};

}  // namespace tweentest
