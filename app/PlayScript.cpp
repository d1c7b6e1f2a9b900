/*
 * Turns a text of one step per line into a list of steps and plays them against the running game.
 * Parsing checks the arguments up front, so a bad line is reported before the first step runs.
 * Advance is meant to be called once a frame: it performs steps until one has to wait, one fails
 * or a restart is asked for. A waiting step is performed again on the next call, so progress
 * inside a step lives in members such as m_pointerDown, m_dragFrame, m_framesLeft and m_adminSent,
 * which the step puts back when it ends.
 */
#include "app/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFind.h"

namespace app {

namespace {

// The analytics queue must stay empty this long before wait-delivered ends, so a short gap between
// two queued files does not count as delivered.
constexpr auto kDeliveredQuiet = std::chrono::milliseconds(500);
// How often wait-balances reads the server's player record again.
constexpr auto kBalancesReread = std::chrono::milliseconds(500);
constexpr int64_t kAdminTimeoutMs = 15000;
// Moves in a drag whose line gives no number of frames.
constexpr long kDragFrames = 30;

// One word of the script language. The table serves both ways: Parse looks up the kind by name,
// and Waiting looks up the name by kind, so a kind should have one row. `takesText` makes an
// argument required when true and forbidden when false.
struct Verb {
  const char* name;
  PlayScript::Kind kind;
  bool takesText;
};

constexpr Verb kVerbs[] = {{"wait-scene", PlayScript::Kind::WaitScene, true},
                           {"wait-object", PlayScript::Kind::WaitObject, true},
                           {"wait-gone", PlayScript::Kind::WaitGone, true},
                           {"wait-text", PlayScript::Kind::WaitText, true},
                           {"tap", PlayScript::Kind::Tap, true},
                           {"tap-at", PlayScript::Kind::TapAt, true},
                           {"drag", PlayScript::Kind::Drag, true},
                           {"tap-step", PlayScript::Kind::TapStep, true},
                           {"back", PlayScript::Kind::Back, false},
                           {"type", PlayScript::Kind::Type, true},
                           {"erase", PlayScript::Kind::Erase, true},
                           {"frames", PlayScript::Kind::Frames, true},
                           {"wait-delivered", PlayScript::Kind::WaitDelivered, false},
                           {"screenshot", PlayScript::Kind::Screenshot, true},
                           {"check-labels", PlayScript::Kind::CheckLabels, false},
                           {"admin", PlayScript::Kind::Admin, true},
                           {"wait-balances", PlayScript::Kind::WaitBalances, false},
                           {"restart", PlayScript::Kind::Restart, false}};

// The tutorial's parts and steps by the names the templates give them, as numbers.
constexpr const char* kTutorialParts[] = {"CreateFirstBuilding", "NameChange", "SlotMachine"};
// The error text of tap-step repeats this range and the part names, so they have to change
// together.
constexpr int kTutorialStepCount = 10;

// Numbers start at 1 in the order of the array, so "NameChange" is 2. 0 means unknown, which
// ReadArguments turns into an error. The numbers are handed on to `markedControl`, so reordering
// the array changes which control is asked for.
int TutorialPartNumber(const std::string& name) {
  for (size_t i = 0; i < std::size(kTutorialParts); ++i)
    if (name == kTutorialParts[i])
      return static_cast<int>(i) + 1;
  return 0;
}

// Compares whole names, so "Step1" and "Step10" stay apart and "Step01" is unknown, giving 0.
int TutorialStepNumber(const std::string& name) {
  for (int i = 1; i <= kTutorialStepCount; ++i)
    if (name == "Step" + std::to_string(i))
      return i;
  return 0;
}

// The carriage return is among the trimmed characters, so scripts with Windows line ends parse the
// same.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ParseNumber(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Both tests are needed: from_chars is content with a leading number, so "12px" gives no error
  // but leaves `ptr` short of the end. An empty text fails by itself, which is how a missing word
  // is caught.
  return ec == std::errc() && ptr == end;
}

bool ParseCount(const std::string& text, long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 0;
}

// The arguments of a step, checked; false with `error` set on a bad one.
bool ReadArguments(PlayScript::Step& step, const std::string& argument, std::string& error) {
  switch (step.kind) {
    case PlayScript::Kind::TapAt: {
      std::istringstream words(argument);
      std::string x, y, rest;
      // A word too many lands in `rest`, and a missing one leaves its string empty; both end in
      // the error below.
      words >> x >> y >> rest;
      if (!ParseNumber(x, step.x) || !ParseNumber(y, step.y) || !rest.empty()) {
        error = "tap-at takes two numbers, X and Y";
        return false;
      }
      return true;
    }
    case PlayScript::Kind::Drag: {
      std::istringstream words(argument);
      std::string x, y, x2, y2, frames, rest;
      words >> x >> y >> x2 >> y2 >> frames >> rest;
      // The default is set first because the number of frames may be left out. Zero is refused
      // below since Drag divides by the count.
      step.count = kDragFrames;
      if (!ParseNumber(x, step.x) || !ParseNumber(y, step.y) || !ParseNumber(x2, step.x2) ||
          !ParseNumber(y2, step.y2) || (!frames.empty() && !ParseCount(frames, step.count)) ||
          step.count == 0 || !rest.empty()) {
        error = "drag takes four numbers, X Y X2 Y2, and a number of frames from 1";
        return false;
      }
      return true;
    }
    case PlayScript::Kind::TapStep: {
      std::istringstream words(argument);
      std::string part, number, rest;
      words >> part >> number >> rest;
      step.part = TutorialPartNumber(part);
      step.tutorialStep = TutorialStepNumber(number);
      if (step.part == 0 || step.tutorialStep == 0 || !rest.empty()) {
        error =
            "tap-step takes a tutorial part (CreateFirstBuilding, NameChange, SlotMachine) "
            "and a step (Step1 to Step10)";
        return false;
      }
      // Only the two numbers are used for the tap; the text is kept so that Waiting can name the
      // step.
      step.text = part + " " + number;
      return true;
    }
    case PlayScript::Kind::WaitText: {
      // The path ends at the first blank, so it cannot contain one, while the text after it can.
      // The argument comes in trimmed, so a blank also means that some text follows.
      const size_t space = argument.find_first_of(" \t");
      if (space == std::string::npos) {
        error = "wait-text takes a path and the text to wait for";
        return false;
      }
      step.text = argument.substr(0, space);
      step.shown = Trim(argument.substr(space));
      return true;
    }
    case PlayScript::Kind::Admin: {
      const size_t space = argument.find_first_of(" \t");
      step.text = argument.substr(0, space);
      // A route without a body is posted with an empty JSON object.
      step.shown = space == std::string::npos ? "{}" : Trim(argument.substr(space));
      if (step.text.rfind("/admin/", 0) != 0) {
        error = "admin takes a route of the test controls (/admin/...) and a JSON body";
        return false;
      }
      // `$uid` stands for a text, so the body is checked with a stand-in for it.
      std::string sample = step.shown;
      // The marker has to sit inside a JSON string: {"uid":"$uid"} becomes {"uid":"u"} and passes,
      // while {"uid":$uid} becomes {"uid":u} and is refused.
      for (size_t at = sample.find("$uid"); at != std::string::npos; at = sample.find("$uid", at))
        sample.replace(at, 4, "u");
      if (!nlohmann::json::accept(sample)) {
        error = "admin's body is not JSON";
        return false;
      }
      return true;
    }
    // Zero is allowed here, unlike for drag and erase, and makes a step that waits for no frames.
    case PlayScript::Kind::Frames:
      if (!ParseCount(argument, step.count)) {
        error = "frames takes a whole number";
        return false;
      }
      return true;
    case PlayScript::Kind::Erase:
      if (!ParseCount(argument, step.count) || step.count == 0) {
        error = "erase takes a whole number from 1";
        return false;
      }
      return true;
    // The other verbs keep their argument whole as `text`, such as a scene name, an object path or
    // a file to save to. Whether one must be given was already settled in Parse.
    default:
      step.text = argument;
      return true;
  }
}

}  // namespace

