#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/UiMath.h"
#include "src/social/LeadboardData.h"

namespace engine {
class GameObject;
}
namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class ImageChanger;
class LeadboardLoopItemLoopScrollView;
class StyledText;

// A ranking panel of the friends tab (the friend ranking or the all-player one): the list,
// the bar with the player's own rank below it, and a fade over the list's top edge that
// follows the scroll.
class RankingPage : public engine::Component {
 public:
  using Rows = std::vector<std::shared_ptr<LeadboardData>>;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  static constexpr float kFadeHeight = 80.0f;
  // More rows than this fill the view: the fade shows and the bottom hides the bar.
  static constexpr int kRowsInView = 5;

  engine::Ref<LeadboardLoopItemLoopScrollView> _allRankingLoopScrollView;
  engine::Ref<engine::GameObject> _myRankGroup;
  engine::Ref<ui::Image> _playerImage;
  engine::Ref<ui::TextLabel> _playerName;
  engine::Ref<StyledText> _startCountText;
  engine::Ref<StyledText> _rankingText;
  engine::Ref<ImageChanger> _rankIcon;
  engine::Ref<ui::Image> _alphaPanel;

  // The friends tab owes a refresh: raised by rows after a successful invitation.
  bool NeedUpdated = false;
  void ChangeNeedUpdatedValue(bool value) { NeedUpdated = value; }
  // Set by the friends tab on the all-player panel: the rows then raise NeedUpdated. The page
  // never calls it.
  std::function<void()> RequestFriendAction;

  void SetupRankingData(const Rows& leadboardDatas);
  void OnScroll(ui::Vector2 position);

  // The player's entry of `list`, or a made-up one (rank -1) from the saved profile.
  static std::shared_ptr<LeadboardData> MyEntry(const Rows& list);

 private:
  void SetupMyRanking(const Rows& list);
  int RowCount() const;

  engine::Event<ui::Vector2>::Id m_scrollListener = 0;
  uint64_t m_portraitRequest = 0;
};

}  // namespace game
