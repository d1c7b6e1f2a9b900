#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/StyledText.h"

namespace game {

struct PlayerSchema;

// Another player as the target of an attack, raid or visit, or as a row of a player list.
class FriendData {
 public:
  FriendData() = default;
  FriendData(std::string uID, std::string userName, int32_t nowCityIndex, std::string ImageID,
             int32_t shieldCount, int32_t startCount);

  // The portrait text of a server record: a built-in portrait name ("pop...") as sent,
  // anything else the social network's picture of the player's social id (also for id 0).
  static std::string PortraitText(const PlayerSchema& player);

  int32_t Index = 0;
  std::string UID;  // "default" for the computer-made opponent
  std::string FacebookID;
  std::string FriendImageID;
  std::string UserName;
  int32_t NowCityIndex = 0;  // 0-based
  int32_t StarCount = 0;
  int32_t ShieldCount = 0;

  // The row's widgets when the record is a row of a list of the friends tab.
  engine::Ref<StyledText> IndexText;
  engine::Ref<ui::TextLabel> UserNameText;
  engine::Ref<StyledText> UserStarCountText;
  engine::Ref<ui::Image> FriendImage;
  engine::Ref<ui::Button> ActionButton;
};

}  // namespace game
