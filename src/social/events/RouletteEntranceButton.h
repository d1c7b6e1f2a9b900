#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Ref.h"
#include "src/framework/EventModule.h"
#include "src/slot/ActivityEntranceButton.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class EventArgs;

// The side bar's button of one prize-wheel event: its icon and a countdown to the end of the
// event's current phase (running, results being prepared, claim window), re-evaluated at each
// countdown's end; the button leaves when the claim window closes. A tap opens the event's
// leaderboard once it has arrived.
class RouletteEntranceButton : public ActivityEntranceButton {
 public:
  enum class EventStage { InPeriod = 1, WaitForReward = 2, Reward = 3 };

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_entranceImage;
  engine::Ref<ui::Image> m_endArea;
  engine::Ref<ui::TextLabel> m_timer;

  void SetActivity(std::shared_ptr<ActivitySchema> activity) override;
  void RemoveActivity() override;
  ActivityGameType Kind() const override { return ActivityGameType::wheel; }

  EventStage Stage() const { return m_eventStage; }
  bool IsRequesting() const { return m_requesting; }

 protected:
  void OnUpdate() override;
  void OpenEntrance() override;
  void OnDestroy() override;

 private:
  void OnReceivedLeaderboard(const EventArgs& args);
  void OnReceivedRouletteGame(const EventArgs& args);
  void SubscribeWheelList();
  void UnsubscribeWheelList();

  bool m_requesting = false;
  EventStage m_eventStage = EventStage::InPeriod;
  int64_t m_endTime = 0;
  int64_t m_currentRemainTime = 0;
  bool m_wheelListSubscribed = false;
};

}  // namespace game
