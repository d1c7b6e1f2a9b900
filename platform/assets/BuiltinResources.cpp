/*
 * Keeps a table from path to a factory and the asset it last made. Registering only stores the
 * factory, so decoding and file reading wait for Load, which keeps a non-null result and shares it
 * with later callers until UnloadAsset or a new registration drops it. LoadAsync posts that same
 * Load to the main thread and reports through the request.
 */
#include "platform/assets/BuiltinResources.h"

#include <filesystem>

#include "platform/assets/ClipAsset.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/ClipFactory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace assets {

void BuiltinResources::Register(std::string path, Factory factory) {
  // Registering a path again replaces the factory and forgets the made asset; users who hold the
  // old one keep it.
  m_entries[std::move(path)] = Entry{std::move(factory), nullptr};
}

void BuiltinResources::RegisterAsset(std::string path, std::shared_ptr<Asset> asset) {
  // The factory shares ownership, so this asset outlives UnloadAsset and the next Load returns the
  // same object.
  Register(std::move(path), [asset] { return asset; });
}

void BuiltinResources::RegisterPrefab(std::string path, engine::Prefab prefab) {
  std::string name = path;
  Register(std::move(path), [name, prefab = std::move(prefab)] {
    return std::make_shared<PrefabAsset>(name, prefab);
  });
}

void BuiltinResources::RegisterText(std::string path, std::string text) {
  std::string name = path;
  Register(std::move(path),
           [name, text = std::move(text)] { return std::make_shared<TextAsset>(name, text); });
}

void BuiltinResources::RegisterClipFile(std::string path, std::string filePath) {
  // The clip is named by the last part of its path, "Audio/SlotStop" giving "SlotStop", while
  // prefabs and texts keep the whole path.
  std::string name = std::filesystem::path(path).filename().string();
  Register(std::move(path), [name, filePath = std::move(filePath)]() -> std::shared_ptr<Asset> {
    std::string error;
    auto clip = audio::ClipFactory::FromFile(name, filePath, error);
    if (!clip) {
      engine::Log::Warning("[Resources] clip " + filePath + ": " + error);
      return nullptr;
    }
    return std::make_shared<ClipAsset>(name, std::move(clip));
  });
}

size_t BuiltinResources::RegisterClipDirectory(const std::string& folder,
                                               const std::string& directory) {
  namespace fs = std::filesystem;
  size_t count = 0;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives no files and a count of 0.
  for (const auto& item : fs::directory_iterator(directory, error)) {
    const auto extension = item.path().extension().string();
    if (!item.is_regular_file() || (extension != ".json" && extension != ".wav"))
      continue;
    RegisterClipFile(folder + "/" + item.path().stem().string(), item.path().string());
    ++count;
  }
  return count;
}

bool BuiltinResources::Has(const std::string& path) const {
  return m_entries.count(path) > 0;
}

std::shared_ptr<Asset> BuiltinResources::Load(const std::string& path) {
  auto it = m_entries.find(path);
  if (it == m_entries.end())
    return nullptr;
  // A factory that gave null leaves made empty, so the next Load runs it again.
  if (!it->second.made && it->second.factory)
    it->second.made = it->second.factory();
  return it->second.made;
}

std::shared_ptr<BuiltinResources::Request> BuiltinResources::LoadAsync(const std::string& path) {
  auto request = std::make_shared<Request>();
  std::weak_ptr<Request> weak = request;
  engine::Engine::Current().MainThread().Post(engine::Owner(m_lifetime).Bind([this, weak, path] {
    // The task holds the request weakly: when the caller has dropped it, nothing is loaded. The
    // path is looked up only now, so a registration made after the LoadAsync call still counts.
    auto live = weak.lock();
    if (!live || !live->IsValid())
      return;
    if (auto asset = Load(path))
      live->Succeed(std::move(asset));
    else
      live->Fail("no built-in resource at " + path);
  }));
  return request;
}

void BuiltinResources::UnloadAsset(const std::string& path) {
  auto it = m_entries.find(path);
  if (it != m_entries.end())
    it->second.made.reset();
}

bool BuiltinResources::IsLoaded(const std::string& path) const {
  auto it = m_entries.find(path);
  return it != m_entries.end() && it->second.made != nullptr;
}

BuiltinResources& BuiltinResources::Current() {
  static BuiltinResources resources;
  return resources;
}

}  // namespace assets
