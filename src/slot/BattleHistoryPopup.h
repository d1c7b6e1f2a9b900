#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/BattleHistoryRecord.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/BattlesSchema.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class BattleHistoryLoopScrollView;

// What other players did to the player's city (UIPageType::BattleHistoryPopup): the
// reports of the game-data model, a separator where the seen ones begin, and further pages
// of 10 read when the list is scrolled to its end. Closing marks the newest report seen.
class BattleHistoryPopup : public UIPageAnimator {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  BattleHistoryPopup();

  engine::Ref<BattleHistoryLoopScrollView> m_loopScrollView;
  engine::Ref<ui::Image> m_loadingIcon;
  engine::Ref<ui::TextLabel> m_endText;

  void RefreshData(bool resetPos);
  void RequestMoreRecords();
  // A reply carries the page it asked for: one that is no longer the next page (a second
  // request for it went out after a reopening, and the first has landed) adds nothing.
  void OnReceivedReports(int32_t page, std::optional<BattlesSchema> battles,
                         NetworkErrorMessage message);
  void HideEndText();
  void OnRevengePlayerClicked(const BattleHistoryRecord& record);

  bool IsRequestingData() const { return m_requestingData; }

  // The copy of `records` the list shows, with the separator placed for `lastSeen`.
  static std::vector<BattleHistoryRecord> WithSeparator(std::vector<BattleHistoryRecord> records,
                                                        int64_t lastSeen, bool allReportsReceived);

 protected:
  void OnOpen(const std::any& data) override;
  void OnClose() override;

 private:
  bool m_requestingData = false;
};

}  // namespace game
