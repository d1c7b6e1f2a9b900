/*
 * Shows an event's rules from the leaderboard data handed to OnOpen. It keeps three pools of row
 * parts: collect badges, score badges and equal signs. Each pool starts with the template object
 * added in OnInit, grows by copies when an event lists more items, and hides what is left over, so
 * the page can be opened again for another event. FillCollectRow has to run before FillScoreRow,
 * which sizes its pools by the first one. OnUpdate counts down and closes the page when the run
 * ends.
 */
#include "src/social/events/RouletteInfoUI.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Enums.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/slot/RewardItem.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/EventTimes.h"
#include "src/social/events/RouletteLeaderboardData.h"

namespace game {

namespace {

// A copy of `prefab` under the parent of `first`; nullptr when either is missing.
template <typename T>
T* CopyBeside(const engine::Prefab& prefab, const engine::Ref<T>& first) {
  // The existing object only tells where the copy belongs; the copy itself is made from the
  // prefab.
  T* model = first.Get();
  engine::GameObject* parent = model != nullptr ? model->GetGameObject().GetParent() : nullptr;
  if (parent == nullptr || !prefab.IsValid())
    return nullptr;
  engine::GameObject& copy = engine::Instantiate(prefab, *parent);
  T* component = copy.GetComponent<T>();
  // A copy without the wanted component would stay in the row with nothing to fill or hide it, so
  // it is destroyed before nullptr is returned.
  if (component == nullptr)
    engine::Destroy(copy);
  return component;
}

// The points text of the largest multiple, shown as a whole number.
std::string PointsText(float highestScore) {
  const double whole = std::trunc(static_cast<double>(highestScore));
  // Converting a double outside the int64_t range is undefined in C++, so infinity, NaN and
  // magnitudes from 9.0e18 up become 0. An ordinary 12.9 has been cut to 12 above.
  const auto points =
      std::isfinite(whole) && std::fabs(whole) < 9.0e18 ? static_cast<int64_t>(whole) : int64_t{0};
  return Extension::Format(Extension::Translate("^event_roulette_score"),
                           {Extension::InStandard(points)});
}

}  // namespace

RouletteInfoUI::RouletteInfoUI()
    : UIPageAnimator(UIPageType::RouletteInfoUI, UICloseMode::Hide, UIPauseMode::Hide) {}

void RouletteInfoUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<RouletteInfoUI>("RouletteInfoUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_titleImage", &RouletteInfoUI::m_titleImage)
      .Reference("m_bgImage", &RouletteInfoUI::m_bgImage)
      .Reference("m_closeBtn", &RouletteInfoUI::m_closeBtn)
      .Reference("m_eventStatusText", &RouletteInfoUI::m_eventStatusText)
      .Reference("m_timer", &RouletteInfoUI::m_timer)
      .Reference("m_ruleInfo", &RouletteInfoUI::m_ruleInfo)
      .Reference("m_collectItemTemplate", &RouletteInfoUI::m_collectItemTemplate)
      .Reference("m_toWin", &RouletteInfoUI::m_toWin)
      .Reference("m_scoreItemTemplate", &RouletteInfoUI::m_scoreItemTemplate)
      .Reference("m_equalTemplate", &RouletteInfoUI::m_equalTemplate)
      .TemplateField("m_collectItemPrefab", &RouletteInfoUI::m_collectItemPrefab)
      .TemplateField("m_scoreItemPrefab", &RouletteInfoUI::m_scoreItemPrefab)
      .TemplateField("m_equalPrefab", &RouletteInfoUI::m_equalPrefab);
}

void RouletteInfoUI::OnInit() {
  UIPageAnimator::OnInit();
  // The template object is element 0 of its pool. A missing template still takes that place as an
  // empty Ref, which the fill loops skip, so indexes keep matching between the pools.
  m_collectItems.emplace_back(m_collectItemTemplate.Get());
  m_scoreItems.emplace_back(m_scoreItemTemplate.Get());
  m_equalSigns.emplace_back(m_equalTemplate.Get());
  if (ui::Button* button = m_closeBtn.Get()) {
    button->onClick.Add(this, [this] {
      if (AudioModule* audio = GameCore::Audio())
        audio->PlaySFX(Enums::AudioClip::ButtonClick);
      CloseUI();
    });
  }
}

void RouletteInfoUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // any_cast matches the exact type: a shared_ptr to non-const data would give nullptr here and
  // close the page.
  const auto* board = std::any_cast<std::shared_ptr<const RouletteLeaderboardData>>(&data);
  if (board == nullptr || !*board) {
    CloseUI();
    return;
  }
  const RouletteLeaderboardData& info = **board;
  m_endTime = info.RouletteEndTime;
  m_currentRemainTime = m_endTime - EventTimes::NowSec();
  // Set afresh on each opening, so a page that closed itself can count again for another event. If
  // the run is already over, the page still opens, and OnUpdate leaves it open.
  m_hasEnd = m_currentRemainTime <= 0;
  // The countdown writes only when the second changes: the time left shows from the opening.
  if (ui::TextLabel* timer = m_timer.Get(); timer != nullptr && !m_hasEnd)
    timer->SetText(Extension::ToTime(m_currentRemainTime, false, false));
  EventImages::Load(m_bgImage.Get(), info.PopupBGImageString);
  // The title arrives as a key that has to be decoded into a sprite name, while the popup
  // background is used as it stands.
  EventImages::Load(m_titleImage.Get(), GameUtility::DecodeImageKey(info.TitleImageKey));
  // SetInfoPage reads m_hasEnd to choose the status text, so the time fields have to be set first.
  SetInfoPage(info);
}

