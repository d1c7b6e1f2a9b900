/*
 * Draws a coin balance and animates its changes. Show writes a figure at once, while CountTo runs
 * two tweens side by side, one for the number and one for the swelling of icon and label.
 */
#include "src/slot/CoinCountDisplay.h"

#include <cmath>

#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/Extension.h"

namespace game {

namespace {

constexpr float kCountSeconds = 0.5f;
constexpr float kCoinFontSize = 12.0f;

}  // namespace

void CoinCountDisplay::Show(int64_t amount) {
  if (ui::TextLabel* text = m_text.Get())
    text->SetText(Extension::InStandard(amount));
}

// The count runs on a 0..1 fraction in double: a float step of a large balance would skip
// and round coins away.
void CoinCountDisplay::CountTo(const engine::Owner& link, int64_t oldAmount, int64_t newAmount) {
  // The previous count is stopped first, or two tweens would write the same label in turn.
  m_count.Kill(false);
  const double from = static_cast<double>(oldAmount);
  const double span = static_cast<double>(newAmount) - from;
  m_count = tween::DoValue(0.0f, 1.0f, kCountSeconds, [this, from, span, newAmount](float t) {
    // From 100 to 250, t = 0.5 gives 175; a falling balance works the same with a negative span.
    // The last step shows newAmount itself, so no rounding is left in the final figure.
    Show(t >= 1.0f ? newAmount : static_cast<int64_t>(std::floor(from + span * t)));
  });
  m_count.SetLink(link);
  if (oldAmount == newAmount)
    return;
  m_pulse.Kill(false);
  m_pulse = tween::DoValue(0.0f, 1.0f, kCountSeconds, [this](float v) { SetPulse(v); });
  m_pulse.SetEase(m_enlargeCurve);
  m_pulse.SetLink(link);
  // The curve may end away from zero, so the rest size is set explicitly.
  m_pulse.OnComplete([this] { SetPulse(0.0f); });
}

void CoinCountDisplay::SetPulse(float v) {
  // At v = 1 the icon is at 1.4, the label at 1.1 and its maximum font size at 13; v = 0 gives the
  // rest state.
  if (ui::Image* icon = m_icon.Get())
    ui::RectOf(icon->GetGameObject()).SetLocalScale({1.0f + 0.4f * v, 1.0f + 0.4f * v});
  if (ui::TextLabel* text = m_text.Get()) {
    ui::RectOf(text->GetGameObject()).SetLocalScale({1.0f + 0.1f * v, 1.0f + 0.1f * v});
    text->SetFontSizeMax(kCoinFontSize + v);
  }
}

}  // namespace game
