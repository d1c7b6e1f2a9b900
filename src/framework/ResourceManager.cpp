#include "src/framework/ResourceManager.h"

namespace game {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

}  // namespace game
