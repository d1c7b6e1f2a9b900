/*
 * Builds an AnimatorController from JSON and exposes it as the `states` template property. Read
 * passes each entry to a StateReader, which fills one state member by member and adds it to the
 * controller; the `next` names are checked once all states are known. Errors travel as strings,
 * and the first one ends the read and drops the half-built controller. Fades and scalings become
 * pose functions that hold their own numbers.
 */
#include "platform/ui/AnimatorStateReader.h"

#include <algorithm>

#include "platform/json/Value.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateValueCodec.h"

namespace ui {

namespace {

using Pose = AnimatorController::Pose;

float Progress(float normalizedTime) {
  // Play accepts a start time below 0; without the clamp a pose would leave its range.
  return std::clamp(normalizedTime, 0.0f, 1.0f);
}

// Returns an error text, or an empty string with both numbers set; on failure they are left as
// they were.
std::string ReadPair(const json::Value& value, float& from, float& to) {
  if (!value.IsArray() || value.Items().size() != 2 || !value.Items()[0].IsNumber() ||
      !value.Items()[1].IsNumber()) {
    return "expected [from, to]";
  }
  from = static_cast<float>(value.Items()[0].AsNumber());
  to = static_cast<float>(value.Items()[1].AsNumber());
  return {};
}

std::string ReadVectorPair(const json::Value& value, Vector2& from, Vector2& to) {
  if (!value.IsArray() || value.Items().size() != 2)
    return "expected [[x, y], [x, y]]";
  std::string error = TemplateValueCodec<Vector2>::Read(value.Items()[0], from);
  if (error.empty())
    error = TemplateValueCodec<Vector2>::Read(value.Items()[1], to);
  return error;
}

// Poses combine: a state may fade and scale at once.
Pose Combine(Pose first, Pose second) {
  if (!first)
    return second;
  // Both poses are copied into the new one and run in the order their members were read.
  return [first, second](engine::GameObject& object, float t) {
    first(object, t);
    second(object, t);
  };
}

// Adds one state per successful Read. Transitions reach the controller before their state does, so
// after a failure the controller may hold leftovers and the caller must discard it.
class StateReader {
 public:
  StateReader(AnimatorController& controller, std::string& error)
      : m_controller(controller), m_error(error) {}

  bool Read(const json::Value& entry) {
    if (!entry.IsObject())
      return Fail(KindMismatch("a state object", entry));
    AnimatorController::State state;
    bool isDefault = false;
    // Members are handled in the order the object gives them, which is why `on` depends on an
    // earlier `name`.
    for (const auto& [member, value] : entry.Members()) {
      if (!ReadMember(member, value, state, isDefault))
        return false;
    }
    if (state.name.empty())
      return Fail("a state needs a \"name\"");
    // FindState returns the first match, so a second state of this name could not be reached.
    if (m_controller.FindState(state.name) != nullptr)
      return Fail("state \"" + state.name + "\" given twice");
    // Stored as a name, so it can be set before the state is added. If several entries ask for it,
    // the last wins.
    if (isDefault)
      m_controller.SetDefaultState(state.name);
    m_controller.AddState(std::move(state));
    return true;
  }

