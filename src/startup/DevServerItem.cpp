/*
 * Registers a chooser row's three references under their names and writes a server's title and
 * address into its labels. Either label may be absent; the other is still written.
 */
#include "src/startup/DevServerItem.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void DevServerItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<DevServerItem>("DevServerItem")
      .Reference("m_toggle", &DevServerItem::m_toggle)
      .Reference("m_serverTitle", &DevServerItem::m_serverTitle)
      .Reference("m_serverAddress", &DevServerItem::m_serverAddress);
}

void DevServerItem::SetServerTitleAndAddress(const std::string& title, const std::string& address) {
  if (auto* label = m_serverTitle.Get())
    label->SetText(title);
  if (auto* label = m_serverAddress.Get())
    label->SetText(address);
}

}  // namespace game