void RouletteInfoUI::SetInfoPage(const RouletteLeaderboardData& data) {
  GameDataModule* model = GameCore::GameData();
  auto activity = model != nullptr
                      ? model->GetCertainActivityFromId(ActivityGameType::wheel, data.ActivityId)
                      : nullptr;
  // When the activity isn't found, the rule text and both rows keep their earlier content; only
  // the status part below is updated.
  if (activity) {
    // The spin count is read from the first game alone, and is 0 when there is no game or it has
    // no condition.
    const int32_t every = !activity->games.empty() && activity->games.front().condition
                              ? activity->games.front().condition->everySpinCount
                              : 0;
    Extension::SetKey(m_ruleInfo.Get(), "^event_roulette_rule_info", {every});
    FillCollectRow(data);
    FillScoreRow(data);
  }
  if (!m_hasEnd) {
    Extension::SetKey(m_eventStatusText.Get(), "^text_time_left");
  } else {
    if (ui::TextLabel* status = m_eventStatusText.Get())
      status->SetText("");
    if (ui::TextLabel* timer = m_timer.Get())
      timer->SetText("");
  }
}

void RouletteInfoUI::FillCollectRow(const RouletteLeaderboardData& data) {
  const auto& items = data.Rule.CollectItems;
  // The pool only grows: with one badge and three items, two copies are made. A failed copy has to
  // end the loop, because the size would stay the same and the condition would never turn false.
  while (m_collectItems.size() < items.size()) {
    RewardItem* badge = CopyBeside(m_collectItemPrefab, m_collectItemTemplate);
    if (badge == nullptr)
      break;
    m_collectItems.emplace_back(badge);
  }
  for (size_t i = 0; i < m_collectItems.size(); ++i) {
    RewardItem* badge = m_collectItems[i].Get();
    if (badge == nullptr)
      continue;
    // Badges past the item count are hidden, not destroyed. With three badges and two items, the
    // third is switched off and kept for a later event.
    if (i < items.size())
      badge->SetupItem(items[i].icon, std::to_string(items[i].amount), false);
    badge->GetGameObject().SetActive(i < items.size());
  }
  // Copies made above may have joined the row after this label, so it is moved to the end again.
  if (ui::TextLabel* toWin = m_toWin.Get())
    toWin->GetGameObject().SetAsLastSibling();
}

void RouletteInfoUI::FillScoreRow(const RouletteLeaderboardData& data) {
  const auto& items = data.Rule.CollectItems;
  // Badges and signs are added in pairs, so index i in both pools names one badge and the sign
  // that follows it.
  while (m_scoreItems.size() < m_collectItems.size()) {
    RewardItem* badge = CopyBeside(m_scoreItemPrefab, m_scoreItemTemplate);
    ui::TextLabel* sign = CopyBeside(m_equalPrefab, m_equalTemplate);
    if (badge == nullptr || sign == nullptr)
      break;
    m_scoreItems.emplace_back(badge);
    m_equalSigns.emplace_back(sign);
  }
  // Limited by the pairs that exist as well as by the items. With three items but two pairs, shown
  // is 2 and the second sign carries the points text, so the row still ends with it.
  const size_t shown = std::min(items.size(), std::min(m_scoreItems.size(), m_equalSigns.size()));
  for (size_t i = 0; i < m_scoreItems.size() && i < m_equalSigns.size(); ++i) {
    RewardItem* badge = m_scoreItems[i].Get();
    ui::TextLabel* sign = m_equalSigns[i].Get();
    if (badge == nullptr || sign == nullptr)
      continue;
    if (i >= shown) {
      badge->GetGameObject().SetActive(false);
      sign->GetGameObject().SetActive(false);
      continue;
    }
    badge->SetupItem(items[i].icon, Extension::ToKMB(items[i].amount), true);
    sign->SetText(i + 1 == shown ? "=    " + PointsText(data.Rule.HighestScore) : "=");
    // Sending each badge and then its sign to the end gives the order badge, sign, badge, sign,
    // whatever order the copies were created in.
    badge->GetGameObject().SetAsLastSibling();
    sign->GetGameObject().SetAsLastSibling();
    badge->GetGameObject().SetActive(true);
    sign->GetGameObject().SetActive(true);
  }
}

void RouletteInfoUI::OnUpdate() {
  if (m_hasEnd)
    return;
  if (EventTimes::Countdown(m_endTime, m_currentRemainTime, m_timer.Get())) {
    // Set before closing, so later updates return at the top and the page isn't closed a second
    // time.
    m_hasEnd = true;
    CloseUI();
  }
}

}  // namespace game
