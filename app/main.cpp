#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppPaths.h"
#include "app/BotRun.h"
#include "app/ContactSheet.h"
#include "app/GameScriptHooks.h"
#include "app/PlayScript.h"
#include "app/RunRestart.h"
#include "app/RunTiming.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RoundTrips.h"
#include "platform/render/sdl/SdlInput.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/services/LaunchRequest.h"
#include "platform/services/ReminderStore.h"
#include "platform/services/ServiceFactory.h"
#include "platform/settings/Settings.h"
#include "platform/storage/AppDataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/GameScenes.h"
#include "src/startup/NotificationType.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialUI.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
  g_stop = true;
}

constexpr double kFrameMs = 1000.0 / 60.0;

// What the game's audio sources play through for this run (SDL's audio device, or the null backend
// when no audio device opens); set before the scenes are built.
std::shared_ptr<audio::AudioBackend> g_audioBackend;

// Defaults from content/settings.json, then the --settings overlay.
bool LoadSettings(const app::AppOptions& options, const std::filesystem::path& contentDir) {
  std::string error;
  auto loaded = settings::Settings::FromFile((contentDir / "settings.json").string(), error);
  if (!loaded) {
    engine::Log::Error("cannot read the default settings: " + error +
                       " (give the content folder with --content DIR)");
    return false;
  }
  if (!options.settingsFile.empty() && !loaded->OverlayFile(options.settingsFile, error)) {
    engine::Log::Error("cannot read the settings overlay: " + error);
    return false;
  }
  settings::Settings::SetCurrent(std::move(*loaded));
  game::PageTemplates::SetContentRoot(contentDir);
  return true;
}

// A window, or the software surface of a screenshot run; fonts can be set in the settings.
std::unique_ptr<render::SdlRenderer> OpenRenderer(const app::AppOptions& options) {
  const settings::Settings& settings = settings::Settings::Current();
  render::SdlRenderer::Options config;
  config.window = !options.RunsHeadless();
  config.fonts = {settings.GetString("fonts.latin"), settings.GetString("fonts.japanese")};
  std::string error;
  auto renderer = render::SdlRenderer::Create(config, error);
  if (!renderer)
    engine::Log::Error(error +
                       (config.window ? " (run with --headless where there is no display)" : ""));
  else if (renderer->Fonts()->Latin() == render::FontSet::kNoFace)
    engine::Log::Warning("no font found: text is not drawn (install fonts-dejavu-core)");
  return renderer;
}

std::shared_ptr<audio::AudioBackend> OpenAudio(bool headless) {
  if (headless)
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);  // headless runs are silent unless told otherwise
  std::string error;
  if (std::shared_ptr<audio::AudioBackend> mixer = audio::SdlAudioBackend::Open(error))
    return mixer;
  engine::Log::Warning("no audio device (" + error + "): the game runs silent");
  return std::make_shared<audio::NullAudioBackend>();
}

// The sources the Init scene left unset play through this run's backend: one for effects,
// one for the looping music.
void AttachAudioSources() {
  auto* component = game::GameFramework::GetComponent<game::AudioComponent>();
  if (component == nullptr)
    return;
  if (!component->m_sfxAudioSource)
    component->m_sfxAudioSource = std::make_shared<audio::AudioSource>(g_audioBackend, "SFX");
  if (!component->m_bgmAudioSource) {
    component->m_bgmAudioSource = std::make_shared<audio::AudioSource>(g_audioBackend, "BGM");
    component->m_bgmAudioSource->SetLoop(true);
  }
}

void AttachRenderer(ui::UiSystem& ui, render::SdlRenderer& renderer) {
  ui.SetRenderer(&renderer);
  ui.SetTextMeasurer(renderer.CreateMeasurer());
  ui.SetScreenSizeOverride(renderer.ViewportSize());
}

