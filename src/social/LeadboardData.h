#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "src/framework/ui/ILoopData.h"

namespace game {

// A row of the friend and all-player rankings.
class LeadboardData : public ILoopData {
 public:
  std::string Uid;
  std::string FBId;
  std::string IconeString;
  std::string UserName;
  int32_t StarCount = 0;
  int64_t CoinCount = 0;
  int32_t Ranking = 0;
  bool isAllRanking = false;
  std::function<void()> NeedUpdatedAction;
};

}  // namespace game
