#pragma once

#include <functional>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/UiMath.h"

// The "Init" scene the game's modules live in, as far as scene tests and benchmarks build it.
namespace testing_scenes {

// The dialog layer: a canvas drawn above the play scene holding the popup group (its block
// panel first, stretched and hidden, in `blockColour` where given), the UI camera and the
// dialog root. Returns the canvas.
engine::GameObject& AddDialogLayer(engine::Scene& init,
                                   std::optional<ui::Color> blockColour = std::nullopt);

// A stand-in "Home" registered, then "Init" made: the dialog layer, what `beforeGameCore` adds,
// and GameCore, one frame on so that its modules are built.
engine::Scene& BuildInitScene(engine::TestRuntime& runtime,
                              const std::function<void(engine::Scene&)>& beforeGameCore = {});

}  // namespace testing_scenes
