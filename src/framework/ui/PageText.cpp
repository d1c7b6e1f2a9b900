/*
 * Fills a label from a text key, choosing the way by what the label carries and how the key
 * begins.
 */
#include "src/framework/ui/PageText.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/StringKeyCode.h"

namespace game {

void PageText::SetKey(ui::TextLabel* label, const std::string& key) {
  if (label == nullptr)
    return;
  // Must come before key.front() below, which needs at least one character.
  if (key.empty()) {
    label->SetText({});
    return;
  }
  if (auto* keyList = label->GetGameObject().GetComponent<StringKeyCode>()) {
    keyList->SetValue(key);
    return;
  }
  label->SetText(key.front() == '^' ? Extension::Translate(key) : key);
}

}  // namespace game
