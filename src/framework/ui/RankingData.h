#pragma once

#include <cstdint>
#include <string>

#include "src/framework/ui/ILoopData.h"

namespace game {

// A player in a ranked list.
class RankingData : public ILoopData {
 public:
  std::string PlayerId;
  std::string PlayerName;
  int64_t FacebookId = 0;
  std::string PortraitId;
  int32_t Rank = 0;
};

}  // namespace game
