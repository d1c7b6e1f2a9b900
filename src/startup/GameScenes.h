#pragma once

#include <functional>

namespace engine {
class GameObject;
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

class TutorialUI;

// The game's three scenes: "Init" (the hosted-service objects, the dialog canvas with
// "PopupGroup", "Base_UI_Camera", the back key, the developer server chooser and GameCore),
// "Home" (the loading screen) and "Game" (the play scene). Screens come from their content
// templates and are bound here by node name.
class GameScenes {
 public:
  struct Options {
    // Runs on the "Init" scene before GameCore is added (the app's audio sources, a test's
    // own objects).
    std::function<void(engine::Scene&)> beforeGameCore;
  };

  static void Register(engine::SceneManager& scenes, Options options = {});

  static void BuildInit(engine::Scene& scene, const Options& options);
  static void BuildHome(engine::Scene& scene);
  static void BuildGame(engine::Scene& scene);
  // The tutorial's overlay on a canvas of its own above the dialog canvas, hidden.
  static TutorialUI* CreateTutorialOverlay(engine::Scene& scene);

 private:
  static engine::GameObject& CreateCanvas(engine::Scene& scene, const char* name, int order);
};

}  // namespace game
