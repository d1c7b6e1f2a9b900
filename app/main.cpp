#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/settings/Settings.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIComponent.h"
#include "src/startup/FirebaseManager.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
  g_stop = true;
}

constexpr double kFrameMs = 1000.0 / 60.0;

void RegisterScenes(engine::SceneManager& scenes) {
  // The first scene; the game's start-up objects are added to it by their subsystems.
  // The manager and the components the modules look up come before GameCore, whose first
  // frame builds the modules.
  scenes.Register("Init", [](engine::Scene& scene) {
    scene.CreateGameObject("FirebaseManager").AddComponent<game::FirebaseManager>();
    scene.CreateGameObject("AudioComponent").AddComponent<game::AudioComponent>();
    scene.CreateGameObject("UIComponent").AddComponent<game::UIComponent>();
    scene.CreateGameObject("GameCore").AddComponent<game::GameCore>();
  });
  // The loading and sign-in scene, loaded by GameCore; filled by the start-up subsystem.
  scenes.Register("Home", [](engine::Scene&) {});
}

// Defaults from content/settings.json, then the --settings overlay.
bool LoadSettings(const app::AppOptions& options) {
  std::string error;
  const std::string contentDir = options.contentDir.empty() ? "content" : options.contentDir;
  auto loaded = settings::Settings::FromFile(contentDir + "/settings.json", error);
  if (!loaded) {
    engine::Log::Error("cannot read the default settings: " + error);
    return false;
  }
  if (!options.settingsFile.empty() && !loaded->OverlayFile(options.settingsFile, error)) {
    engine::Log::Error("cannot read the settings overlay: " + error);
    return false;
  }
  settings::Settings::SetCurrent(std::move(*loaded));
  return true;
}

int Run(const app::AppOptions& options) {
  if (!LoadSettings(options)) return 1;
  engine::Engine engine;
  RegisterScenes(engine.Scenes());
  if (engine.Scenes().LoadFirstScene("Init") == nullptr)
    return 1;

  long frame = 0;
  while (!g_stop && !engine.QuitRequested()) {
    if (options.frames && frame >= *options.frames)
      break;
    const auto started = std::chrono::steady_clock::now();
    if (options.headless) {
      engine.RunFrame(kFrameMs);  // headless runs on a fixed step, as fast as it can
    } else {
      engine.RunFrame();
      const auto spent = std::chrono::steady_clock::now() - started;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs) - spent);
    }
    ++frame;
  }
  engine::Log::Info("quillmere stopped after " + std::to_string(frame) + " frames");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::AppOptions::Parse({argv + 1, argv + argc}, error);
  if (!options) {
    std::fprintf(stderr, "quillmere: %s\n%s\n", error.c_str(), app::AppOptions::Usage());
    return 2;
  }
  if (options->showHelp) {
    std::puts(app::AppOptions::Usage());
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return Run(*options);
}
