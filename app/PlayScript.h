#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Transport.h"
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
//   drag X Y X2 Y2 [N]  presses at X Y, moves to X2 Y2 over N frames (default 30), lets go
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
//   admin ROUTE [JSON]  posts JSON (default {}) to ROUTE of the devserver's test controls,
//                       `$uid` read as the signed-in account's id, and waits for the answer;
//                       any answer but 200 stops the script
//   wait-balances       until what the client shows and holds of each balance equals what
//                       the server's player record says
//   restart             ends the run as its last step would; the game then starts again on
//                       the same data and goes on at the next step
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
    Drag,
    TapStep,
    Back,
    Type,
    Erase,
    Frames,
    WaitDelivered,
    Screenshot,
    CheckLabels,
    Admin,
    WaitBalances,
    Restart
  };
  struct Step {
    Kind kind;
    std::string text;   // scene, path, typed text or file
    std::string shown;  // the label text wait-text waits for
    float x = 0, y = 0;
    float x2 = 0, y2 = 0;  // drag: where it ends
    long count = 0;
    int line = 0;
    int part = 0;  // tap-step: the tutorial part and step, as their numbers
    int tutorialStep = 0;
  };

  // One balance of the player as the client has it: `server` is the JSON pointer of the
  // same amount in the server's player record ("/coinCount"), `shown` what the screen reads,
  // where the screen shows it.
  struct Balance {
    std::string name;
    std::string server;
    int64_t stored = 0;
    std::optional<int64_t> shown;
  };
  // The devserver's test-control listener; `transport` null where the settings name none.
  struct AdminListener {
    net::Transport* transport = nullptr;
    std::string baseUrl;
    std::string token;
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
    AdminListener admin;
    // The signed-in account's id, empty before the first sign-in.
    std::function<std::string()> accountId;
    std::function<std::vector<Balance>()> balances;
  };

  // The shown labels whose text, at the size it is drawn, is wider or taller than its box:
  // "path: \"text\" needs WxH in WxH".
  static std::vector<std::string> LabelsOutsideTheirBoxes(engine::SceneManager& scenes);

  // Reads the script; on a bad line returns nothing and says which in `error`.
  static std::optional<PlayScript> Parse(const std::string& text, std::string& error);
  static std::optional<PlayScript> Load(const std::filesystem::path& file, std::string& error);

  const std::vector<Step>& Steps() const { return m_steps; }
  // Goes on from the first step at or after `line` (a restarted run).
  void StartAtLine(int line);
  // A bot runs its frames back to back, so `frames N` would pass in a fraction of the time a
  // paced game takes: with this on, it also waits at least N sixtieths of a second, and the
  // waits written for a game at 60 frames a second hold for the game's animations.
  void KeepFramesToTheClock(bool on) { m_framesToTheClock = on; }
  bool NeedsDrawing() const;

  // Called once a frame, before the frame runs: goes through every step that can finish now.
  void Advance(World& world);
  bool Finished() const { return m_next >= m_steps.size(); }
  // Set once a restart step is done: the run ends and a new one goes on at ResumeLine().
  bool RestartRequested() const { return m_restart; }
  int ResumeLine() const;
  size_t StepsDone() const { return m_next; }
  // Requests sent to the devserver's test controls (admin, wait-balances): not the game's own.
  uint64_t AdminRequestsSent() const { return m_adminRequestsSent; }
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
  bool Drag(const Step& step, World& world);
  void CheckLabels(const Step& step, World& world);
  static bool AnalyticsQueued(const std::filesystem::path& dataDir);
  bool PostToAdmin(const Step& step, World& world);
  bool BalancesAgree(World& world);
  // Sends `body` to the admin route; the answer lands in m_adminReply.
  bool SendAdmin(const std::string& route, const std::string& body, World& world);

  std::vector<Step> m_steps;
  size_t m_next = 0;
  long m_framesLeft = -1;
  bool m_framesToTheClock = false;
  std::chrono::steady_clock::time_point m_framesUntil;  // with the clock: the wait's end
  long m_dragFrame = -1;  // the frame of the drag under way, -1 before it presses
  bool m_pointerDown = false;
  bool m_released = false;  // tap-step: released, handled in the coming frame
  render::Vector2 m_pointerAt;
  std::optional<std::chrono::steady_clock::time_point> m_quietSince;
  std::string m_failure;
  bool m_restart = false;
  // The admin exchange in flight, and its answer once it came (status 0: no answer).
  bool m_adminSent = false;
  uint64_t m_adminRequestsSent = 0;
  std::optional<std::pair<long, std::string>> m_adminReply;
  std::optional<std::chrono::steady_clock::time_point> m_balancesReadAt;
  std::string m_serverPlayer;  // the last player record read
  std::string m_disagreement;  // what differed at the last comparison
};

}  // namespace app
