#pragma once

namespace game {

// The client's model of the server data that features share; announces arrivals on the
// event bus.
class GameDataModule {
 public:
  GameDataModule();
  ~GameDataModule();
  GameDataModule(const GameDataModule&) = delete;
  GameDataModule& operator=(const GameDataModule&) = delete;
};

}  // namespace game
