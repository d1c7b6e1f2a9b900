#pragma once

#include <cstdint>
#include <string>

#include "src/framework/Enums.h"
#include "src/framework/ui/ILoopData.h"

namespace game {

// A row of the invitation and recommendation lists.
class InvitationData : public ILoopData {
 public:
  std::string Uid;
  std::string ImageURI;
  std::string UserName;
  int32_t StarCount = 0;
  int64_t CoinCount = 0;
  Enums::InvitationStatus Status{};
  int64_t RequestTime = 0;
};

}  // namespace game
