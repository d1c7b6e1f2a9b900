#pragma once

namespace game {

class TutorialScript;

// The tutorial's second part: the name-change dialog opens by itself and the player picks a
// name and portrait; the closing words greet the player by the name just chosen.
class NameChangeScript {
 public:
  static void Enqueue(TutorialScript& script, bool _isATesting);

 private:
  // The guide's greeting, its text made when the state starts, from the name stored then.
  static void GreetByName(TutorialScript& script);
};

}  // namespace game
