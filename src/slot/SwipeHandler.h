#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiMath.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class TabButtonGroup;
class TabPageController;

// The horizontal swipe between main tabs: one swipe per touch, measured from the touch's
// start, within 0.4 s of it, acting as a tap on the neighbouring tab's button. Only
// UIController.EnableSwipeGesture writes the gate; it is false until something enables it.
class SwipeHandler : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  bool CanTrigger = false;
  float m_triggerXRatio = 0.15f;  // of the screen width, horizontally
  float m_triggerRatio = 0.16f;   // of the screen width, in all
  engine::Ref<TabPageController> _tabPageController;
  engine::Ref<TabButtonGroup> _tabButtonGroup;

  float TriggerDistanceX() const { return m_triggerDistanceX; }
  float TriggerDistance() const { return m_triggerDistance; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnMoved(ui::Vector2 position);
  void Trigger(int step);

  float m_triggerDistanceX = 0.0f;
  float m_triggerDistance = 0.0f;
  ui::Vector2 m_currentPos;
  ui::Vector2 m_lastPos;
  bool m_isTrigger = false;
  float m_time = 0.0f;
};

}  // namespace game
