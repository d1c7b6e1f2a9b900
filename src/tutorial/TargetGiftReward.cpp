/*
 * Places a milestone gift along its bar, fills in its day and picture, and turns its status into
 * tint, tappability, glow and the claimable animation. Placing and measuring go through
 * EnsureCreated, so they work before or after Awake. SetStatus stores the status, then stops
 * whatever runs and, for a reached gift, schedules the loops; the delayed start checks the stored
 * status again. Running loops sit in m_currentTween and the wait before them in m_delayedStart, so
 * a single stop routine undoes both. A tap sends the claim but leaves the status as it is.
 */
#include "src/tutorial/TargetGiftReward.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/StyledText.h"
#include "src/network/GameDataModule.h"
#include "src/startup/FirebaseManager.h"

namespace game {

namespace {

constexpr float kCollectAnimationDelay = 0.5f;
constexpr ui::Color kClaimedTint{0.5f, 0.5f, 0.5f, 1.0f};
constexpr ui::Color kPlainTint{1.0f, 1.0f, 1.0f, 1.0f};

// A heart-shaped path around the gift, t in degrees.
ui::Vector2 SparkPosition(float degrees, float size) {
  // With size 1, t = 0 gives (0, 5), 90 gives (16, 4) and 180 gives (0, -17). At 360 the path is
  // back at its first point, so a repeating run from 0 to 360 shows no jump.
  const double t = degrees * std::numbers::pi / 180.0;
  const double x = 16.0 * std::pow(std::sin(t), 3.0);
  const double y =
      13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t);
  return {static_cast<float>(size * x), static_cast<float>(size * y)};
}

}  // namespace

void TargetGiftReward::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TargetGiftReward>("TargetGiftReward")
      .Reference("m_day", &TargetGiftReward::m_day)
      .Reference("m_giftIcon", &TargetGiftReward::m_giftIcon)
      .Reference("m_lightIcon", &TargetGiftReward::m_lightIcon)
      .Reference("m_claimButton", &TargetGiftReward::m_claimButton)
      .Field("m_giftStartPos", &TargetGiftReward::m_giftStartPos)
      .Field("m_jumpPower", &TargetGiftReward::m_jumpPower)
      .Field("m_jumpCount", &TargetGiftReward::m_jumpCount)
      .Field("m_jumpDuration", &TargetGiftReward::m_jumpDuration)
      .Reference("m_starGroup", &TargetGiftReward::m_starGroup)
      .Field("m_starScale", &TargetGiftReward::m_starScale)
      .Field("m_starScaleMinDuration", &TargetGiftReward::m_starScaleMinDuration)
      .Field("m_starScaleMaxDuration", &TargetGiftReward::m_starScaleMaxDuration)
      .Reference("m_sparkStar", &TargetGiftReward::m_sparkStar)
      .Reference("m_trailEffect", &TargetGiftReward::m_trailEffect)
      .Field("m_animationDuration", &TargetGiftReward::m_animationDuration)
      .Field("m_animationSize", &TargetGiftReward::m_animationSize);
}

void TargetGiftReward::Awake() {
  EnsureCreated();
}

// The bar may place a gift before its object first wakes (a hidden page), so creation runs
// on whichever comes first.
void TargetGiftReward::EnsureCreated() {
  if (m_created)
    return;
  // Set before the work below, so later calls return early and the click handler is added once; a
  // second handler would log and sound each tap twice.
  m_created = true;
  ui::RectTransform& rect = ui::RectOf(GetGameObject());
  // x positions count from the bar's left end.
  rect.SetAnchors({0.0f, 0.0f});
  m_rect = &rect;
  // Measured once, at creation. A later resize of the rect does not change what Width() returns.
  m_width = rect.GetSizeDelta().x;
  if (ui::Button* button = m_claimButton.Get())
    button->onClick.Add(*this, [this] { OnClaimClicked(); });
}

float TargetGiftReward::Width() {
  EnsureCreated();
  return m_width;
}

// Takes the same path as a status that is not claimable: the wait is cancelled, the loops are
// killed and the list is emptied.
void TargetGiftReward::OnDestroy() {
  SetCanCollectAnimation(false);
}

void TargetGiftReward::SetXPos(float x) {
  EnsureCreated();
  if (ui::RectTransform* rect = m_rect.Get())
    rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
}

void TargetGiftReward::SetGiftReward(int32_t index, int32_t day,
                                     const std::string& giftIconString) {
  // This index is what a claim sends and what is looked up in takeTargetIndexs, so it must be the
  // milestone's own index, not its day.
  m_targetBonusIndex = index;
  Extension::SetKey(m_day.Get(), "^text_day", {day});
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  // Pictures may arrive out of order. If request 1 is answered after request 2 was made, 1 no
  // longer equals m_spriteRequest and the old picture is dropped.
  const uint64_t request = ++m_spriteRequest;
  sprites->TryGetSprite(giftIconString,
                        {*this, [this, request](std::shared_ptr<const render::Sprite> sprite) {
                           if (request == m_spriteRequest)
                             GameUtility::SetImage(m_giftIcon.Get(), std::move(sprite));
                         }});
}

void TargetGiftReward::SetStatus(PointStatus status) {
  // Stored before the animation is scheduled, because StartCollectAnimation reads it after the
  // wait and starts nothing unless it is still ReachedPoint.
  m_status = status;
  if (ui::Image* icon = m_giftIcon.Get())
    icon->SetColor(status == PointStatus::Got ? kClaimedTint : kPlainTint);
  if (ui::Button* button = m_claimButton.Get()) {
    // A claimed gift keeps its button enabled but not interactable, a reached one has both on, and
    // an unreached one is disabled whatever its interactable flag says.
    button->interactable = status != PointStatus::Got;
    // A gift not yet reached ignores taps altogether.
    button->SetEnabled(status != PointStatus::NotReachPoint);
  }
  // Setting ReachedPoint again is allowed: the running loops stop, everything returns to rest and
  // the wait starts over.
  SetCanCollectAnimation(status == PointStatus::ReachedPoint);
  GameUtility::SetObjectActive(m_lightIcon, status == PointStatus::ReachedPoint);
}