 private:
  bool ReadMember(const std::string& member, const json::Value& value,
                  AnimatorController::State& state, bool& isDefault) {
    std::string error;
    if (member == "name") {
      error = TemplateValueCodec<std::string>::Read(value, state.name);
    } else if (member == "length") {
      error = TemplateValueCodec<float>::Read(value, state.length);
      // Checked only after a good read, so a read error keeps its own message. Leaving the member
      // out keeps the 1 s default.
      if (error.empty() && state.length <= 0.0f)
        error = "expected a length above 0";
    } else if (member == "loop") {
      error = TemplateValueCodec<bool>::Read(value, state.loop);
    } else if (member == "next") {
      error = TemplateValueCodec<std::string>::Read(value, state.next);
    } else if (member == "default") {
      error = TemplateValueCodec<bool>::Read(value, isDefault);
    } else if (member == "alpha") {
      float from = 0;
      float to = 0;
      error = ReadPair(value, from, to);
      // The canvas group is looked up on each call because one pose serves many objects; without a
      // group nothing fades. [1, 0] at 0.25 gives alpha 0.75.
      state.pose = Combine(state.pose, [from, to](engine::GameObject& object, float t) {
        if (auto* group = object.GetComponent<CanvasGroup>())
          group->SetAlpha(from + (to - from) * Progress(t));
      });
    } else if (member == "scale") {
      Vector2 from;
      Vector2 to;
      error = ReadVectorPair(value, from, to);
      state.pose = Combine(state.pose, [from, to](engine::GameObject& object, float t) {
        const float p = Progress(t);
        RectOf(object).SetLocalScale({from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p});
      });
    } else if (member == "on") {
      error = ReadTransitions(value, state.name);
    } else {
      error = "unknown state property \"" + member + "\"";
    }
    // The state's name appears only if it was read before the failing member, as in: state "Open"
    // length: expected a length above 0.
    if (!error.empty())
      return Fail("state " + (state.name.empty() ? "" : "\"" + state.name + "\" ") + member + ": " +
                  error);
    return true;
  }

  std::string ReadTransitions(const json::Value& value, const std::string& from) {
    if (!value.IsObject())
      return KindMismatch("{\"trigger\": \"state\"}", value);
    // An empty `from` would make FindTransition match the transition from every state.
    if (from.empty())
      return "\"name\" must come before \"on\"";
    for (const auto& [trigger, to] : value.Members()) {
      if (!to.IsString())
        return KindMismatch("a state name", to);
      m_controller.AddTransition({from, trigger, to.AsString()});
    }
    return {};
  }

  bool Fail(const std::string& error) {
    m_error = error;
    return false;
  }

  AnimatorController& m_controller;
  std::string& m_error;
};

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorStateReader::Read(const json::Value& states,
                                                                    std::string& error) {
  if (!states.IsArray() || states.Items().empty()) {
    error = "expected a list of states";
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  StateReader reader(*controller, error);
  for (const json::Value& entry : states.Items()) {
    if (!reader.Read(entry))
      return nullptr;
  }
  // A separate pass lets `next` name a state listed later. By now every entry is known to be an
  // object.
  for (const json::Value& entry : states.Items()) {
    const json::Value* next = entry.Find("next");
    if (next && !next->AsString().empty() && controller->FindState(next->AsString()) == nullptr) {
      error = "state \"" + next->AsString() + "\" (a \"next\") does not exist";
      return nullptr;
    }
  }
  return controller;
}

std::string AnimatorStateReader::Show(const AnimatorController* controller) {
  if (controller == nullptr)
    return "none";
  std::string text;
  for (const AnimatorController::State& state : controller->States()) {
    text += (text.empty() ? "" : ", ") + state.name + " " +
            TemplateValueCodec<float>::Show(state.length) + "s" + (state.loop ? " loop" : "") +
            (state.next.empty() ? "" : " then " + state.next);
  }
  if (const AnimatorController::State* first = controller->DefaultState())
    text += "; default " + first->name;
  return text;
}

TemplateProperty AnimatorStateReader::StatesProperty() {
  TemplateProperty property;
  property.name = "states";
  property.read = [](const json::Value& value, std::any& out) {
    std::string error;
    std::shared_ptr<const AnimatorController> controller = Read(value, error);
    // On failure `out` stays untouched and the error text is returned instead.
    if (controller)
      out = controller;
    return error;
  };
  property.write = [](engine::Component& component, const std::any& value) {
    // Copies the pointer, not the controller, so instances share it. The value must hold exactly
    // the pointer type that `read` stored, or any_cast throws.
    static_cast<Animator&>(component).controller =
        std::any_cast<std::shared_ptr<const AnimatorController>>(value);
  };
  property.show = [](const engine::Component& component) {
    return Show(static_cast<const Animator&>(component).controller.get());
  };
  return property;
}

}  // namespace ui
