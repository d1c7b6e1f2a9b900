/*
 * Holds template sources until LinkPending turns them into shared, read-only trees. LinkOne links
 * a template and, through callbacks given to the linker, first links those it names, so the order
 * in which sources were added does not matter. A name moves from m_sources to either m_trees or
 * m_failed, and m_linking holds the chain in progress.
 */
#include "platform/ui/TemplateLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ui/TemplateLinker.h"

namespace ui {

namespace {

engine::Prefab PrefabOf(const std::shared_ptr<const TemplateTree>& tree) {
  // The lambda shares ownership of the tree, so a prefab already handed out still works after its
  // template is replaced.
  return engine::Prefab(tree->RootName(), [tree](engine::GameObject& root) { tree->Build(root); });
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  // Keeps the slash: "UI/AlertPopup" gives "UI/", and a top-level name gives an empty text.
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

TemplateLibrary::TemplateLibrary(const ComponentRegistry& registry) : m_registry(registry) {}

std::vector<TemplateError> TemplateLibrary::LoadDirectory(const std::filesystem::path& root) {
  std::error_code error;
  if (!std::filesystem::is_directory(root, error))
    return {{root.string(), "", "is not a folder of templates"}};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The generic form uses "/" on each platform, which FolderOf and the template names depend on.
    std::string name = file.lexically_relative(root).replace_extension().generic_string();
    AddSource(name, file.string(), text.str());
  }
  return LinkPending();
}

void TemplateLibrary::AddSource(const std::string& name, const std::string& file,
                                std::string text) {
  // Forgets an earlier result under this name, otherwise LinkOne would return it and leave the new
  // text unread. Find gives null for the name until it is linked again.
  m_trees.erase(name);
  m_failed.erase(name);
  m_sources[name] = {file, std::move(text)};
}

std::vector<TemplateError> TemplateLibrary::LinkPending() {
  m_errors.clear();
  while (!m_sources.empty()) {
    std::string error;
    // Copied, because LinkOne erases the map entry that owns this key. That erasure is also what
    // ends the loop.
    const std::string name = m_sources.begin()->first;
    LinkOne(name, error);
  }
  return std::move(m_errors);
}

const TemplateTree* TemplateLibrary::LinkOne(const std::string& name, std::string& error) {
  if (auto done = m_trees.find(name); done != m_trees.end())
    return done->second.get();
  if (m_failed.count(name) > 0) {
    error = "template \"" + name + "\" has faults of its own";
    return nullptr;
  }
  // This must come before the source lookup: a template being linked has already left m_sources
  // and would be reported as missing. If A nests B and B nests A, the text reads "A -> B -> A".
  if (std::find(m_linking.begin(), m_linking.end(), name) != m_linking.end()) {
    std::string chain;
    for (const std::string& link : m_linking)
      chain += link + " -> ";
    error = "templates contain each other: " + chain + name;
    return nullptr;
  }
  auto source = m_sources.find(name);
  if (source == m_sources.end()) {
    error = "no template \"" + name + "\"";
    return nullptr;
  }
  const Source taken = std::move(source->second);
  m_sources.erase(source);

  std::string parseError;
  std::optional<json::Value> document = json::Value::Parse(taken.text, parseError);
  if (!document) {
    m_errors.push_back({taken.file, "", parseError});
    m_failed.insert(name);
    error = "template \"" + name + "\" has faults of its own";
    return nullptr;
  }

  m_linking.push_back(name);
  // Passed to the linker for names found in this template; a failure below makes this template
  // fail too.
  auto nested = [this, &name](const std::string& requested, std::string& why) {
    const std::string resolved = ResolveName(name, requested);
    if (resolved.empty()) {
      why = "no template \"" + requested + "\"";
      return static_cast<const TemplateTree*>(nullptr);
    }
    return LinkOne(resolved, why);
  };
  auto prefabs = [this, &nested](const std::string& requested, std::string& why) {
    const TemplateTree* tree = nested(requested, why);
    // Uses the resolved tree's name, since the requested one may be relative to a folder.
    return tree ? GetPrefab(tree->name) : std::nullopt;
  };
  // Each call has its own linker, so nested linking cannot disturb a tree half built further up
  // the chain.
  TemplateLinker linker(m_registry, nested, prefabs);
  std::optional<TemplateTree> tree = linker.Link(name, taken.file, *document, m_errors);
  m_linking.pop_back();

  if (!tree) {
    m_failed.insert(name);
    error = "template \"" + name + "\" has faults of its own";
    return nullptr;
  }
  auto shared = std::make_shared<const TemplateTree>(std::move(*tree));
  m_trees[name] = shared;
  return shared.get();
}

std::string TemplateLibrary::ResolveName(const std::string& from,
                                         const std::string& requested) const {
  // From "UI/AlertPopup", "Parts/RewardItem" is tried as "UI/Parts/RewardItem" first. Failed and
  // in-progress names count as found, so a faulty neighbour is reported rather than replaced by a
  // top-level namesake.
  for (const std::string& candidate : {FolderOf(from) + requested, requested}) {
    const bool linking =
        std::find(m_linking.begin(), m_linking.end(), candidate) != m_linking.end();
    if (linking || m_trees.count(candidate) || m_sources.count(candidate) ||
        m_failed.count(candidate)) {
      return candidate;
    }
  }
  return {};
}

// The pointer is borrowed: adding a source under the same name drops the library's hold on the
// tree.
const TemplateTree* TemplateLibrary::Find(const std::string& name) const {
  auto found = m_trees.find(name);
  return found == m_trees.end() ? nullptr : found->second.get();
}

std::optional<engine::Prefab> TemplateLibrary::GetPrefab(const std::string& name) const {
  auto found = m_trees.find(name);
  if (found == m_trees.end())
    return std::nullopt;
  return PrefabOf(found->second);
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, tree] : m_trees)
    names.push_back(name);
  return names;
}

}  // namespace ui
