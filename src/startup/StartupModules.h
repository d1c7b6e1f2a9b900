#pragma once

namespace game {

class AudioModule;
class DataTableModule;
class EventModule;
class GameDataModule;
class NetworkModule;

// The modules the loading and sign-in steps work with. A step reads them when it starts,
// so the game's own modules are taken from GameCore; tests hand in their own.
struct StartupModules {
  NetworkModule* network = nullptr;
  GameDataModule* gameData = nullptr;
  EventModule* events = nullptr;
  DataTableModule* dataTable = nullptr;
  AudioModule* audio = nullptr;

  // Every member that is still empty taken from GameCore.
  StartupModules Resolved() const;
};

}  // namespace game