// Stops at the first bad line and returns nothing, with its number at the start of `error`. Empty
// lines and lines that start with # make no step but are counted, so the numbers match the file as
// an editor shows it.
std::optional<PlayScript> PlayScript::Parse(const std::string& text, std::string& error) {
  PlayScript script;
  std::istringstream lines(text);
  int number = 0;
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#')
      continue;
    const size_t space = line.find_first_of(" \t");
    const std::string verb = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : Trim(line.substr(space));
    const Verb* known = nullptr;
    for (const Verb& candidate : kVerbs)
      if (verb == candidate.name)
        known = &candidate;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (known == nullptr) {
      error = where + "unknown step \"" + verb + "\"";
      return std::nullopt;
    }
    // The two are equal in just the bad cases: an argument wanted but empty, or one given but not
    // wanted.
    if (known->takesText == argument.empty()) {
      error = where + verb + (known->takesText ? " needs an argument" : " takes no argument");
      return std::nullopt;
    }
    Step step{known->kind, {}, {}, 0, 0, 0, 0, 0, number};
    if (!ReadArguments(step, argument, error)) {
      error = where + error;
      return std::nullopt;
    }
    script.m_steps.push_back(std::move(step));
  }
  return script;
}

std::optional<PlayScript> PlayScript::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::optional<PlayScript> script = Parse(text.str(), error);
  if (!script)
    error = file.string() + ", " + error;
  return script;
}

