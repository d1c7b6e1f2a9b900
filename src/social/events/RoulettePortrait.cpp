/*
 * Chooses which portrait text a ranked player gets and passes it to SocialPortrait, which does the
 * showing.
 */
#include "src/social/events/RoulettePortrait.h"

#include <string>

#include "src/framework/ui/RankingData.h"
#include "src/social/SocialPortrait.h"

namespace game {

// The prefix must stand at position 0: "pop3" is used as it is, while "mypop" with id 77 gives
// "77". With an id of 0 or less the text stays empty.
void RoulettePortrait::Show(engine::Component& owner, ui::Image* image, const RankingData& player,
                            uint64_t& requestCounter) {
  std::string portrait;
  if (player.PortraitId.rfind("pop", 0) == 0)
    portrait = player.PortraitId;
  else if (player.FacebookId > 0)
    portrait = std::to_string(player.FacebookId);
  SocialPortrait::Show(owner, image, portrait, requestCounter);
}

}  // namespace game
