/*
 * Registers StyledText as a template kind that inherits from the kind registered as "Text".
 */
#include "src/framework/StyledText.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void StyledText::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<StyledText>("StyledText").Inherit<ui::TextLabel>(registry.Find("Text"));
}

}  // namespace game
