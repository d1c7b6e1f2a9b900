#include "src/slot/PageToggleGroup.h"

#include <string>

#include "platform/ui/ComponentRegistry.h"

namespace game {

namespace {

// Templates name the tabs one by one, "m_pageToggle[0]" and "m_pageToggle[1]".
template <size_t Index>
void DeclareTab(ui::ComponentDeclaration<PageToggleGroup>& declaration) {
  declaration.ReferenceProperty<PageToggle>(
      "m_pageToggle[" + std::to_string(Index) + "]",
      [](const PageToggleGroup& group) {
        return Index < group.m_pageToggle.size() ? group.m_pageToggle[Index].Get() : nullptr;
      },
      [](PageToggleGroup& group, PageToggle* tab) {
        if (group.m_pageToggle.size() <= Index)
          group.m_pageToggle.resize(Index + 1);
        group.m_pageToggle[Index] = tab;
      });
}

}  // namespace

void PageToggleGroup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<PageToggleGroup>("PageToggleGroup");
  declaration.Reference("m_toggleGroup", &PageToggleGroup::m_toggleGroup);
  DeclareTab<0>(declaration);
  DeclareTab<1>(declaration);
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
  ui::Toggle* toggle = tab ? tab->Toggle() : nullptr;
  if (group != nullptr && toggle != nullptr)
    group->NotifyToggleOn(*toggle);
}

}  // namespace game
