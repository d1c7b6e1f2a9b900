/*
 * Fills the null module pointers from GameCore in a copy, leaving those already set and the
 * original untouched; one that GameCore also lacks stays null.
 */
#include "src/startup/StartupModules.h"

#include "src/framework/GameCore.h"

namespace game {

StartupModules StartupModules::Resolved() const {
  StartupModules modules = *this;
  if (!modules.network)
    modules.network = GameCore::Network();
  if (!modules.gameData)
    modules.gameData = GameCore::GameData();
  if (!modules.events)
    modules.events = GameCore::Event();
  if (!modules.dataTable)
    modules.dataTable = GameCore::DataTable();
  if (!modules.audio)
    modules.audio = GameCore::Audio();
  return modules;
}

}  // namespace game
