/*
 * Hands each tab of a window its action and lets code choose the active tab through the toggle
 * group. SetStaticToggles has to run before SwitchToggle, because a tab finds its toggle during
 * that setup.
 */
#include "src/slot/PageToggleGroup.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void PageToggleGroup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<PageToggleGroup>("PageToggleGroup")
      .Reference("m_toggleGroup", &PageToggleGroup::m_toggleGroup)
      .ReferenceList("m_pageToggle", &PageToggleGroup::m_pageToggle);
}

void PageToggleGroup::SetStaticToggles(const std::vector<std::function<void()>>& clickList) {
  if (clickList.size() != m_pageToggle.size())
    return;
  for (size_t i = 0; i < m_pageToggle.size(); ++i) {
    if (PageToggle* tab = m_pageToggle[i].Get())
      tab->SetupToggle(clickList[i]);
  }
}

void PageToggleGroup::SwitchToggle(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_pageToggle.size())
    return;
  PageToggle* tab = m_pageToggle[static_cast<size_t>(index)].Get();
  ui::ToggleGroup* group = m_toggleGroup.Get();
  // Null for a tab that was not set up yet, in which case the request is dropped.
  ui::Toggle* toggle = tab ? tab->Toggle() : nullptr;
  if (group != nullptr && toggle != nullptr)
    group->NotifyToggleOn(*toggle);
}

}  // namespace game
