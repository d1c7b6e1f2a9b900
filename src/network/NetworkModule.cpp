#include "src/network/NetworkModule.h"

namespace game {

NetworkModule::NetworkModule() = default;

NetworkModule::~NetworkModule() = default;

}  // namespace game
