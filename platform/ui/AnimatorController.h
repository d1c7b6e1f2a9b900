#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace ui {

// Named states with lengths, trigger transitions and an optional pose function per state
// (called with the object and the state's normalised time each frame it plays).
class AnimatorController {
 public:
  using Pose = std::function<void(engine::GameObject& object, float normalizedTime)>;

  struct State {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    Pose pose;
    // Played next once a non-looping state has run through (empty: it holds its end).
    std::string next;
  };
  struct Transition {
    std::string from;  // empty: from any state
    std::string trigger;
    std::string to;
  };

  explicit AnimatorController(std::string name = {}) : m_name(std::move(name)) {}

  const std::string& Name() const { return m_name; }
  // The first state added is the default one unless set.
  AnimatorController& AddState(State state);
  AnimatorController& AddTransition(Transition transition);
  AnimatorController& SetDefaultState(std::string name);

  const State* FindState(const std::string& name) const;
  const std::vector<State>& States() const { return m_states; }
  const State* DefaultState() const;
  // The transition taken by `trigger` from state `from`, if any.
  const Transition* FindTransition(const std::string& from, const std::string& trigger) const;

 private:
  std::string m_name;
  std::vector<State> m_states;
  std::vector<Transition> m_transitions;
  std::string m_default;
};

}  // namespace ui
