/*
 * Plays queued reward flights one after another. Show adds a request and starts Play if it is
 * idle; Play keeps the object active while it drains the queue through FlyAnimation. A flight
 * takes objects from the pool, bursts them outwards from the start point, sends them to the
 * destination and returns them once the sequence ends. The component can disappear during a wait,
 * so the coroutines hold a Ref and test it again afterwards.
 */
#include "src/slot/RewardTweenUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"

namespace game {

namespace {

void PlaySound(Enums::AudioClip clip) {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(clip);
}

float Draw(float min, float max) {
  return engine::Engine::Current().GetRandom().Range(min, max);
}

void Ease(tween::Tween& move, const std::optional<tween::AnimationCurve>& curve) {
  // Without a curve the tween keeps its default easing.
  if (curve)
    move.SetEase(*curve);
}

}  // namespace

void RewardTweenUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RewardTweenUI>("RewardTweenUI")
      .Reference("m_flyObjectPool", &RewardTweenUI::m_flyObjectPool)
      .Field("m_objectCountPerFly", &RewardTweenUI::m_objectCountPerFly)
      .Field("m_objectMinSize", &RewardTweenUI::m_objectMinSize)
      .Field("m_objectMaxSize", &RewardTweenUI::m_objectMaxSize)
      .Field("m_phase_1_min_radius", &RewardTweenUI::m_phase_1_min_radius)
      .Field("m_phase_1_max_radius", &RewardTweenUI::m_phase_1_max_radius);
}

void RewardTweenUI::Init() {
  m_hasInit = true;
  m_inPlay = false;
  m_dataQueue.clear();
}

void RewardTweenUI::Show(RewardData _data) {
  if (!m_hasInit)
    Init();
  m_dataQueue.push_back(std::move(_data));
  // The running Play loop picks the new request up when it reaches it.
  if (m_inPlay)
    return;
  Play(engine::Ref<RewardTweenUI>(this)).Forget(*this);
}

engine::Task<void> RewardTweenUI::Play(engine::Ref<RewardTweenUI> self) {
  if (!self || self->m_inPlay)
    co_return;
  self->m_inPlay = true;
  self->GetGameObject().SetActive(true);
  // Requests added during a flight extend this loop, so the object is not hidden between them.
  while (self && !self->m_dataQueue.empty()) {
    RewardData data = std::move(self->m_dataQueue.front());
    self->m_dataQueue.pop_front();
    co_await FlyAnimation(self, std::move(data));
  }
  if (!self)
    co_return;
  self->GetGameObject().SetActive(false);
  self->m_inPlay = false;
}

