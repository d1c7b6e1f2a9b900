/*
 * Builds a player record from values given by the caller and leaves the choice of portrait text to
 * FriendLists.
 */
#include "src/city/FriendData.h"

#include <utility>

#include "src/network/FriendLists.h"
#include "src/network/schemas/PlayerSchema.h"

namespace game {

// The shield count comes before the star count here, the reverse of the member order, and both are
// int32_t, so swapped arguments compile silently.
FriendData::FriendData(std::string uID, std::string userName, int32_t nowCityIndex,
                       std::string ImageID, int32_t shieldCount, int32_t startCount)
    : UID(std::move(uID)),
      FriendImageID(std::move(ImageID)),
      UserName(std::move(userName)),
      NowCityIndex(nowCityIndex),
      StarCount(startCount),
      ShieldCount(shieldCount) {}

std::string FriendData::PortraitText(const PlayerSchema& player) {
  return FriendLists::InvitationPicture(player);
}

}  // namespace game
