/*
 * Keeps one current index over a list of pages and passes start, resume and pause on to them. A
 * switch checks the target page first, then hands over from the old page to the new one, and last
 * moves the whole row with a single tween sequence. Awake has to come before Init, because Init
 * ends by resuming the page at the current index.
 */
#include "src/slot/TabPageController.h"

#include <string>

#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void TabPageController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TabPageController>("TabPageController")
      .Field("_defaultTabPageIndex", &TabPageController::_defaultTabPageIndex)
      .Field("_defaultPageWidth", &TabPageController::_defaultPageWidth)
      .Field("_slideDuration", &TabPageController::_slideDuration);
}

void TabPageController::Awake() {
  CurrentTabPageIndex = _defaultTabPageIndex;
}

void TabPageController::Init() {
  const auto pages = _tabPages;  // a page's Init may rearrange the scene
  for (const auto& page : pages) {
    if (TabPage* alive = page.Get())
      alive->Init();
  }
  // Comes after the loop, so the current page resumes only once the other pages have had their
  // Init too.
  Resume();
}

void TabPageController::Resume() {
  if (TabPage* current = GetSpecificTabPage(CurrentTabPageIndex))
    current->Resume();
}

void TabPageController::Pause() {
  if (TabPage* current = GetSpecificTabPage(CurrentTabPageIndex))
    current->Pause();
}

TabPage* TabPageController::GetSpecificTabPage(int32_t index) const {
  // With five pages, -1 and 5 both give nullptr, so callers need only the one null check for a bad
  // index and a page that is gone.
  if (index < 0 || static_cast<size_t>(index) >= _tabPages.size())
    return nullptr;
  return _tabPages[static_cast<size_t>(index)].Get();
}

void TabPageController::SwitchToTabPage(int32_t index) {
  TabPage* next = GetSpecificTabPage(index);
  // A refused switch changes nothing: the current page is not paused and a running slide goes on.
  if (next == nullptr || !next->IsAvailable())
    return;
  // Kept because the current index is overwritten below, while Slide still needs to know where the
  // move began.
  const int32_t previous = CurrentTabPageIndex;
  if (index != previous) {
    if (TabPage* old = GetSpecificTabPage(previous))
      old->Pause();
    // While Pause and Resume run, CurrentTabPageIndex still names the old page; the new index is
    // stored after both.
    next->Resume();
    CurrentTabPageIndex = index;
    LogSwitch(index);
  }
  Slide(previous, index);
}

void TabPageController::LogSwitch(int32_t index) const {
  UIController* controller = UIController::Instance();
  if (index == kMapTab && controller != nullptr && controller->CanSendClickedHintEvent) {
    // Cleared on use, so further taps on the map tab log no hint click until the flag is set
    // again.
    controller->CanSendClickedHintEvent = false;
    FirebaseManager::LogEvent("click_build_hint", "interact_button", "Nav_Button");
  }
  if (!TutorialManager::IsInTutorial() && PlayerDataController::NowLevel() == 1)
    FirebaseManager::LogEvent("click_button", "button_name", "TabPage_" + std::to_string(index));
}

void TabPageController::Slide(int32_t from, int32_t index) {
  _moveSequence.Kill(false);  // a second switch slides on from where the first left off
  auto sequence = tween::Sequence::Create();
  sequence.SetLink(*this);
  for (size_t i = 0; i < _tabPages.size(); ++i) {
    TabPage* page = _tabPages[i].Get();
    ui::RectTransform* rect = page ? page->_rectTransform.Get() : nullptr;
    if (rect == nullptr)
      continue;
    // With width 360 and index 3, page 2 goes to -360, page 3 to 0 and page 4 to 360. The loop
    // counter is made signed before the subtraction, as an unsigned one would wrap for pages left
    // of the target.
    const float x = _defaultPageWidth * static_cast<float>(static_cast<int32_t>(i) - index);
    // Each move starts at time 0, so the pages travel side by side and not one after another.
    sequence.Insert(0.0f, tween::DoAnchorPosX(*rect, x, _slideDuration));
  }
  // The tutorial's slot part waits for the slide from the map onto the slot page.
  if (TutorialManager::IsInTutorial()) {
    // The friend page sends the event from whichever tab the slide began, the slot page only when
    // coming from the map.
    sequence.OnComplete([from, index] {
      if ((from == kMapTab && index == kSlotTab) || index == kFriendTab) {
        if (EventModule* bus = GameCore::Event())
          bus->Invoke(EventType::Tutorial, EventArgs::Empty());
      }
    });
  }
  _moveSequence = sequence;
}

}  // namespace game
