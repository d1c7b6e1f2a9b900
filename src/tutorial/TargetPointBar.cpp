/*
 * Lays out milestone gifts along a bar and sets its fill. SetupBar measures the bar on its first
 * call, adds gifts until there is one per point, then places, fills and shows each gift, or hides
 * it when it has no point. A gift's position in m_rewardGifts is also its milestone index, so the
 * order of the points decides what a claim sends. The fill is set apart from the gifts through
 * SetValue.
 */
#include "src/tutorial/TargetPointBar.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

void TargetPointBar::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TargetPointBar>("TargetPointBar")
      .Reference("m_widthReference", &TargetPointBar::m_widthReference)
      .Reference("m_fillBar", &TargetPointBar::m_fillBar)
      .Reference("m_rewardGiftTemplate", &TargetPointBar::m_rewardGiftTemplate)
      .TemplateField("m_rewardGiftPrefab", &TargetPointBar::m_rewardGiftPrefab)
      .Field("m_endShiftX", &TargetPointBar::m_endShiftX);
}

float TargetPointBar::PointX(float totalWidth, int32_t value, int32_t totalValue, float endShiftX) {
  if (totalValue == 0)
    return 0.0f;  // no milestone to measure against
  // The casts keep the share from being cut to 0 by integer division. With a width of 300, a total
  // of 30 and a shift of 3, day 10 lands at 100 and day 30 at 297.
  float x = totalWidth * (static_cast<float>(value) / static_cast<float>(totalValue));
  if (value == totalValue)
    x -= endShiftX;
  return x;
}

void TargetPointBar::Init() {
  m_hasInit = true;
  // The template gift is itself gift 0, and copies are only made from the second point on.
  m_rewardGifts.clear();
  TargetGiftReward* first = m_rewardGiftTemplate.Get();
  if (first != nullptr)
    m_rewardGifts.emplace_back(first);
  const ui::RectTransform* reference = m_widthReference.Get();
  const float width = reference != nullptr ? reference->GetSize().x : 0.0f;
  // One gift's width is taken off, leaving room for the last gift when positions mark a gift's
  // left edge.
  m_totalWidth = width - (first != nullptr ? first->Width() : 0.0f);
}

TargetGiftReward* TargetPointBar::AddGift() {
  TargetGiftReward* first = m_rewardGiftTemplate.Get();
  engine::GameObject* parent = first ? first->GetGameObject().GetParent() : nullptr;
  if (parent == nullptr || !m_rewardGiftPrefab.IsValid()) {
    engine::Log::Error("TargetPointBar: no gift template to add a gift from");
    return nullptr;
  }
  engine::GameObject& copy = engine::Instantiate(m_rewardGiftPrefab, *parent);
  // Puts the copy straight after the gifts already there: with two gifts and the first at sibling
  // index 4, the new one goes to 6.
  copy.SetSiblingIndex(first->GetGameObject().GetSiblingIndex() + m_rewardGifts.size());
  return copy.GetComponent<TargetGiftReward>();
}

void TargetPointBar::SetupBar(int32_t totalValue, const std::vector<PointBarData>& points) {
  if (!m_hasInit)
    Init();
  // An empty list leaves the gifts of the last call as they are; it does not hide them.
  if (points.empty())
    return;
  while (m_rewardGifts.size() < points.size()) {
    TargetGiftReward* gift = AddGift();
    // Without this stop a failed copy would repeat the loop forever. The points beyond the
    // existing gifts then go unshown.
    if (gift == nullptr)
      break;
    m_rewardGifts.emplace_back(gift);
  }
  for (size_t i = 0; i < m_rewardGifts.size(); ++i) {
    TargetGiftReward* gift = m_rewardGifts[i].Get();
    if (gift == nullptr)
      continue;
    if (i >= points.size()) {
      gift->GetGameObject().SetActive(false);
      continue;
    }
    const PointBarData& point = points[i];
    gift->SetXPos(PointX(m_totalWidth, point.Value, totalValue, m_endShiftX));
    gift->SetGiftReward(static_cast<int32_t>(i), point.Value, point.ImageIconString);
    gift->SetStatus(point.Status);
    gift->GetGameObject().SetActive(true);
  }
}

void TargetPointBar::SetValue(float value) {
  if (ui::Image* fill = m_fillBar.Get())
    fill->SetFillAmount(std::clamp(value, 0.0f, 1.0f));
}

// Gifts hidden for lack of a point still count here, so a valid index does not mean that the gift
// is visible.
ui::RectTransform* TargetPointBar::GetTargetTransform(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_rewardGifts.size())
    return nullptr;
  TargetGiftReward* gift = m_rewardGifts[static_cast<size_t>(index)].Get();
  return gift != nullptr ? &ui::RectOf(gift->GetGameObject()) : nullptr;
}

}  // namespace game
