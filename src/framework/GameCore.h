#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

class AudioModule;
class DataTableModule;
class EventModule;
class GameDataModule;
class GameTime;
class NetworkModule;
class ResourceManager;
class SpriteLoader;
class UIModule;

// Root component of the "Init" scene. At its first frame it builds the nine modules in
// a fixed order and exposes them statically; when destroyed it drops them in reverse.
// The module accessors return nullptr before the first frame and after destruction.
class GameCore : public engine::Component {
 public:
  static GameCore* Instance() { return s_instance.Get(); }
  static GameTime* Time();
  static ResourceManager* Resource();
  static DataTableModule* DataTable();
  static NetworkModule* Network();
  static GameDataModule* GameData();
  static game::SpriteLoader* SpriteLoader();
  static EventModule* Event();
  static AudioModule* Audio();
  static UIModule* UI();

  // Tests only: drops the modules and the instance. Production code never calls it.
  static void ResetForTests();
  // Tests only: told the module's property name after it was stored ("+Time") and after
  // it was released ("-Time").
  static void SetModuleTraceForTests(std::function<void(std::string_view)> trace);
  // The network module the next start builds (a fake transport); empty: the default one.
  static void SetNetworkFactoryForTests(std::function<std::unique_ptr<NetworkModule>()> factory);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void InitializeModules();
  static void ReleaseModules();
  static void OpenFirstScreen();
  static void Trace(std::string_view event);

  static engine::Ref<GameCore> s_instance;
};

}  // namespace game
