#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A named template of a scene-object tree: a builder that fills a fresh root.
class Prefab {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Prefab() = default;
  Prefab(std::string name, Builder build) : m_name(std::move(name)), m_build(std::move(build)) {}

  const std::string& GetName() const { return m_name; }
  bool IsValid() const { return static_cast<bool>(m_build); }
  void Build(GameObject& root) const;

 private:
  std::string m_name;
  Builder m_build;
};

// A new instance of the prefab as the last child of `parent`; every Awake of the new tree
// (that is active) has run when it returns.
GameObject& Instantiate(const Prefab& prefab, GameObject& parent);
// A new instance as a root of `scene`.
GameObject& Instantiate(const Prefab& prefab, Scene& scene);

}  // namespace engine
