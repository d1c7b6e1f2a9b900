#include "src/social/FriendTabPage.h"

#include <string>

#include "platform/engine/Log.h"
#include "src/city/FriendCityManager.h"

namespace game {

void FriendTabPage::Init() {
  if (FriendCityManager* manager = FriendCityManager::Instance())
    manager->Init();
}

// The controller slides the pages into line; nothing of its own to show yet.
void FriendTabPage::Resume() {}

void FriendTabPage::Pause() {}

void FriendTabPage::SetupFriendListInteractButton(Enums::InteractFriendCityType interactType) {
  engine::Log::Info("[FriendTab] no target list rows to set up for " +
                    std::string(Enums::NameOf(interactType)));
}

void FriendTabPage::SetupRevengeList() {
  engine::Log::Info("[FriendTab] no revenge list rows to rebuild");
}

void FriendTabPage::SetupRevengeListActionButton(Enums::InteractFriendCityType revengeType) {
  engine::Log::Info("[FriendTab] no revenge list rows to set up for " +
                    std::string(Enums::NameOf(revengeType)));
}

void FriendTabPage::VisitRankingFriend(const LeadboardData& row) {
  engine::Log::Info("[FriendTab] no visit of " + row.Uid + " from the ranking yet");
}

}  // namespace game
