#pragma once

#include <memory>
#include <string>

namespace engine {

// Shared liveness flag of one object. Outlives the object so that references
// can tell "destroyed" from "alive" without touching freed memory.
struct ObjectLife {
  bool alive = true;
  bool freed = false;
};

// Base of everything the engine can destroy: game objects and components.
class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }

  // False from the moment Destroy is requested; memory is reclaimed at the end of the frame.
  bool IsAlive() const { return m_life->alive; }
  const std::shared_ptr<ObjectLife>& Life() const { return m_life; }

 protected:
  friend class Engine;
  friend class GameObject;
  void MarkDead() { m_life->alive = false; }

 private:
  std::string m_name;
  std::shared_ptr<ObjectLife> m_life = std::make_shared<ObjectLife>();
};

// Requests destruction of a game object (with its children) or of one component.
// The object reads as absent at once and is reaped at the end of the frame.
void Destroy(Object* object);
inline void Destroy(Object& object) {
  Destroy(&object);
}

}  // namespace engine
