#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ActivitySpinSchema.h"
#include "src/social/events/EventCountdown.h"
#include "src/social/events/ScratchLotteryListData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class EventArgs;
class ScratchLotteryItem;

// The cards of one scratch-lottery event (UIPageType::ScratchLotteryListUI): a row per card
// with its pictures and its play or store button, the countdown to the next free card (whose
// end reads the list again) and the countdown to the event's end. Playing a card has the
// server draw the result, then opens the card page with it.
class ScratchLotteryListUI : public UIPageAnimator {
 public:
  using CardList = std::vector<std::shared_ptr<ScratchLotteryListData>>;

  ScratchLotteryListUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Button> _closeBtn;
  engine::Ref<ui::Button> _infoBtn;
  engine::Ref<ui::Image> _bgImage;
  engine::Ref<ui::Image> _titleImage;
  engine::Prefab _scratchLotteryItemTemplate;
  engine::Ref<engine::GameObject> _scratchLotteryGroupRT;
  engine::Ref<ui::TextLabel> _updateTimerText;
  engine::Ref<ui::TextLabel> _endTimerText;

  void OnClickPlayBtn(int32_t index);
  void OpenInfoUI();

  int32_t ActivityID() const { return _activityID; }
  const std::vector<engine::Ref<ScratchLotteryItem>>& Rows() const { return _scratchLotteries; }
  const CardList& Cards() const { return _scratchLotteryListDatas; }
  bool IsRequesting() const { return _isRequesting; }
  const EventCountdown& NextFreeCountdown() const { return m_updateCountdown; }
  const EventCountdown& EndCountdown() const { return m_endCountdown; }

  // Paid cards bought and acknowledged whose play has not succeeded yet, by event and game:
  // they play again without a new purchase. Kept beyond the page, which closes on a failure.
  static int32_t PaidUnplayed(int32_t activityId, int32_t gameId);
  static void ClearPaidUnplayedForTests() { PaidMarks().clear(); }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnUpdate() override;
  void OnPause() override;
  void OnDestroy() override;

 private:
  static std::map<std::pair<int32_t, int32_t>, int32_t>& PaidMarks();

  void InitCommonData();
  void MakeRows(size_t count);
  void SetupScratchLottery();
  void ResetScratchLottery();
  void RefreshScratchList(const EventArgs& args);
  void RequestRefresh();
  void OnPurchasedCard(int32_t index);
  void OnRequestScratchSpin(std::optional<ActivitySpinSchema> schema, NetworkErrorMessage message);
  void ShowFailureAndClose();
  const ScratchLotteryListData* Card(int32_t index) const;

  int32_t _activityID = 0;
  int64_t _nextCanPlayTime = 0;
  int64_t _activityEndTime = 0;
  EventCountdown m_updateCountdown;
  EventCountdown m_endCountdown;
  // The next-free countdown reads the list again once per crossing from above zero to zero.
  bool m_refreshArmed = false;
  int32_t _playingScratchIndex = -1;
  std::vector<engine::Ref<ScratchLotteryItem>> _scratchLotteries;
  CardList _scratchLotteryListDatas;
  bool _isRequesting = false;
  bool m_refreshSubscribed = false;
  bool m_playing = false;  // a play's draw is outstanding
  // A card was played since the list was read: the server has moved that card's next turn,
  // so the list reads again once it is back on top after the card.
  bool m_playedSinceRead = false;
  bool m_leftForPlayedCard = false;
};

}  // namespace game
