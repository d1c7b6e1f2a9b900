#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/social/LeadboardData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class ImageChanger;
class StyledText;

// One row of a ranking: medal or rank, portrait, name and stars, and a button that follows
// who the player is: the player, a friend (visit, or a plain mark on the all-player ranking),
// a player with a request either way, or anyone else (send a request).
class LeadboardLoopItem : public LoopItemBase<std::shared_ptr<LeadboardData>> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> _playerImage;
  engine::Ref<ui::TextLabel> _playerName;
  engine::Ref<StyledText> _startCountText;
  engine::Ref<StyledText> _rankingText;
  engine::Ref<ImageChanger> _rankIcon;
  engine::Ref<ui::Button> _actionBtn;
  engine::Ref<StyledText> _actionBtnText;

  // The rank beside the medal: the number from 4 on, "-" for no rank, nothing for 1 to 3.
  static std::string RankText(int32_t ranking);

  enum class Action { Me, Friend, Visit, Pending, Add };
  // What the row's button offers for `row`, from the player's uid and the cached lists.
  static Action ActionFor(const LeadboardData& row);
  static std::string_view ActionLabelKey(Action action);

 protected:
  void OnRefreshItem() override;

 private:
  void ShowAction(Action action);
  void SendInvitation();

  uint64_t m_portraitRequest = 0;
};

}  // namespace game
