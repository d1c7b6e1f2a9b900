#pragma once

namespace game {

// Marker base of the row data of the recycling lists; lists hold rows as
// std::shared_ptr<ILoopData> and check the row type they show.
class ILoopData {
 public:
  virtual ~ILoopData() = default;
};

}  // namespace game
