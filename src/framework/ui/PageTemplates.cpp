/*
 * Keeps one template library for the process and hands out prefabs from it by name. The first call
 * that needs the library declares the component kinds, installs the bindings and reads the
 * templates folder; later calls reuse the result. Changing the content root drops the library, and
 * the next use builds it again. Texts from the catalogue are added to the same library, so they
 * can nest the templates read from disk.
 */
#include "src/framework/ui/PageTemplates.h"

#include <map>
#include <memory>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/Log.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TemplateLibrary.h"
#include "src/framework/ui/TemplateKinds.h"

namespace game {

namespace {

// A static inside a function is made on first call, so other static initialisers may use the root
// safely early.
std::string& Root() {
  static std::string root = QM_SOURCE_CONTENT_DIR;
  return root;
}

std::unique_ptr<ui::TemplateLibrary>& LoadedLibrary() {
  static std::unique_ptr<ui::TemplateLibrary> library;
  return library;
}

}  // namespace

void PageTemplates::SetContentRoot(const std::string& root) {
  if (root != Root()) {
    Root() = root;
    // Only a real change of root gets here; setting the same root again keeps the library and the
    // prefabs made from it.
    LoadedLibrary().reset();
  }
}

const std::string& PageTemplates::ContentRoot() {
  return Root();
}

const ui::TemplateLibrary& PageTemplates::Library() {
  std::unique_ptr<ui::TemplateLibrary>& library = LoadedLibrary();
  if (!library) {
    ui::ComponentRegistry& registry = ui::ComponentRegistry::Shared();
    // Kinds and bindings come before LoadDirectory, because the templates read there name these
    // components.
    TemplateKinds::DeclareAll(registry);
    TemplateKinds::InstallBindings();
    library = std::make_unique<ui::TemplateLibrary>(registry);
    for (const ui::TemplateError& error : library->LoadDirectory(Root() + "/templates"))
      engine::Log::Error("template left out: " + error.ToString());
  }
  return *library;
}

engine::Prefab PageTemplates::Get(const std::string& name) {
  if (std::optional<engine::Prefab> prefab = Library().GetPrefab(name))
    return *prefab;
  engine::Log::Error("no template \"" + name + "\"");
  return {};
}

std::optional<engine::Prefab> PageTemplates::FromText(const std::string& name, std::string text) {
  // Prefabs already made keep pointing into their tree, so a tree is never replaced: a text
  // read before answers from its tree, a new text of the same name gets a name of its own.
  static std::map<std::string, std::string> readNames;  // name + text -> name read under
  Library();                                            // the templates it may nest
  // Library() returns a const reference, but adding a source needs the library itself; the call
  // above has made sure it exists.
  ui::TemplateLibrary& library = *LoadedLibrary();
  const std::string key = name + '\n' + text;
  if (auto known = readNames.find(key); known != readNames.end())
    return library.GetPrefab(known->second);
  // With no text read yet, a first text for "UI/Shop" is read as "UI/Shop#0" and a different one
  // as "UI/Shop#1"; the first text given again answers from "UI/Shop#0".
  std::string readName = name + "#" + std::to_string(readNames.size());
  library.AddSource(readName, "catalogue:" + name, std::move(text));
  for (const ui::TemplateError& error : library.LinkPending())
    engine::Log::Error("template left out: " + error.ToString());
  // Noted even when linking reported a fault, so the same text is not added a second time.
  readNames.emplace(key, readName);
  return library.GetPrefab(readName);
}

engine::Prefab PageTemplates::LoadingUI() {
  return Get("UI/LoadingUI");
}

engine::Prefab PageTemplates::AlertPopup() {
  return Get("UI/AlertPopup");
}

engine::Prefab PageTemplates::OptionsPopup() {
  return Get("UI/OptionsPopup");
}

engine::Prefab PageTemplates::InfoListItem() {
  return Get("UI/Parts/InfoItem");
}

engine::Prefab PageTemplates::RewardItem() {
  return Get("UI/Parts/RewardItem");
}

void PageTemplates::RegisterDefaults(assets::BuiltinResources& resources,
                                     const std::string& folder) {
  const ui::TemplateLibrary& library = Library();
  const std::string prefix = folder + "/";
  for (const std::string& name : library.Names()) {
    // For the folder "UI" the prefix is "UI/": "UI/AlertPopup" passes, while "UI/Parts/RewardItem"
    // has another slash after the prefix and is left out.
    const bool inFolder = name.compare(0, prefix.size(), prefix) == 0 &&
                          name.find('/', prefix.size()) == std::string::npos;
    if (inFolder && !resources.Has(name))
      resources.RegisterPrefab(name, *library.GetPrefab(name));
  }
}

}  // namespace game
