/*
 * Registers the pool's template kind, binding its template, template parent and template copy to
 * members inherited from the object pool base.
 */
#include "src/slot/FlyRewardPool.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void FlyRewardPool::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FlyRewardPool>("FlyRewardPool")
      .Reference("m_template", &FlyRewardPool::m_template)
      .Reference("m_templateParent", &FlyRewardPool::m_templateParent)
      .TemplateField("m_templateCopy", &FlyRewardPool::m_templateCopy);
}

}  // namespace game
