/*
 * Sets the text key of one info line and declares the line's template kind, with its label as the
 * one wired reference.
 */
#include "src/framework/ui/InfoListItem.h"

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/ui/PageText.h"

namespace game {

void InfoListItem::SetKey(const std::string& key) {
  PageText::SetKey(m_info.Get(), key);
}

void InfoListItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<InfoListItem>("InfoListItem").Reference("m_info", &InfoListItem::m_info);
}

}  // namespace game
