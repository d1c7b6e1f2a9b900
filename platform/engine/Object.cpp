/*
 * Ties an object's end to its shared life record, which references still read afterwards, and
 * passes destruction requests to the current engine, if any.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

namespace engine {

Object::Object(std::string name) : m_name(std::move(name)) {}

Object::~Object() {
  m_life->alive = false;
  m_life->freed = true;
}

void Destroy(Object* object) {
  if (object == nullptr)
    return;
  if (Engine* engine = Engine::TryCurrent())
    engine->RequestDestroy(*object);
}

}  // namespace engine