engine::Task<void> RewardTweenUI::FlyAnimation(engine::Ref<RewardTweenUI> self, RewardData data) {
  // Callers apply balances on arrival: without a destination the flight is skipped, not
  // the action.
  ui::RectTransform* end = data.EndTransform.Get();
  FlyRewardPool* pool = self->m_flyObjectPool.Get();
  if (end == nullptr || pool == nullptr) {
    if (data.ActionOnReachedDestination)
      data.ActionOnReachedDestination();
    co_return;
  }
  const ui::Vector2 start = self->StartPointOf(data);
  // Read once per flight: a destination that moves later is not followed.
  const ui::Vector2 endPoint = end->GetWorldPosition();
  std::vector<engine::Ref<FlyingRewards>> flying;
  auto sequence = tween::Sequence::Create();
  sequence.SetLink(*self);
  float longestBurst = 0.0f;
  // Shared with the arrival callbacks, so they own the action independently of this coroutine's
  // locals.
  auto onReached = std::make_shared<std::function<void()>>(data.ActionOnReachedDestination);
  std::vector<tween::Tween> flights;
  for (int i = 0; i < self->m_objectCountPerFly; ++i) {
    FlyingRewards* object = pool->GetFromPool();
    // A pool that runs out just makes the flight smaller; the first object still carries the
    // action.
    if (object == nullptr)
      break;
    flying.emplace_back(object);
    object->SetSize(Draw(self->m_objectMinSize, self->m_objectMaxSize));
    if (data.ObjectIndex == ItemObjectIndex::None)
      object->SetIcon(data.Icon);
    else
      object->SetObject(data.ObjectIndex);
    ui::RectTransform& rect = ui::RectOf(object->GetGameObject());
    rect.SetWorldPosition(start);
    const float burst = Draw(self->m_phase_1_min_duration, self->m_phase_1_max_duration);
    // The longest burst is known only after every object has drawn its time, so the second moves
    // are collected and inserted after the loop.
    longestBurst = std::max(longestBurst, burst);
    engine::Ref<FlyingRewards> ref(object);
    auto out = tween::DoMove(rect, self->GetRandomVectorFromTargetCenter(start), burst);
    Ease(out, self->m_phase_1_curve);
    // The first object alone plays the sound, so a flight gives one start sound however many
    // objects it has.
    out.OnStart([ref, first = i == 0] {
      if (FlyingRewards* alive = ref.Get())
        alive->PlayFlyEffect();
      if (first)
        PlaySound(Enums::AudioClip::Reward);
    });
    sequence.Insert(0.0f, out);
    // Each later object takes one step longer. With a duration of 0.5 and a step of 0.1, the first
    // three take 0.5, 0.6 and 0.7, so they land in turn and the first, which carries the action,
    // leads.
    auto in =
        tween::DoMove(rect, endPoint,
                      self->m_phase_2_duration + static_cast<float>(i) * self->m_phase_2_obj_dealy);
    Ease(in, self->m_phase_2_curve);
    in.OnComplete([ref, onReached, first = i == 0] {
      if (FlyingRewards* alive = ref.Get()) {
        // The flown picture is removed before the end effect plays, so just the effect remains at
        // the destination.
        alive->ClearObjects();
        alive->PlayEndEffect();
      }
      if (first) {
        if (*onReached)
          (*onReached)();
        PlaySound(Enums::AudioClip::SlotCoin);
      }
    });
    flights.push_back(in);
  }
  sequence.AppendInterval(self->m_transition_delay);
  // All second moves share one start time: with bursts of 0.3 and 0.5, both objects set off at 0.5
  // and the quicker one waits at its burst point.
  for (const auto& in : flights)
    sequence.Insert(longestBurst, in);
  // Holds the sequence open after the moves, which delays the objects' return to the pool.
  sequence.AppendInterval(self->m_phase_3_duration);
  // With no object there is no arrival callback, so the action has to run here or be lost.
  if (flying.empty() && *onReached)
    (*onReached)();
  auto done = sequence.AwaitCompletion();
  co_await done;
  // The component may have gone during the wait, so the pool is looked up afresh instead of using
  // the earlier pointer.
  FlyRewardPool* livePool = self ? self->m_flyObjectPool.Get() : nullptr;
  if (livePool == nullptr)
    co_return;
  for (const auto& object : flying)
    livePool->ReturnToPool(object.Get());
}

ui::Vector2 RewardTweenUI::StartPointOf(const RewardData& data) const {
  if (const ui::RectTransform* start = data.StartTransform.Get())
    return start->GetWorldPosition();
  return ui::RectOf(GetGameObject()).GetWorldPosition();
}

ui::Vector2 RewardTweenUI::GetRandomVectorFromTargetCenter(ui::Vector2 targetPos) const {
  // Drawn in degrees and turned into radians for cos and sin. An angle of 90 with a radius of 100
  // gives a point 100 above the start in y and level with it in x.
  const float angle = Draw(0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
  // A minimum radius above zero keeps the burst points off the start itself, spreading them over a
  // ring.
  const float radius = Draw(m_phase_1_min_radius, m_phase_1_max_radius);
  return {targetPos.x + radius * std::cos(angle), targetPos.y + radius * std::sin(angle)};
}

}  // namespace game
