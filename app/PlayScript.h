#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiSystem.h"

namespace engine {
class SceneManager;
}

namespace app {

// A scripted player for whole-run tests and demonstrations: one step a line, each waiting for
// what a person would wait for (a scene, a button on screen, the analytics sent) before it
// acts, so a run ends on what happened rather than on a frame count.
//
//   wait-scene NAME     until the scene NAME is loaded
//   wait-object PATH    until an active object at PATH exists
//   wait-gone PATH      until no active object at PATH exists
//   wait-text PATH TEXT until the label of the active object at PATH shows TEXT exactly
//   tap PATH            once PATH is on screen and takes taps there, taps its centre
//   tap-at X Y          taps the screen point (canvas units)
//   tap-step PART STEP  once the control marked as step STEP of tutorial part PART is on
//                       screen and takes taps there (itself or the tutorial overlay's copy
//                       of it), taps its centre: `tap-step SlotMachine Step2`
//   back                the back key
//   type TEXT           types TEXT into the selected field
//   frames N            lets N frames pass
//   wait-delivered      until no analytics event waits in the data directory's queues (for
//                       half a second of wall time)
//   screenshot FILE     saves the screen as PNG (needs a drawing run)
//   check-labels        every shown text fits its box, as the renderer measures it (needs a
//                       drawing run); the script stops on the first screen where one does not
// Blank lines and lines starting with '#' are skipped.
class PlayScript {
 public:
  enum class Kind {
    WaitScene,
    WaitObject,
    WaitGone,
    WaitText,
    Tap,
    TapAt,
    TapStep,
    Back,
    Type,
    Frames,
    WaitDelivered,
    Screenshot,
    CheckLabels
  };
  struct Step {
    Kind kind;
    std::string text;   // scene, path, typed text or file
    std::string shown;  // the label text wait-text waits for
    float x = 0, y = 0;
    long count = 0;
    int line = 0;
    int part = 0;  // tap-step: the tutorial part and step, as their numbers
    int tutorialStep = 0;
  };

  // What the steps act on. `screenshot` is null in runs that draw nothing, and `measuresText`
  // false.
  struct World {
    engine::SceneManager& scenes;
    ui::UiSystem& ui;
    std::filesystem::path dataDir;
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    bool measuresText = false;
    // The control marked as a tutorial part's step, or null while none is registered; null in
    // runs without the game's tutorial.
    std::function<engine::GameObject*(int part, int step)> markedControl;
    // The tutorial overlay's copy of the pointed control, which takes its taps while the
    // overlay points at it; null while it points at nothing.
    std::function<engine::GameObject*()> overlayCopy;
  };

  // The shown labels whose text, at the size it is drawn, is wider or taller than its box:
  // "path: \"text\" needs WxH in WxH".
  static std::vector<std::string> LabelsOutsideTheirBoxes(engine::SceneManager& scenes);

  // Reads the script; on a bad line returns nothing and says which in `error`.
  static std::optional<PlayScript> Parse(const std::string& text, std::string& error);
  static std::optional<PlayScript> Load(const std::filesystem::path& file, std::string& error);

  const std::vector<Step>& Steps() const { return m_steps; }
  bool NeedsDrawing() const;

  // Called once a frame, before the frame runs: goes through every step that can finish now.
  void Advance(World& world);
  bool Finished() const { return m_next >= m_steps.size(); }
  // Set when a step could not be carried out (a screenshot that failed); the script stops.
  const std::string& Failure() const { return m_failure; }
  // The step being waited on, as "line N: ...", for a run that ran out of time.
  std::string Waiting() const;

 private:
  // True when the step is done and the next may start this frame.
  bool Perform(const Step& step, World& world);
  bool TapWhenReachable(const std::string& path, World& world);
  bool TapMarkedControl(const Step& step, World& world);
  // Taps the object's centre once it is on the screen and the object, or `standIn`, takes
  // the taps there; true once the tap is over.
  bool TapCentre(engine::GameObject& object, engine::GameObject* standIn, World& world);
  void CheckLabels(const Step& step, World& world);
  static bool AnalyticsQueued(const std::filesystem::path& dataDir);

  std::vector<Step> m_steps;
  size_t m_next = 0;
  long m_framesLeft = -1;
  bool m_pointerDown = false;
  bool m_released = false;  // tap-step: released, handled in the coming frame
  render::Vector2 m_pointerAt;
  std::optional<std::chrono::steady_clock::time_point> m_quietSince;
  std::string m_failure;
};

}  // namespace app
