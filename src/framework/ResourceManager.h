#pragma once

namespace game {

// Asset loading by address and built-in resources by path.
class ResourceManager {
 public:
  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;
};

}  // namespace game
