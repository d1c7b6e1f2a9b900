#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/AnimatorController.h"

namespace ui {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // keeps growing past 1 for states that do not loop
  float length = 0.0f;
  bool loop = false;
  bool IsName(const std::string& other) const { return name == other; }
};

// Plays a controller's states on one layer (layer 0). Each time the object is shown it
// starts the default state from its beginning; Play jumps to a state; a trigger takes a
// matching transition from the current state and stays set until one consumes it.
class Animator : public engine::Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;
  bool unscaledTime = false;

  // Unknown names log a warning and change nothing.
  void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool HasState(const std::string& stateName) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // Advances by `seconds` (the engine calls it every frame through Update).
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Enter(const AnimatorController::State& state, float normalizedTime);
  void TakeTriggers();
  void ApplyPose();

  const AnimatorController::State* m_state = nullptr;
  float m_normalizedTime = 0.0f;
  std::set<std::string> m_triggers;
};

}  // namespace ui
