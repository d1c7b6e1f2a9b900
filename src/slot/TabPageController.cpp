#include "src/slot/TabPageController.h"

namespace game {

void TabPageController::Awake() {
  CurrentTabPageIndex = _defaultTabPageIndex;
}

void TabPageController::Init() {
  const auto pages = _tabPages;  // a page's Init may rearrange the scene
  for (const auto& page : pages) {
    if (TabPage* alive = page.Get())
      alive->Init();
  }
  if (TabPage* current = GetSpecificTabPage(CurrentTabPageIndex))
    current->Resume();
}

TabPage* TabPageController::GetSpecificTabPage(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= _tabPages.size())
    return nullptr;
  return _tabPages[static_cast<size_t>(index)].Get();
}

}  // namespace game
