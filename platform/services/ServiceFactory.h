#pragma once

#include <filesystem>
#include <memory>

#include "platform/services/HostedServices.h"

namespace engine {
class Engine;
}
namespace settings {
class Settings;
}

namespace services {

class LocalNotificationCenter;

// Builds the real clients of every hosted service for a run and installs them as
// HostedServices::Current(): one service worker, the data directory for what they keep, and a
// frame hook that lets due reminders fire. Remove them (Uninstall) before the engine goes.
class ServiceFactory {
 public:
  static void Install(const settings::Settings& settings, const std::filesystem::path& dataDir,
                      engine::Engine& engine);
  static void Uninstall(engine::Engine& engine);
};

}  // namespace services
