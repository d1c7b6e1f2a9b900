#pragma once

#include <cstdint>

#include "platform/engine/Owner.h"
#include "platform/engine/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

// A coin balance shown on a bar: a change counts up or down to the new balance while the icon
// and the figure swell once along the bar's curve. The bar owns it and passes its own bound
// icon, label and curve.
class CoinCountDisplay {
 public:
  CoinCountDisplay(const engine::Ref<ui::Image>& icon, const engine::Ref<ui::TextLabel>& text,
                   const tween::AnimationCurve& enlargeCurve)
      : m_icon(icon), m_text(text), m_enlargeCurve(enlargeCurve) {}
  CoinCountDisplay(const CoinCountDisplay&) = delete;
  CoinCountDisplay& operator=(const CoinCountDisplay&) = delete;

  void Show(int64_t amount);
  // The tweens live no longer than `link`, the bar that shows the balance.
  void CountTo(const engine::Owner& link, int64_t oldAmount, int64_t newAmount);
  // Stops a running count, so it cannot overwrite a balance shown after it.
  void StopCount() { m_count.Kill(false); }

 private:
  void SetPulse(float v);

  const engine::Ref<ui::Image>& m_icon;
  const engine::Ref<ui::TextLabel>& m_text;
  const tween::AnimationCurve& m_enlargeCurve;
  tween::Tween m_count;
  tween::Tween m_pulse;
};

}  // namespace game