void PlayScript::StartAtLine(int line) {
  m_next = 0;
  while (m_next < m_steps.size() && m_steps[m_next].line < line)
    ++m_next;
}

// The counterpart of StartAtLine: passing the result there leads back to the same step. A finished
// script gives the line after its last step, so that starting there finds nothing left to do.
int PlayScript::ResumeLine() const {
  return Finished() ? m_steps.empty() ? 1 : m_steps.back().line + 1 : m_steps[m_next].line;
}

// Looks at the whole script, not just the steps still to come, so the answer is the same before
// and during a run.
bool PlayScript::NeedsDrawing() const {
  for (const Step& step : m_steps)
    if (step.kind == Kind::Screenshot || step.kind == Kind::CheckLabels)
      return true;
  return false;
}

std::string PlayScript::Waiting() const {
  if (Finished())
    return "nothing";
  const Step& step = m_steps[m_next];
  std::string what;
  for (const Verb& verb : kVerbs)
    if (verb.kind == step.kind)
      what = verb.name;
  if (!step.text.empty())
    what += " " + step.text;
  // The last difference found is added, so that a wait-balances that does not end says which
  // balance holds it up.
  if (step.kind == Kind::WaitBalances && !m_disagreement.empty())
    what += " (" + m_disagreement + ")";
  return "line " + std::to_string(step.line) + ": " + what;
}

void PlayScript::Advance(World& world) {
  while (!Finished() && m_failure.empty() && !m_restart) {
    // False means that the step waits or has failed. Either way m_next stays, so Waiting and
    // ResumeLine still name that step.
    if (!Perform(m_steps[m_next], world))
      return;
    // Read before m_next moves on. The restart step itself is then passed, so ResumeLine points
    // behind it and a resumed run does not restart again.
    m_restart = m_steps[m_next].kind == Kind::Restart;
    ++m_next;
  }
}

