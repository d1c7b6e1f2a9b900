#include "src/network/GameDataModule.h"

namespace game {

GameDataModule::GameDataModule() = default;

GameDataModule::~GameDataModule() = default;

}  // namespace game