// Stops first in both cases, so showing twice never stacks a second set of loops on the first.
// With show false it ends there; with show true it only starts the wait, and the loops follow
// later.
void TargetGiftReward::SetCanCollectAnimation(bool show) {
  m_delayedStart.Kill(false);
  m_delayedStart = tween::Tween();
  // If no loop has started, nothing has been moved or scaled, so the icon and the stars need no
  // reset.
  if (!m_currentTween.empty()) {
    if (ui::ParticleEffect* trail = m_trailEffect.Get())
      trail->Stop();
    // The loops never end on their own; they are stopped and their objects put to rest.
    for (tween::Tween& running : m_currentTween)
      running.Kill(false);
    m_currentTween.clear();
    if (ui::Image* icon = m_giftIcon.Get())
      ui::RectOf(icon->GetGameObject()).SetAnchoredPosition(m_giftStartPos);
    if (engine::GameObject* stars = m_starGroup.Get()) {
      // The group's own transform is in this list too; it is skipped so that its scale stays as it
      // was laid out.
      for (ui::RectTransform* star : stars->GetComponentsInChildren<ui::RectTransform>(true)) {
        if (&star->GetGameObject() != stars)
          star->SetLocalScale({1.0f, 1.0f});
      }
    }
  }
  // The sparkles are seen only while they sparkle.
  GameUtility::SetObjectActive(m_starGroup, false);
  if (!show)
    return;
  // The wait dies with the gift and with any later status, so a gift no longer claimable
  // never starts animating.
  m_delayedStart = tween::Sequence::Create()
                       .AppendInterval(kCollectAnimationDelay)
                       .AppendCallback({*this, [this] { StartCollectAnimation(); }});
  m_delayedStart.SetLink(*this);
}

void TargetGiftReward::StartCollectAnimation() {
  // The wait has done its job, so its handle is dropped and IsAnimationPending no longer reports
  // it.
  m_delayedStart = tween::Tween();
  if (m_status != PointStatus::ReachedPoint)
    return;
  if (ui::RectTransform* spark = m_sparkStar.Get()) {
    spark->SetAnchoredPosition({0.0f, 0.0f});
    if (ui::ParticleEffect* trail = m_trailEffect.Get())
      trail->Play();
    // The tween is linked to the gift, not to the spark, so it can outlive the spark. The callback
    // therefore holds a Ref and checks it on each update instead of keeping the raw pointer.
    engine::Ref<ui::RectTransform> target(spark);
    const float size = m_animationSize;
    tween::Tween circuit =
        tween::DoValue(0.0f, 360.0f, m_animationDuration, [target, size](float t) {
          if (ui::RectTransform* rect = target.Get())
            rect->SetAnchoredPosition(SparkPosition(t, size));
        });
    if (m_animaitonCurve)
      circuit.SetEase(*m_animaitonCurve);
    circuit.SetLoops(-1).SetLink(*this);
    m_currentTween.push_back(circuit);
  }
  if (ui::Image* icon = m_giftIcon.Get()) {
    ui::RectTransform& rect = ui::RectOf(icon->GetGameObject());
    // The hop starts and lands on the same point, so each repeat joins the last one without a
    // sideways shift.
    rect.SetAnchoredPosition(m_giftStartPos);
    tween::Tween hop =
        tween::DoJumpAnchorPos(rect, m_giftStartPos, m_jumpPower, m_jumpCount, m_jumpDuration);
    hop.SetLoops(-1).SetLink(*this);
    m_currentTween.push_back(hop);
  }
  if (engine::GameObject* stars = m_starGroup.Get()) {
    stars->SetActive(true);
    engine::Random& random = engine::Engine::Current().GetRandom();
    for (ui::RectTransform* star : stars->GetComponentsInChildren<ui::RectTransform>(true)) {
      if (&star->GetGameObject() == stars)
        continue;
      star->SetLocalScale({1.0f, 1.0f});
      // Each star draws its own duration, between 0.8 and 1.2 with the default fields, so the
      // stars drift out of step instead of pulsing together.
      const float duration = random.Range(m_starScaleMinDuration, m_starScaleMaxDuration);
      tween::Tween punch = tween::DoPunchScale(*star, m_starScale, duration, 1, 1.0f);
      punch.SetLoops(-1).SetLink(*this);
      m_currentTween.push_back(punch);
    }
  }
}

// Each tap is logged and gets its sound, even when no claim is sent because the milestone is
// already in the list or the daily info is absent.
void TargetGiftReward::OnClaimClicked() {
  FirebaseManager::LogEvent("click_button", "button_name",
                            "GiftReward_" + std::to_string(m_targetBonusIndex));
  // A milestone claimed or being claimed is not sent again while the gift still shows it
  // as claimable (until the reward animation rebuilds the bar).
  GameDataModule* data = GameCore::GameData();
  const auto& info = data != nullptr ? data->DailyInfo() : nullptr;
  if (info != nullptr && std::find(info->takeTargetIndexs.begin(), info->takeTargetIndexs.end(),
                                   m_targetBonusIndex) == info->takeTargetIndexs.end())
    data->TakeDailyTargetReward(m_targetBonusIndex);
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

}  // namespace game