// Returns true when the step is done and false to be called again on the next frame. A failure
// also returns false, with m_failure set to end the run.
bool PlayScript::Perform(const Step& step, World& world) {
  ui::EventSystem& events = world.ui.Events();
  switch (step.kind) {
    case Kind::WaitScene: {
      engine::Scene* scene = world.scenes.GetSceneByName(step.text);
      return scene != nullptr && scene->IsLoaded();
    }
    case Kind::WaitObject:
      return ui::Find(step.text) != nullptr;
    case Kind::WaitGone:
      return ui::Find(step.text) == nullptr;
    case Kind::WaitText: {
      const engine::GameObject* object = ui::Find(step.text);
      const ui::TextLabel* label = object ? object->GetComponent<ui::TextLabel>() : nullptr;
      return label != nullptr && label->GetText() == step.shown;
    }
    case Kind::Tap:
      return TapWhenReachable(step.text, world);
    case Kind::TapAt:
      // Takes two calls: the first queues the press, the second the release, so the game sees them
      // in different frames. No check is made of what lies under the point.
      if (m_pointerDown) {
        events.QueuePointerUp(0, {step.x, step.y});
        m_pointerDown = false;
        return true;
      }
      events.QueuePointerDown(0, {step.x, step.y});
      m_pointerDown = true;
      return false;
    case Kind::Drag:
      return Drag(step, world);
    case Kind::TapStep:
      return TapMarkedControl(step, world);
    case Kind::Back:
      events.QueueBackKey();
      return true;
    case Kind::Type:
      events.QueueText(step.text);
      return true;
    case Kind::Erase:
      for (long i = 0; i < step.count; ++i)
        events.QueueKey(ui::Key::Backspace);
      return true;
    case Kind::Frames:
      // A negative count means that the step has not begun. With `frames 2` the first two calls
      // count down to 0 and the third ends the step.
      if (m_framesLeft < 0) {
        m_framesLeft = step.count;
        // Counts 60 frames to the second, so 90 frames give 1.5 seconds. This time matters only
        // with m_framesToTheClock, where both the frames and the time must have passed.
        m_framesUntil = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(step.count * 1'000'000 / 60);
      }
      if (m_framesLeft == 0 &&
          (!m_framesToTheClock || std::chrono::steady_clock::now() >= m_framesUntil)) {
        m_framesLeft = -1;
        return true;
      }
      if (m_framesLeft > 0)
        --m_framesLeft;
      return false;
    case Kind::WaitDelivered: {
      const auto now = std::chrono::steady_clock::now();
      // A queue file seen at any point clears the quiet time, so the full 500 ms have to pass
      // again from the next empty look.
      if (AnalyticsQueued(world.dataDir)) {
        m_quietSince.reset();
        return false;
      }
      if (!m_quietSince)
        m_quietSince = now;
      if (now - *m_quietSince < kDeliveredQuiet)
        return false;
      m_quietSince.reset();
      return true;
    }
    case Kind::Screenshot: {
      // This text is what remains when the run has no screenshot function; otherwise the function
      // gets `error` to report its own reason.
      std::string error = "this run draws nothing";
      if (!world.screenshot || !world.screenshot(step.text, error))
        m_failure =
            "line " + std::to_string(step.line) + ": cannot save " + step.text + ": " + error;
      return m_failure.empty();
    }
    case Kind::CheckLabels:
      CheckLabels(step, world);
      return m_failure.empty();
    case Kind::Admin:
      return PostToAdmin(step, world);
    case Kind::WaitBalances:
      return BalancesAgree(world);
    case Kind::Restart:
      return true;
  }
  return true;
}

// Sends one request over several frames. The first call sends it; while m_adminSent is set, later
// calls only pump the transport and ignore the route and body. It returns true once m_adminReply
// is filled, and the caller must then clear m_adminSent, or the next request would not go out.
bool PlayScript::SendAdmin(const std::string& route, const std::string& body, World& world) {
  if (m_adminSent) {
    world.admin.transport->Pump();
    return m_adminReply.has_value();
  }
  net::HttpRequest request;
  request.method = net::HttpMethod::Post;
  request.url = world.admin.baseUrl + route;
  request.headers.Add("Authorization", "Bearer " + world.admin.token);
  request.headers.Add("Content-Type", "application/json");
  request.body = body;
  request.timeoutMs = kAdminTimeoutMs;
  m_adminSent = true;
  ++m_adminRequestsSent;
  // Cleared before sending, so that an old reply cannot be taken for the new one.
  m_adminReply.reset();
  // The callback writes through `this`, so the script must stay at the same address until the
  // request has ended.
  world.admin.transport->Send(std::move(request), [this](net::HttpResponse response) {
    const bool answered = response.outcome == net::HttpOutcome::Completed;
    // Status 0 stands for a request that got no answer, with the transport's error in place of the
    // body. Callers test for 200, so it counts as a failure there.
    m_adminReply.emplace(answered ? response.status : 0, answered ? response.body : response.error);
  });
  world.admin.transport->Pump();
  return m_adminReply.has_value();
}

bool PlayScript::PostToAdmin(const Step& step, World& world) {
  const std::string where = "line " + std::to_string(step.line) + ": ";
  if (world.admin.transport == nullptr) {
    m_failure = where + "admin needs the devserver's test controls in the settings";
    return false;
  }
  std::string body = step.shown;
  if (body.find("$uid") != std::string::npos) {
    const std::string uid = world.accountId ? world.accountId() : std::string();
    if (uid.empty()) {
      m_failure = where + "admin's $uid needs a signed-in account";
      return false;
    }
    // Searching goes on behind the inserted id, so the id's own text is not searched again.
    for (size_t at = body.find("$uid"); at != std::string::npos; at = body.find("$uid", at)) {
      body.replace(at, 4, uid);
      at += uid.size();
    }
  }
  // The body is built again on each call while waiting, but only the one from the first call is
  // sent.
  if (!SendAdmin(step.text, body, world))
    return false;
  m_adminSent = false;
  const auto [status, reply] = *m_adminReply;
  if (status != 200)
    m_failure = where + "admin " + step.text + " answered " + std::to_string(status) + ": " + reply;
  return m_failure.empty();
}

