#pragma once

#include <memory>

#include "platform/engine/Ref.h"
#include "src/slot/ActivityEntranceButton.h"
#include "src/social/events/EventCountdown.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class EventArgs;

// The side bar's entrance to one scratch-lottery event: its icon and the countdown to the
// event's end, at which it goes away. A tap reads the event's cards (from the cache while
// fresh) and opens the card list.
class ScratchLotteryEntranceButton : public ActivityEntranceButton {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> _entranceImage;
  engine::Ref<ui::TextLabel> _timer;

  void SetActivity(std::shared_ptr<ActivitySchema> activity) override;
  void RemoveActivity() override;
  ActivityGameType Kind() const override { return ActivityGameType::scratchLottery; }

  bool IsRequesting() const { return _requesting; }
  int64_t EndTime() const { return _endTime; }

 protected:
  void OpenEntrance() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnReceiveScratchLotteryList(const EventArgs& args);

  int64_t _endTime = 0;
  EventCountdown _countdown;
  bool _requesting = false;
};

}  // namespace game
