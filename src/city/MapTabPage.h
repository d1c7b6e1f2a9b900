#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/slot/TabPage.h"

namespace game {

class PackageGroup;

// Main tab 2, the world map. So far: the starter offer's button, refreshed whenever the map
// becomes current; once the start-up overlay has closed and no tutorial is due,
// it asks the game manager for the open-game pop-ups.
class MapTabPage : public TabPage {
 public:
  engine::Ref<PackageGroup> _packageGroup;  // the starter offer's button

  void Init() override;
  void Resume() override;
  void Pause() override;

 private:
  static engine::Task<void> OpenGamePopupsWhenReady(engine::Ref<MapTabPage> self);
};

}  // namespace game
