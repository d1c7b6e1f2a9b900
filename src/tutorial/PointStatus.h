#pragma once

namespace game {

// The state of one milestone of the daily log-in bar.
enum class PointStatus {
  NotReachPoint = 0,
  ReachedPoint = 1,  // reached and not claimed: claimable
  Got = 2,
};

}  // namespace game