std::string UtcText(int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// What the local scheduler keeps in the data directory, one reminder a line, soonest first.
int ListReminders(const std::filesystem::path& dataDir) {
  const auto reminders = services::ReminderStore(dataDir).Scheduled();
  if (reminders.empty())
    std::puts("no reminders scheduled");
  for (const services::ScheduledNotification& reminder : reminders) {
    const std::string kind = game::NameOf(static_cast<game::NotificationType>(reminder.id));
    std::printf("%d\t%s\t%s\t%s\n", reminder.id, kind.c_str(),
                UtcText(reminder.fireTimeUtcMs).c_str(), reminder.title.c_str());
  }
  return 0;
}

// The player's key-value store in the app data directory (--data-dir, else
// $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere).
storage::KeyValueStore OpenPlayerStore(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / storage::KeyValueStore::kFileName;
  engine::Log::Info("player data in " + file.string());
  return storage::KeyValueStore::Open(file);
}

// The 2x pictures where the window shows the canvas at least half again as large.
int ArtScaleFor(const render::SdlRenderer* renderer) {
  constexpr float kCanvasHeight = 640.0f;
  return renderer && renderer->IsWindowed() && renderer->ViewportSize().y >= 1.5f * kCanvasHeight
             ? 2
             : 1;
}

// Where and how a run ended by a script's restart step goes on.
struct Restart {
  std::filesystem::path dataDir;
  int line = 1;
  std::optional<long> secondsLeft;
  uint64_t adminRequests = 0;  // the script's own to the test controls, not the game's
};

int Run(const app::AppOptions& options, const std::filesystem::path& contentDir,
        const std::filesystem::path& artDir, std::optional<Restart>& restart,
        std::optional<app::BotRun::Outcome>& botOutcome) {
  engine::Log::Info("content from " + contentDir.string());
  if (artDir.empty())
    engine::Log::Warning("no rasterised art found: sprites are drawn as their stand-ins");
  if (!LoadSettings(options, contentDir))
    return 1;
  if (!options.contactSheetFile.empty()) {
    std::string error;
    if (app::ContactSheet::Render(options, contentDir, artDir, error))
      return 0;
    engine::Log::Error("cannot draw the contact sheet: " + error);
    return 1;
  }
  const std::optional<std::filesystem::path> dataDir =
      storage::AppDataDirectory::Resolve(options.dataDir);
  if (!dataDir)
    return 1;
  if (options.listReminders)
    return ListReminders(*dataDir);
  // The link the game was opened with waits in the launch request for the link handler.
  if (!options.openLink.empty())
    services::LaunchRequest::Current().SetExtra(services::LaunchRequest::kDynamicLinkData,
                                                options.openLink);
  std::optional<app::PlayScript> script;
  if (!options.scriptFile.empty()) {
    std::string error;
    script = app::PlayScript::Load(options.scriptFile, error);
    if (!script) {
      engine::Log::Error("cannot play the script: " + error);
      return 2;
    }
    if (options.scriptFromLine)
      script->StartAtLine(static_cast<int>(*options.scriptFromLine));
    script->KeepFramesToTheClock(options.bot);
  }
  storage::KeyValueStore store = OpenPlayerStore(*dataDir);
  struct StoreRelease {
    ~StoreRelease() { game::PlayerDataController::UseStore(nullptr); }
  } storeRelease;
  game::PlayerDataController::UseStore(&store);
  // Plain --headless draws nothing (the UI records its frames); a window or a screenshot
  // draws through SDL.
  std::unique_ptr<render::SdlRenderer> renderer;
  if (!options.headless || !options.screenshotFile.empty() || (script && script->NeedsDrawing())) {
    renderer = OpenRenderer(options);
    if (!renderer)
      return 1;
  }
  struct AudioRelease {
    ~AudioRelease() { g_audioBackend.reset(); }  // after the engine and its sources
  } audioRelease;
  engine::Engine::Options engineOptions;
  // The version text the loading screen compares with the remote minimum.
  engineOptions.device = std::make_shared<engine::SystemDevice>(
      settings::Settings::Current().GetString("app.version", "0.0.0"));
  engine::Engine engine(std::move(engineOptions));
  services::ServiceFactory::Install(settings::Settings::Current(), *dataDir, engine);
  struct ServicesRelease {
    engine::Engine& engine;
    ~ServicesRelease() { services::ServiceFactory::Uninstall(engine); }  // before the engine
  } servicesRelease{engine};
  // The shipped content, and the remote catalogue the settings name; downloads are kept in
  // the data directory.
  auto catalogueOptions = assets::AssetCatalogue::OptionsFromSettings(
      settings::Settings::Current(), contentDir.string(), (*dataDir / "content").string(),
      std::make_shared<net::HttpClient>());
  catalogueOptions.artRoot = artDir.string();
  catalogueOptions.artScale = ArtScaleFor(renderer.get());
  assets::AssetCatalogue::SetCurrent(
      std::make_shared<assets::AssetCatalogue>(std::move(catalogueOptions)));
  // The shipped index is read at once, so the language file can load before the remote
  // content step checks for updates.
  assets::AssetCatalogue::Current()->InitializeAsync();
  struct CatalogueRelease {
    ~CatalogueRelease() { assets::AssetCatalogue::SetCurrent(nullptr); }
  } catalogueRelease;
  g_audioBackend = OpenAudio(options.RunsHeadless());
  ui::UiSystem ui(engine);
  tween::TweenManager tweens(engine);  // the screens' slides, count-ups and fades
  std::optional<render::SdlInput> input;
  if (renderer) {
    AttachRenderer(ui, *renderer);
    if (renderer->IsWindowed())
      input.emplace(ui.Events(), renderer.get());
  }
  game::GameScenes::Register(engine.Scenes());
  if (engine.Scenes().LoadFirstScene("Init") == nullptr)
    return 1;
  AttachAudioSources();

  app::PlayScript::World world{engine.Scenes(), ui,      *dataDir, nullptr, false,
                               nullptr,         nullptr, {},       nullptr, nullptr};
  world.measuresText = renderer != nullptr;
  world.markedControl = [](int part, int step) -> engine::GameObject* {
    game::TutorialStepBase* marker = game::TutorialStepBase::Find(
        static_cast<game::TutorialType>(part), static_cast<game::TutorialStep>(step));
    return marker ? &marker->GetGameObject() : nullptr;
  };
  world.overlayCopy = []() -> engine::GameObject* {
    const game::TutorialManager* manager = game::TutorialManager::Instance();
    const game::TutorialUI* overlay = manager ? manager->m_tutorialUI.Get() : nullptr;
    ui::Button* copy = overlay ? overlay->m_interactButton.Get() : nullptr;
    return copy && copy->GetGameObject().ActiveInHierarchy() ? &copy->GetGameObject() : nullptr;
  };
  if (renderer)
    world.screenshot = [&renderer](const std::string& file, std::string& error) {
      return renderer->SaveScreenshot(file, error);
    };
  const auto adminHttp = std::make_shared<net::HttpClient>();
  world.admin = app::GameScriptHooks::AdminListener(settings::Settings::Current(), adminHttp);
  world.accountId = [dir = *dataDir] { return app::GameScriptHooks::AccountId(dir); };
  world.balances = [&ui] { return app::GameScriptHooks::Balances(ui.ScreenSize()); };
  const auto runStarted = std::chrono::steady_clock::now();
  int status = 0;
  std::string stopped;  // why a scripted run ended before its last step
  app::RunTiming timing;
  long frame = 0;
  while (!g_stop && !engine.QuitRequested()) {
    if (options.frames && frame >= *options.frames)
      break;
    const auto started = std::chrono::steady_clock::now();
    timing.FrameStarted(started);
    if (options.timeLimitSeconds &&
        started - runStarted >= std::chrono::seconds(*options.timeLimitSeconds)) {
      const std::string late =
          "the run is still going after " + std::to_string(*options.timeLimitSeconds) + " s";
      engine::Log::Error(late + (script ? ", waiting at " + script->Waiting() : std::string()));
      if (script)
        stopped = "at " + script->Waiting() + ": " + late;
      status = app::AppOptions::kTimedOutStatus;
      break;
    }
    if (script) {
      script->Advance(world);
      if (!script->Failure().empty()) {
        stopped = "at " + script->Failure();
        engine::Log::Error("the script stopped " + stopped);
        status = app::AppOptions::kTimedOutStatus;
        break;
      }
      if (script->RestartRequested()) {
        std::optional<long> left;
        if (options.timeLimitSeconds)
          left = *options.timeLimitSeconds -
                 std::chrono::duration_cast<std::chrono::seconds>(started - runStarted).count();
        restart = Restart{*dataDir, script->ResumeLine(), left, script->AdminRequestsSent()};
        break;
      }
      if (script->Finished())
        break;
    }
    if (input) {
      input->Poll();
      if (input->QuitRequested())
        break;
      if (input->TakeResized()) {
        renderer->UpdateViewport();
        ui.SetScreenSizeOverride(renderer->ViewportSize());
      }
    }
    // A headless run steps a fixed 1/60 s as fast as it can; a scripted one keeps to the wall
    // clock as a window does, so the game's own time limits on the network mean what they
    // mean on a device however loaded the machine is. A bot keeps to the wall clock too but
    // runs its frames back to back.
    if (options.RunsHeadless() && !script) {
      engine.RunFrame(kFrameMs);
      timing.FrameWorked();
    } else if (options.bot) {
      engine.RunFrame();
      timing.FrameWorked();
      std::this_thread::yield();
    } else {
      engine.RunFrame();
      timing.FrameWorked();
      const auto spent = std::chrono::steady_clock::now() - started;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs) - spent);
    }
    ++frame;
  }
  // A bot passes only on its last step: a game that closed itself or a stop by a signal
  // before it is a failure.
  if (options.bot && script && status == 0 && !restart && !script->Finished()) {
    stopped = "at " + script->Waiting() + ": " +
              (g_stop ? "stopped by a signal" : "the game closed itself");
    engine::Log::Error("the bot " + stopped);
    status = app::AppOptions::kTimedOutStatus;
  }
  if (options.bot && script) {
    botOutcome.emplace();
    botOutcome->script = options.scriptFile;
    botOutcome->stepsDone = script->StepsDone();
    botOutcome->steps = script->Steps().size();
    botOutcome->requests = net::RoundTrips::Begun() - script->AdminRequestsSent();
    botOutcome->failure = stopped;
  }
  // A scripted run that a signal ends before its last step has not played its script.
  if (!options.bot && g_stop && script && !script->Finished() && status == 0) {
    engine::Log::Error("the run was stopped by a signal, waiting at " + script->Waiting());
    status = app::AppOptions::kTimedOutStatus;
  }
  engine::Log::Info("quillmere stopped after " + std::to_string(frame) + " frames");
  if (options.reportTiming)
    std::printf("%s\n", timing.Report().c_str());
  if (!options.screenshotFile.empty() && !restart) {
    std::string error;
    if (!renderer->SaveScreenshot(options.screenshotFile, error)) {
      engine::Log::Error("cannot write the screenshot " + options.screenshotFile + ": " + error);
      return 1;
    }
  }
  return status;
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
    std::puts(app::AppOptions::Help());
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const std::filesystem::path executable = app::AppPaths::Executable(argv[0]);
  app::AppOptions run = *options;
  // A bot without --data-dir is a new installation: a guest no earlier run has signed in. A
  // bot started again by its script's restart step goes on with the folder the first start made.
  app::BotRun::Carried carried;
  if (run.bot) {
    carried = app::BotRun::FromEnvironment();
    if (!carried.started)
      carried.started = std::chrono::steady_clock::now();
    if (carried.ownDataDir != run.dataDir)
      carried.ownDataDir.clear();
    if (run.dataDir.empty()) {
      std::error_code noTemp;
      const auto fresh =
          app::BotRun::MakeFreshDataDirectory(std::filesystem::temp_directory_path(noTemp), error);
      if (!fresh) {
        engine::Log::Error(error);
        return 1;
      }
      run.dataDir = carried.ownDataDir = fresh->string();
    }
  }
  std::optional<Restart> restart;
  std::optional<app::BotRun::Outcome> botOutcome;
  const int status = Run(run, app::AppPaths::ContentDirectory(run.contentDir, executable),
                         app::AppPaths::ArtDirectory(executable), restart, botOutcome);
  if (restart) {
    if (run.bot) {
      carried.requests += net::RoundTrips::Begun() - restart->adminRequests;
      app::BotRun::HandOn(carried);
    }
    return app::RunRestart::Exec(
        argv[0], app::RunRestart::NextArguments({argv + 1, argv + argc}, restart->dataDir,
                                                restart->line, restart->secondsLeft));
  }
  if (botOutcome) {
    botOutcome->requests += carried.requests;
    botOutcome->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *carried.started).count();
    std::printf("%s\n", app::BotRun::Summary(*botOutcome).c_str());
    std::fflush(stdout);
  }
  if (!carried.ownDataDir.empty()) {
    const std::filesystem::path own = carried.ownDataDir;
    std::error_code failed;
    // A failed run's folder stays to be looked at, unless the run never put anything in it.
    if (status != 0 && !std::filesystem::is_empty(own, failed))
      engine::Log::Info("the bot's data stays in " + own.string());
    else if (std::filesystem::remove_all(own, failed); failed)
      engine::Log::Warning("cannot remove " + own.string() + ": " + failed.message());
  }
  return status;
}
