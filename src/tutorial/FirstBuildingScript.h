#pragma once

namespace game {

class TutorialScript;

// The tutorial's first part: the player opens the own city's build list and builds the house
// of land 3 with the coins the manager gave for it; the tap on its entry stores progress 1.
class FirstBuildingScript {
 public:
  static void Enqueue(TutorialScript& script, bool _isATesting);
};

}  // namespace game
