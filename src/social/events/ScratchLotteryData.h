#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/network/schemas/SpinItemSchema.h"
#include "src/network/schemas/WinScratchLotterySchema.h"

namespace game {

// One scratch-card play handed to the scratch-card page.
struct ScratchLotteryData {
  std::string SpinId;  // the server's id of the stored result
  std::optional<SpinItemSchema> SpinResult;
  std::string BackgroundImage;
  std::string FrameImage;
  std::string CoverImage;
  std::vector<WinScratchLotterySchema> WinScratchLotterySchemas;
};

}  // namespace game
