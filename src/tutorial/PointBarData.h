#pragma once

#include <cstdint>
#include <string>

#include "src/tutorial/PointStatus.h"

namespace game {

// One point of the milestone bar.
struct PointBarData {
  PointStatus Status = PointStatus::NotReachPoint;
  int32_t Value = 0;  // signed days needed
  std::string ImageIconString;
};

}  // namespace game
