#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/slot/ActivityEntranceButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A column of entrance buttons, one per running timed event, on the map and the slot page.
// Buttons are made on first need, reused by position and never removed.
class SideBars : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Prefab _rouletteEntranceTemplate;
  engine::Prefab _scratchLotteryEntranceTemplate;
  engine::Ref<engine::GameObject> _container;  // where the buttons go

  // Outside the tutorial: the current events on their buttons, then the bar shows; in the
  // tutorial the bar hides. The animation flag has no effect.
  void Show(bool withSlideAnimation);
  void Hide(bool withSlideAnimation);

  const std::vector<engine::Ref<ActivityEntranceButton>>& Entrances() const {
    return m_activityEntranceList;
  }

 private:
  void SetActivityEntrances();
  void RemoveActivityEntrances();
  ActivityEntranceButton* MakeButton(ActivityGameType kind);

  std::vector<engine::Ref<ActivityEntranceButton>> m_activityEntranceList;
};

}  // namespace game
