#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/Operation.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Prefab.h"

namespace assets {

// What the game ships inside itself, by path ("Audio/SlotStop", "UI/AlertPopup"): templates,
// clips and texts. An entry is made on first load and kept until it is unloaded.
class BuiltinResources {
 public:
  using Factory = std::function<std::shared_ptr<Asset>()>;
  using Request = Operation<std::shared_ptr<Asset>>;

  BuiltinResources() = default;
  BuiltinResources(const BuiltinResources&) = delete;
  BuiltinResources& operator=(const BuiltinResources&) = delete;

  void Register(std::string path, Factory factory);
  void RegisterAsset(std::string path, std::shared_ptr<Asset> asset);
  void RegisterPrefab(std::string path, engine::Prefab prefab);
  void RegisterText(std::string path, std::string text);
  // A WAVE file or clip descriptor on disk, decoded when first loaded.
  void RegisterClipFile(std::string path, std::string filePath);
  // Every "*.json" and "*.wav" file of the directory, under folder + "/" + its stem.
  size_t RegisterClipDirectory(const std::string& folder, const std::string& directory);

  bool Has(const std::string& path) const;
  // Completes on the main thread in a later frame; an unknown path or a factory that gives
  // nothing completes as failed with no asset.
  std::shared_ptr<Request> LoadAsync(const std::string& path);
  std::shared_ptr<Asset> Load(const std::string& path);
  // Drops the made asset from memory; the next load makes it again.
  void UnloadAsset(const std::string& path);
  bool IsLoaded(const std::string& path) const;

  // The resources of this run.
  static BuiltinResources& Current();

 private:
  struct Entry {
    Factory factory;
    std::shared_ptr<Asset> made;
  };
  std::map<std::string, Entry> m_entries;
  // Posted completions are bound to this: they do nothing once these resources are gone.
  engine::Lifetime m_lifetime;
};

}  // namespace assets