// Reads the server's record at most every kBalancesReread and compares it, each frame, with
// what the client shows and holds: count-ups and flights settle in their own time.
bool PlayScript::BalancesAgree(World& world) {
  const Step& step = m_steps[m_next];
  const std::string where = "line " + std::to_string(step.line) + ": ";
  if (world.admin.transport == nullptr || !world.balances || !world.accountId) {
    m_failure = where + "wait-balances needs the devserver's test controls and a game";
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  // m_adminSent comes first so that a request under way is followed to its reply, whatever the
  // time since the last read.
  if (m_adminSent || !m_balancesReadAt || now - *m_balancesReadAt >= kBalancesReread) {
    const std::string body = nlohmann::json{{"uid", world.accountId()}}.dump();
    if (!SendAdmin("/admin/game/player", body, world))
      return false;
    m_adminSent = false;
    m_balancesReadAt = now;
    if (m_adminReply->first == 200)
      m_serverPlayer = m_adminReply->second;
    else
      m_disagreement = "the server's player: " + std::to_string(m_adminReply->first);
  }
  // Before a first good read the record is not a JSON object, so the step keeps waiting.
  const nlohmann::json player = nlohmann::json::parse(m_serverPlayer, nullptr, false);
  if (!player.is_object())
    return false;
  m_disagreement.clear();
  for (const Balance& balance : world.balances()) {
    const nlohmann::json::json_pointer pointer(balance.server);
    // A field that is missing or not a number counts as -1, so a client holding 100 is reported as
    // a difference.
    const int64_t server = player.contains(pointer) && player[pointer].is_number()
                               ? player[pointer].get<int64_t>()
                               : -1;
    std::string differs;
    if (balance.stored != server)
      differs = "holds " + std::to_string(balance.stored);
    // A balance that is not on the screen has no `shown` and is judged by the stored number alone.
    // If the server has 1500 and the client holds 1500 but still shows 1200, the text is "coins:
    // server 1500, client shows 1200".
    if (balance.shown && *balance.shown != server)
      differs +=
          (differs.empty() ? "" : ", ") + std::string("shows ") + std::to_string(*balance.shown);
    if (!differs.empty())
      m_disagreement += (m_disagreement.empty() ? "" : "; ") + balance.name + ": server " +
                        std::to_string(server) + ", client " + differs;
  }
  if (!m_disagreement.empty())
    return false;
  // Makes the next wait-balances read the server at once, as the balances may have changed since.
  m_balancesReadAt.reset();
  return true;
}

void PlayScript::CheckLabels(const Step& step, World& world) {
  const std::string where = "line " + std::to_string(step.line) + ": ";
  if (!world.measuresText) {
    m_failure = where + "check-labels needs a run that draws";
    return;
  }
  // The sizes compared below come from the layout, so it is brought up to date first.
  world.ui.RunLayout();
  const std::vector<std::string> misfits = LabelsOutsideTheirBoxes(world.scenes);
  if (misfits.empty())
    return;
  m_failure = where + std::to_string(misfits.size()) + " labels do not fit their boxes:";
  for (const std::string& misfit : misfits)
    m_failure += "\n  " + misfit;
}

std::vector<std::string> PlayScript::LabelsOutsideTheirBoxes(engine::SceneManager& scenes) {
  constexpr float kSlack = 0.5f;  // rounding of the layout
  std::vector<std::string> misfits;
  for (engine::Scene* scene : scenes.LoadedScenes())
    for (engine::GameObject* root : scene->GetRootGameObjects())
      for (ui::TextLabel* label : root->GetComponentsInChildren<ui::TextLabel>()) {
        // Labels that are disabled, empty or fully transparent show nothing, so their size does
        // not matter.
        if (!label->IsEnabled() || label->GetText().empty() || label->GetColor().a <= 0.0f)
          continue;
        engine::GameObject& object = label->GetGameObject();
        const render::Vector2 box = ui::RectOf(object).GetSize();
        const render::Vector2 needed = label->Measure(label->ResolvedFontSize(box), box.x);
        // With a box 100 wide, a label that needs 100.4 passes and one that needs 100.6 is listed.
        if (needed.x <= box.x + kSlack && needed.y <= box.y + kSlack)
          continue;
        char sizes[96];
        std::snprintf(sizes, sizeof sizes, " needs %.0fx%.0f in %.0fx%.0f", needed.x, needed.y,
                      box.x, box.y);
        misfits.push_back(object.GetPath() + ": \"" + label->GetText() + "\"" + sizes);
      }
  return misfits;
}

// Waits, as a player would, until the object is on screen and nothing covers its centre.
bool PlayScript::TapWhenReachable(const std::string& path, World& world) {
  // The release goes to the remembered point of the press, even if the object has moved or gone
  // since.
  if (m_pointerDown) {
    world.ui.Events().QueuePointerUp(0, m_pointerAt);
    m_pointerDown = false;
    return true;
  }
  world.ui.RunLayout();
  engine::GameObject* object = ui::Find(path);
  return object != nullptr && TapCentre(*object, nullptr, world);
}

// The marked control is found anew each frame: a page opened again brings a new marker.
// The step ends a frame after the release, once the tap has been handled: the overlay's copy
// is still in place until then, and the next step's tap would land on what replaces it.
bool PlayScript::TapMarkedControl(const Step& step, World& world) {
  // The third of three calls: press, release, then this one to end the step.
  if (m_released) {
    m_released = false;
    return true;
  }
  if (m_pointerDown) {
    world.ui.Events().QueuePointerUp(0, m_pointerAt);
    m_pointerDown = false;
    m_released = true;
    return false;
  }
  if (!world.markedControl) {
    m_failure = "line " + std::to_string(step.line) + ": this run has no tutorial markers";
    return false;
  }
  world.ui.RunLayout();
  engine::GameObject* control = world.markedControl(step.part, step.tutorialStep);
  // A missing or inactive control is no failure; the step looks again on the next frame.
  if (control == nullptr || !control->ActiveInHierarchy())
    return false;
  engine::GameObject* copy = world.overlayCopy ? world.overlayCopy() : nullptr;
  return TapCentre(*control, copy, world);
}

// Presses the object's centre if a tap there would reach it. It returns false even after pressing,
// because the release is still to come: callers see m_pointerDown on the next frame and finish the
// tap.
bool PlayScript::TapCentre(engine::GameObject& object, engine::GameObject* standIn, World& world) {
  const auto corners = ui::RectOf(object).GetWorldCorners();
  const render::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
  // A page still sliding in sits beside the screen, where no cover lies over it.
  const render::Vector2 screen = world.ui.ScreenSize();
  if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
    return false;
  engine::GameObject* hit = world.ui.Raycaster().Raycast(centre);
  // A hit on a child counts as well, such as a label on a button. `standIn` is the overlay's copy,
  // accepted because it can lie over the marked control and take the hit in its place.
  const auto takes = [hit](const engine::GameObject* target) {
    return target != nullptr && hit != nullptr && (hit == target || hit->IsChildOf(*target));
  };
  if (!takes(&object) && !takes(standIn))
    return false;
  m_pointerAt = centre;
  world.ui.Events().QueuePointerDown(0, centre);
  m_pointerDown = true;
  return false;
}

// One pointer event a frame: the press, `count` moves along the line, the release.
bool PlayScript::Drag(const Step& step, World& world) {
  ui::EventSystem& events = world.ui.Events();
  // The counter rests at -1 between drags. With a count of 30, call 0 presses, calls 1 to 30 move
  // and call 31 releases.
  ++m_dragFrame;
  if (m_dragFrame == 0) {
    events.QueuePointerDown(0, {step.x, step.y});
    return false;
  }
  // The share of the way covered: 15 of 30 is 0.5, the middle of the line. The min holds the
  // release, one frame past the count, at the end point.
  const float along =
      static_cast<float>(std::min(m_dragFrame, step.count)) / static_cast<float>(step.count);
  const render::Vector2 at{step.x + (step.x2 - step.x) * along,
                           step.y + (step.y2 - step.y) * along};
  if (m_dragFrame <= step.count) {
    events.QueuePointerMove(0, at);
    return false;
  }
  events.QueuePointerUp(0, at);
  m_dragFrame = -1;
  return true;
}

// Looks for a file whose name starts with the queue's prefix. A directory that cannot be opened
// yields no entries and so counts as nothing queued.
bool PlayScript::AnalyticsQueued(const std::filesystem::path& dataDir) {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, failed)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("analytics-queue-", 0) == 0)
      return true;
  }
  return false;
}

}  // namespace app
