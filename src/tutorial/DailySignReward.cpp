/*
 * Fills one day tile and animates it. SetDailyReward redraws the tile from its arguments alone:
 * day text, reward badge, background colour, stars and stamp. It switches the star loops through
 * SetStarAnimation, which keeps their handles in m_starsLoop. GetSignTween gives the caller a
 * tween that fills the stamp and, as it starts, ends the stars through that same method;
 * destroying the tile ends them too.
 */
#include "src/tutorial/DailySignReward.h"

#include "platform/engine/Engine.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/Extension.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/slot/RewardItem.h"

namespace game {

void DailySignReward::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<DailySignReward>("DailySignReward");
  declaration.Reference("m_backgroundImage", &DailySignReward::m_backgroundImage)
      .Reference("m_bigIconBg", &DailySignReward::m_bigIconBg)
      .Reference("m_starsGroup", &DailySignReward::m_starsGroup)
      .Reference("m_dayText", &DailySignReward::m_dayText)
      .Reference("m_item", &DailySignReward::m_item)
      .Reference("m_signIcon", &DailySignReward::m_signIcon)
      .Field("m_punchScale", &DailySignReward::m_punchScale)
      .Field("m_punchMinDuration", &DailySignReward::m_punchMinDuration)
      .Field("m_punchMaxDuration", &DailySignReward::m_punchMaxDuration);
  // The order of the names is the index that SetDailyReward computes, so reordering them would
  // swap the colours.
  static constexpr const char* kColorNames[4] = {"m_plainColor", "m_litColor", "m_bigPlainColor",
                                                 "m_bigLitColor"};
  for (size_t i = 0; i < 4; ++i) {
    // The accessors take the index by value because they can be called after the loop variable is
    // gone.
    declaration.Property<ui::Color>(
        kColorNames[i], [i](const DailySignReward& tile) { return tile.m_backgroundColors[i]; },
        [i](DailySignReward& tile, const ui::Color& color) { tile.m_backgroundColors[i] = color; });
  }
}

void DailySignReward::OnDestroy() {
  SetStarAnimation(false);
}

void DailySignReward::SetDailyReward(bool bigIcon, int32_t day, const std::string& itemImageString,
                                     int64_t amount, bool hasSigned, bool canSign) {
  m_isBigIcon = bigIcon;
  Extension::SetKey(m_dayText.Get(), "^text_day", {day});
  if (RewardItem* item = m_item.Get())
    item->SetupItem(itemImageString, Extension::ToKMB(amount), true, false);
  const bool lit = hasSigned || canSign;
  // A small signed tile gets 0 + 1 = 1, a big tile that is neither signed nor signable 2 + 0 = 2.
  // The result stays within 0 to 3, the bounds of the colour array.
  m_backgroundIndex = (bigIcon ? 2 : 0) + (lit ? 1 : 0);
  if (ui::Image* background = m_backgroundImage.Get())
    background->SetColor(m_backgroundColors[static_cast<size_t>(m_backgroundIndex)]);
  const bool stars = bigIcon && canSign && !hasSigned;
  GameUtility::SetObjectActive(m_starsGroup, stars);
  SetStarAnimation(stars);
  GameUtility::SetObjectActive(m_bigIconBg, bigIcon);
  GameUtility::SetObjectActive(m_signIcon, hasSigned);
}

void DailySignReward::SetStarAnimation(bool on) {
  // Running loops end first even when turning on, so a repeated call cannot leave two punches on
  // one star.
  for (tween::Tween& loop : m_starsLoop)
    loop.Kill(false);
  m_starsLoop.clear();
  engine::GameObject* group = m_starsGroup.Get();
  if (!on || group == nullptr)
    return;
  engine::Random& random = engine::Engine::Current().GetRandom();
  for (ui::RectTransform* star : group->GetComponentsInChildren<ui::RectTransform>(true)) {
    // The group's own transform is skipped, as punching it would scale all the stars together.
    if (&star->GetGameObject() == group)
      continue;
    // Stars drift out of step only if the two bounds differ; the defaults, both 1.0, give equal
    // lengths.
    const float duration = random.Range(m_punchMinDuration, m_punchMaxDuration);
    tween::Tween punch = tween::DoPunchScale(*star, m_punchScale, duration, 1, 1.0f);
    punch.SetLoops(-1).SetLink(*this);
    m_starsLoop.push_back(punch);
  }
}

tween::Tween DailySignReward::GetSignTween(float duration,
                                           const std::optional<tween::AnimationCurve>& curve) {
  ui::Image* stamp = m_signIcon.Get();
  // Without a stamp the caller still gets a tween of the same length, so timing built on it holds.
  if (stamp == nullptr)
    return tween::DoValue(0.0f, 1.0f, duration, [](float) {});
  engine::Ref<DailySignReward> self(this);
  engine::Ref<ui::Image> target(stamp);
  tween::Tween fill = tween::DoValue(0.0f, 1.0f, duration, [target](float amount) {
    if (ui::Image* image = target.Get())
      image->SetFillAmount(amount);
  });
  // This waits for the start of the tween, so one that is created early leaves the tile unchanged
  // until its turn.
  fill.OnStart({*this, [self] {
                  DailySignReward* tile = self.Get();
                  if (tile == nullptr)
                    return;
                  if (ui::Image* icon = tile->m_signIcon.Get()) {
                    icon->SetFillAmount(0.0f);
                    icon->GetGameObject().SetActive(true);
                  }
                  GameUtility::SetObjectActive(tile->m_starsGroup, false);
                  tile->SetStarAnimation(false);
                }});
  if (curve)
    fill.SetEase(*curve);
  fill.SetLink(*this);
  return fill;
}

}  // namespace game
