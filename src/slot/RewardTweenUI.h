#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/UiMath.h"
#include "src/slot/FlyRewardPool.h"
#include "src/slot/RewardData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The play scene's reward flights: a burst of icons around the start, a flight to the
// counter, a callback at the first arrival. Flights queue and play one after another; the
// layer is shown only while it plays.
class RewardTweenUI : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<FlyRewardPool> m_flyObjectPool;
  int m_objectCountPerFly = 5;
  float m_objectMinSize = 1.0f;
  float m_objectMaxSize = 1.0f;
  float m_transition_delay = 0.01f;
  float m_phase_1_min_duration = 0.5f;
  float m_phase_1_max_duration = 1.0f;
  float m_phase_1_min_radius = 1.0f;
  float m_phase_1_max_radius = 2.0f;
  std::optional<tween::AnimationCurve> m_phase_1_curve;
  float m_phase_2_duration = 1.0f;
  float m_phase_2_obj_dealy = 0.1f;
  std::optional<tween::AnimationCurve> m_phase_2_curve;
  float m_phase_3_duration = 1.0f;

  void Show(RewardData _data);
  bool IsPlaying() const { return m_inPlay; }
  size_t QueuedCount() const { return m_dataQueue.size(); }

 private:
  void Init();
  static engine::Task<void> Play(engine::Ref<RewardTweenUI> self);
  static engine::Task<void> FlyAnimation(engine::Ref<RewardTweenUI> self, RewardData data);
  ui::Vector2 StartPointOf(const RewardData& data) const;
  ui::Vector2 GetRandomVectorFromTargetCenter(ui::Vector2 targetPos) const;

  bool m_hasInit = false;
  bool m_inPlay = false;
  std::deque<RewardData> m_dataQueue;
};

}  // namespace game
