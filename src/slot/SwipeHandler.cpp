/*
 * Turns a quick, mostly horizontal one-finger drag into a tap on the neighbouring tab's button.
 * Start fixes the distance thresholds, Update follows the touch phases, OnMoved judges direction,
 * length and time, and Trigger picks the target tab. The start position and the clock are set when
 * a touch begins, and a flag set on success keeps the rest of that touch from changing the tab
 * again.
 */
#include "src/slot/SwipeHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/InputState.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/UIController.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"

namespace game {

namespace {
constexpr float kMaxSwipeSeconds = 0.4f;
constexpr float kDegreesPerRadian = 57.29578f;
// Within 55 degrees of horizontal, measured from the screen's up direction.
constexpr float kMinAngle = 35.0f;
constexpr float kMaxAngle = 145.0f;
}  // namespace

void SwipeHandler::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SwipeHandler>("SwipeHandler")
      .Field("CanTrigger", &SwipeHandler::CanTrigger)
      .Field("m_triggerXRatio", &SwipeHandler::m_triggerXRatio)
      .Field("m_triggerRatio", &SwipeHandler::m_triggerRatio);
}

void SwipeHandler::Start() {
  const ui::UiSystem* system = ui::UiSystem::TryCurrent();
  const float width = system ? system->ScreenSize().x : 0.0f;
  // Both thresholds are in screen units and are worked out once. On a screen 1000 wide they are
  // 150 and 160, so a level drag must pass 160, while dx 155 with dy 50 is enough at a length of
  // about 163.
  m_triggerDistanceX = m_triggerXRatio * width;
  m_triggerDistance = m_triggerRatio * width;
}

void SwipeHandler::Update() {
  // The clock also runs on frames that return early below; that does no harm, since each touch
  // seen to begin sets it back to zero.
  m_time += engine::Engine::Current().GetTime().DeltaTime();
  ui::UiSystem* system = ui::UiSystem::TryCurrent();
  if (system == nullptr || !CanTrigger)
    return;
  const ui::InputState& input = system->Input();
  if (input.TouchCount() != 1)
    return;
  const ui::Touch& touch = input.GetTouch(0);
  switch (touch.phase) {
    case ui::TouchPhase::Began:
      m_time = 0.0f;
      m_lastPos = touch.position;
      break;
    case ui::TouchPhase::Moved:
      if (!m_isTrigger)
        OnMoved(touch.position);
      break;
    case ui::TouchPhase::Ended:
      m_isTrigger = false;  // only the end of a touch re-arms the gesture
      break;
    default:
      break;
  }
}

void SwipeHandler::OnMoved(ui::Vector2 position) {
  m_currentPos = position;
  const float dx = m_currentPos.x - m_lastPos.x;
  const float dy = m_currentPos.y - m_lastPos.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  if (distance <= 0.0f)
    return;  // no direction to measure
  // Screen y grows downwards, so up is (0, -1); clamp against a rounding step above 1.
  const float cosine = std::clamp(-dy / distance, -1.0f, 1.0f);
  // Straight up gives 0 degrees, level 90 in either direction and straight down 180, so one range
  // covers swipes to the left and to the right.
  const float angle = std::acos(cosine) * kDegreesPerRadian;
  if (!(angle > kMinAngle && angle < kMaxAngle))
    return;
  if (std::fabs(dx) <= m_triggerDistanceX || m_time >= kMaxSwipeSeconds ||
      distance <= m_triggerDistance)
    return;
  // Measuring restarts here even if Trigger then refuses the step, while the clock keeps running
  // from the touch's start.
  m_lastPos = position;
  // A drag to the left has a negative dx and moves on to the next higher tab index.
  Trigger(dx < 0.0f ? 1 : -1);
}

void SwipeHandler::Trigger(int step) {
  const UIController* controller = UIController::Instance();
  const TabPageController* pages = _tabPageController.Get();
  if (pages == nullptr && controller != nullptr)
    pages = controller->TabPage();
  TabButtonGroup* bar = _tabButtonGroup.Get();
  if (bar == nullptr && controller != nullptr)
    bar = controller->TabBtnGroup();
  if (pages == nullptr || bar == nullptr)
    return;
  const int32_t current = pages->CurrentTabPageIndex;
  // The slot tab may still step up to the one after it, and tab 0 has nothing below it.
  const bool canMove = step > 0 ? current <= TabPageController::kSlotTab : current > 0;
  if (!canMove)
    return;
  // Set only once a step is certain, so a refused one does not use up the touch.
  m_isTrigger = true;
  bar->TriggerSpecificButton(current + step);
}

}  // namespace game
