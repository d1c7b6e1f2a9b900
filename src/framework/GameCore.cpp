/*
 * Builds the game's modules when the root component starts, hands them out through static
 * accessors and drops them when it is destroyed. Awake claims the single instance, Start creates
 * the modules and opens the first screen, and OnDestroy releases them; each checks the instance
 * first, so a duplicate component neither builds nor tears down anything. The modules, the trace
 * and the network factory live in function-local statics, and the two hooks must be set before
 * Start to affect what it builds.
 */
#include "src/framework/GameCore.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameTime.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {

// Sole owner of the modules. An empty pointer means not built yet or already released, and the
// accessors pass it on as nullptr.
struct Modules {
  std::unique_ptr<GameTime> time;
  std::unique_ptr<ResourceManager> resource;
  std::unique_ptr<DataTableModule> dataTable;
  std::unique_ptr<NetworkModule> network;
  std::unique_ptr<game::SpriteLoader> spriteLoader;
  std::unique_ptr<EventModule> event;
  std::unique_ptr<AudioModule> audio;
  std::unique_ptr<GameDataModule> gameData;
  std::unique_ptr<UIModule> ui;
};

// Constructed on the first call, so nothing here depends on the order in which globals of
// different source files are initialized.
Modules& TheModules() {
  static Modules s_modules;
  return s_modules;
}

std::function<void(std::string_view)>& TheTrace() {
  static std::function<void(std::string_view)> s_trace;
  return s_trace;
}

std::function<std::unique_ptr<NetworkModule>()>& TheNetworkFactory() {
  static std::function<std::unique_ptr<NetworkModule>()> s_factory;
  return s_factory;
}

// Builds one module and stores it before the caller builds the next.
template <typename T>
void Create(std::unique_ptr<T>& slot, std::string_view name) {
  // The constructor finishes before the slot is filled: while a module is being built, its own
  // accessor still returns nullptr, but those of the modules before it already work.
  slot = std::make_unique<T>();
  if (auto& trace = TheTrace())
    trace(std::string("+") + std::string(name));
}

template <typename T>
void Release(std::unique_ptr<T>& slot, std::string_view name) {
  // An empty slot is skipped without a trace, so releasing before the modules were built, or a
  // second time, does nothing.
  if (!slot)
    return;
  // The slot becomes null before the destructor runs, so a module being destroyed can no longer be
  // reached through its accessor.
  slot.reset();
  if (auto& trace = TheTrace())
    trace(std::string("-") + std::string(name));
}

}  // namespace

engine::Ref<GameCore> GameCore::s_instance;

// Like the other accessors, this lends a pointer that dangles once the modules are released, so
// fetch it again rather than keep it.
GameTime* GameCore::Time() {
  return TheModules().time.get();
}
ResourceManager* GameCore::Resource() {
  return TheModules().resource.get();
}
DataTableModule* GameCore::DataTable() {
  return TheModules().dataTable.get();
}
NetworkModule* GameCore::Network() {
  return TheModules().network.get();
}
GameDataModule* GameCore::GameData() {
  return TheModules().gameData.get();
}
game::SpriteLoader* GameCore::SpriteLoader() {
  return TheModules().spriteLoader.get();
}
EventModule* GameCore::Event() {
  return TheModules().event.get();
}
AudioModule* GameCore::Audio() {
  return TheModules().audio.get();
}
UIModule* GameCore::UI() {
  return TheModules().ui.get();
}

void GameCore::Awake() {
  // A second component gives up its own object and leaves the first one's claim untouched. Start
  // repeats the check in case it still runs for the rejected one.
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void GameCore::Start() {
  if (s_instance.Get() != this)
    return;
  InitializeModules();
  OpenFirstScreen();
}

void GameCore::OnDestroy() {
  if (!s_instance.SameAs(this))  // a destroyed object reads absent, so compare identity
    return;
  ReleaseModules();
  s_instance.Reset();
}

void GameCore::InitializeModules() {
  auto& modules = TheModules();
  Create(modules.time, "Time");
  Create(modules.resource, "Resource");
  Create(modules.dataTable, "DataTable");
  // The factory's result takes the same place in the order as the default module. The factory
  // stays set afterwards, so later starts use it too.
  if (auto& factory = TheNetworkFactory()) {
    modules.network = factory();
    if (auto& trace = TheTrace())
      trace("+Network");
  } else {
    Create(modules.network, "Network");
  }
  Create(modules.spriteLoader, "SpriteLoader");
  Create(modules.event, "Event");
  Create(modules.audio, "Audio");
  Create(modules.gameData, "GameData");
  Create(modules.ui, "UI");
}

// Member destruction would not give this order; each module goes after the one built
// after it.
void GameCore::ReleaseModules() {
  // Going backwards lets a module's destructor still use the modules that were built before it.
  auto& modules = TheModules();
  Release(modules.ui, "UI");
  Release(modules.gameData, "GameData");
  Release(modules.audio, "Audio");
  Release(modules.event, "Event");
  Release(modules.spriteLoader, "SpriteLoader");
  Release(modules.network, "Network");
  Release(modules.dataTable, "DataTable");
  Release(modules.resource, "Resource");
  Release(modules.time, "Time");
}

void GameCore::OpenFirstScreen() {
  // A scene without the manager counts as a release build rather than a crash.
  const auto* firebase = FirebaseManager::Instance();
  if (firebase == nullptr)
    engine::Log::Warning("GameCore: no FirebaseManager in the scene; loading \"Home\"");
  if (firebase != nullptr && firebase->IsDevelopEnv()) {
    // A development build without a chooser falls through and loads "Home" directly.
    if (auto* chooser = DevEnvUI::Instance()) {
      chooser->OpenUI();  // the chooser loads "Home" after the choice
      return;
    }
  }
  engine::Engine::Current().Scenes().LoadSceneAsync("Home", engine::LoadSceneMode::Additive);
}

void GameCore::ResetForTests() {
  // The trace and the network factory survive this; a test that installed them clears them by
  // passing an empty function.
  ReleaseModules();
  s_instance.Reset();
}

void GameCore::SetNetworkFactoryForTests(std::function<std::unique_ptr<NetworkModule>()> factory) {
  TheNetworkFactory() = std::move(factory);
}

void GameCore::SetModuleTraceForTests(std::function<void(std::string_view)> trace) {
  TheTrace() = std::move(trace);
}

}  // namespace game
