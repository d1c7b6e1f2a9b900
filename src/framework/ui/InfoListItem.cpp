#include "src/framework/ui/InfoListItem.h"

#include "platform/ui/TextLabel.h"
#include "src/framework/ui/PageText.h"

namespace game {

void InfoListItem::SetKey(const std::string& key) {
  PageText::SetKey(m_info.Get(), key);
}

}  // namespace game
