/*
 * Builds the daily sign-in page from the model's DailyLoginSchema and plays the animations for
 * what the player receives. OnOpen subscribes to OnTakeDailyRewards and lays out bar, rows and
 * tiles, reusing those made earlier. OnSignClicked only sends the request; the answer comes back
 * as an event to OnTakeRewards, which starts one of two sequences. New item amounts wait in a
 * shared PendingChanges and are applied as the rewards land. DiscardSequence applies what is left
 * when an animation is replaced or the page closes, so it has to run before a new sequence is
 * built.
 */
#include "src/tutorial/DailyLoginUI.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DailyLoginRewardArgs.h"
#include "src/framework/Enums.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/DailySignReward.h"
#include "src/tutorial/TargetPointBar.h"

namespace game {

namespace {

constexpr float kFirstStepSeconds = 0.5f;
constexpr float kMilestoneStepSeconds = 0.2f;

// The share of the bar the count fills; nothing without milestones.
float FillOf(int32_t count, int32_t total) {
  // 7 of 28 days gives 0.25. The total is 0 when the record has no milestones, and the test keeps
  // that out of the division.
  return total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
}

}  // namespace

// Called when an item lands. The applied mark keeps a second landing of the same id, or one after
// ApplyRest, from updating the amount again; an id without an entry changes nothing.
void DailyLoginUI::PendingChanges::ApplyFor(int32_t itemId) {
  for (size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].id != itemId)
      continue;
    // Only the first entry of the id counts, as the reward names each item once.
    if (!applied[i]) {
      applied[i] = true;
      if (GameDataModule* data = GameCore::GameData())
        data->UpdateItemAmount(changes[i]);
    }
    return;
  }
}

// With changes for ids 5, 7 and 9 of which only 5 has landed, 7 and 9 are applied here. Their
// flights may still land later and then find the entries marked.
void DailyLoginUI::PendingChanges::ApplyRest() {
  for (size_t i = 0; i < changes.size(); ++i) {
    if (applied[i])
      continue;
    applied[i] = true;
    if (GameDataModule* data = GameCore::GameData())
      data->UpdateItemAmount(changes[i]);
  }
}

DailyLoginUI::DailyLoginUI()
    : UIPageAnimator(UIPageType::DailyLoginUI, UICloseMode::Hide, UIPauseMode::StayAndNotFocus) {}

void DailyLoginUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<DailyLoginUI>("DailyLoginUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("m_animationBlock", &DailyLoginUI::m_animationBlock)
      .Reference("m_closeBtn", &DailyLoginUI::m_closeBtn)
      .Reference("m_currentTargetDay", &DailyLoginUI::m_currentTargetDay)
      .Reference("m_bar", &DailyLoginUI::m_bar)
      .Reference("m_horizontalGroupTransformTemplate",
                 &DailyLoginUI::m_horizontalGroupTransformTemplate)
      .TemplateField("m_horizontalGroupPrefab", &DailyLoginUI::m_horizontalGroupPrefab)
      .TemplateField("m_dailySignTemplate", &DailyLoginUI::m_dailySignTemplate)
      .Reference("m_buttonText", &DailyLoginUI::m_buttonText)
      .Reference("m_signButton", &DailyLoginUI::m_signButton)
      .Field("m_objCountInHorizontal", &DailyLoginUI::m_objCountInHorizontal)
      .Field("m_signDuration", &DailyLoginUI::m_signDuration)
      .Field("m_flyObjectDuration", &DailyLoginUI::m_flyObjectDuration)
      .Field("m_dayHintDuration", &DailyLoginUI::m_dayHintDuration)
      .Field("m_dayHintScale", &DailyLoginUI::m_dayHintScale);
}

void DailyLoginUI::OnInit() {
  UIPageAnimator::OnInit();
  // The row already in the template becomes row 0, and BuildRows adds further rows beside it,
  // under the same parent.
  m_hGroupList.clear();
  if (engine::GameObject* row = m_horizontalGroupTransformTemplate.Get())
    m_hGroupList.emplace_back(row);
  m_dailySignList.clear();
  // The count is a divisor in CreateUI and BuildRows: 0 would divide by zero, and a negative value
  // would turn huge when cast to size_t.
  if (m_objCountInHorizontal <= 0) {
    engine::Log::Error("DailyLoginUI: tiles per row must be above 0; using 4");
    m_objCountInHorizontal = 4;
  }
  engine::Ref<DailyLoginUI> self(this);
  if (ui::Button* close = m_closeBtn.Get()) {
    close->onClick.Add(*this, [self] {
      DailyLoginUI* page = self.Get();
      if (page == nullptr)
        return;
      if (AudioModule* audio = GameCore::Audio())
        audio->PlaySFX(Enums::AudioClip::ButtonClick);
      page->CloseUI();
    });
  }
  if (ui::Button* sign = m_signButton.Get()) {
    sign->onClick.Add(*this, [self] {
      if (DailyLoginUI* page = self.Get())
        page->OnSignClicked();
    });
  }
}

void DailyLoginUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // Opening again without a close in between must not subscribe twice, or each reward event would
  // run through OnTakeRewards twice.
  if (!m_subscribed) {
    if (EventModule* events = GameCore::Event()) {
      events->Subscribe(EventType::OnTakeDailyRewards,
                        EventModule::EventHandle::Bind<&DailyLoginUI::OnTakeRewards>(this), false);
      m_subscribed = true;
    }
  }
  // A page closed mid-animation and kept would otherwise open still blocked.
  GameUtility::SetObjectActive(m_animationBlock, false);
  const GameDataModule* model = GameCore::GameData();
  if (model == nullptr || !model->DailyInfo())
    return;
  CreateUI(*model->DailyInfo());
}

void DailyLoginUI::OnClose() {
  StopAndDiscard();
  UIPageAnimator::OnClose();
}

void DailyLoginUI::OnDestroy() {
  StopAndDiscard();
  UIPageAnimator::OnDestroy();
}

// Unsubscribing comes first, so no reward event can start a new sequence after the discard. A
// close followed by destruction calls this twice; the second call finds the flag clear and nothing
// pending.
void DailyLoginUI::StopAndDiscard() {
  if (m_subscribed) {
    if (EventModule* events = GameCore::Event())
      events->Unsubscribe(EventType::OnTakeDailyRewards,
                          EventModule::EventHandle::Bind<&DailyLoginUI::OnTakeRewards>(this));
    m_subscribed = false;
  }
  DiscardSequence();
}

// Besides the points this sets m_totalTargetDay, the highest milestone, which FillOf needs
// afterwards. With a count of 10 and milestones at 7, 14 and 28, the total is 28 and only the
// first is reached; it is Got if index 0 is listed as taken and ReachedPoint if not.
std::vector<PointBarData> DailyLoginUI::CreatePointBarDatas(const DailyLoginSchema& info) {
  std::vector<PointBarData> points;
  m_totalTargetDay = 0;
  for (size_t i = 0; i < info.targetBonus.size(); ++i) {
    const TargetBonusSchema& target = info.targetBonus[i];
    PointBarData point;
    // takeTargetIndexs holds positions in targetBonus, not day counts. Being taken is tested
    // first, because a taken milestone also meets the count test below.
    const bool taken = std::find(info.takeTargetIndexs.begin(), info.takeTargetIndexs.end(),
                                 static_cast<int32_t>(i)) != info.takeTargetIndexs.end();
    if (taken)
      point.Status = PointStatus::Got;
    else if (info.targetCount >= target.targetCount)
      point.Status = PointStatus::ReachedPoint;
    else
      point.Status = PointStatus::NotReachPoint;
    point.Value = target.targetCount;
    point.ImageIconString = target.icon;
    points.push_back(std::move(point));
    // Taking the maximum means the milestones need not come sorted by day.
    m_totalTargetDay = std::max(m_totalTargetDay, target.targetCount);
  }
  return points;
}

// Only an exact match counts: with milestones at 7 and 14, day 7 gives 0 and day 8 gives -1.
int32_t DailyLoginUI::FindTargetDayIndex(int32_t currentDay, const DailyLoginSchema& info) {
  for (size_t i = 0; i < info.targetBonus.size(); ++i) {
    if (info.targetBonus[i].targetCount == currentDay)
      return static_cast<int32_t>(i);
  }
  return -1;
}

void DailyLoginUI::RebuildBar(const DailyLoginSchema& info) {
  TargetPointBar* bar = m_bar.Get();
  // Made even without a bar, because the call also sets m_totalTargetDay, and made before SetupBar
  // so that the bar gets the new total.
  const std::vector<PointBarData> points = CreatePointBarDatas(info);
  if (bar != nullptr)
    bar->SetupBar(m_totalTargetDay, points);
}

void DailyLoginUI::CreateUI(const DailyLoginSchema& info) {
  // This is the count shown on screen. It may lag behind the model's count after a sign-in, and
  // the sign animation uses it as its starting point.
  m_currentTargetDayCount = info.targetCount;
  if (StyledText* counter = m_currentTargetDay.Get())
    counter->SetText(Extension::InStandard(m_currentTargetDayCount));
  // Has to come before SetValue, which divides by the total that this call works out.
  RebuildBar(info);
  if (TargetPointBar* bar = m_bar.Get())
    bar->SetValue(FillOf(m_currentTargetDayCount, m_totalTargetDay));

  const size_t days = info.dayBonus.size();
  // Rows come before tiles, because BuildTiles places new tiles under the first row.
  BuildRows(days);
  BuildTiles(days);
  m_currentDailySignCount = info.lifeCycleSignCount;
  const size_t perRow = static_cast<size_t>(m_objCountInHorizontal);
  for (size_t d = 0; d < m_dailySignList.size(); ++d) {
    DailySignReward* tile = m_dailySignList[d].Get();
    if (tile == nullptr)
      continue;
    // Tiles of a longer earlier cycle stay made but hidden.
    tile->GetGameObject().SetActive(d < days);
    if (d >= days)
      continue;
    const DayBonusSchema& day = info.dayBonus[d];
    // A tile shows one amount, that of the day's first item, or 0 for a day without items.
    const int64_t amount = day.exchangedItems.empty() ? 0 : day.exchangedItems.front().amount;
    const auto index = static_cast<int32_t>(d);
    // With lifeCycleSignCount 2 and canSign true, indexes 0 and 1 count as signed and index 2,
    // shown as day 3, as the one to sign now. With canSign false no tile is open for signing. The
    // first argument is true for the last day of the cycle alone.
    tile->SetDailyReward(d + 1 == days, index + 1, day.icon, amount,
                         index < info.lifeCycleSignCount,
                         index == info.lifeCycleSignCount && info.canSign);
    // With 4 tiles per row, index 3 ends row 0 and index 6 goes to row 1. If BuildRows could not
    // make enough rows, the tile stays under its present parent.
    const size_t rowIndex = d / perRow;
    if (rowIndex < m_hGroupList.size()) {
      if (engine::GameObject* row = m_hGroupList[rowIndex].Get()) {
        tile->GetGameObject().SetParent(row);
        // Going through the days in order and moving each tile to the end leaves every row sorted
        // by day, also when the tiles are reused.
        tile->GetGameObject().SetAsLastSibling();
      }
    }
  }
  // Rounds up: 7 days at 4 per row need (7 + 3) / 4 = 2 rows, 8 days also 2, and no days need
  // none, which hides them all.
  const size_t rowsNeeded = (days + perRow - 1) / perRow;
  for (size_t r = 0; r < m_hGroupList.size(); ++r)
    GameUtility::SetObjectActive(m_hGroupList[r].Get(), r < rowsNeeded);
  SetSignButton(info.canSign);
}

// Only ever adds rows. Those left over from a longer cycle stay in the list, and CreateUI hides
// them.
void DailyLoginUI::BuildRows(size_t dayCount) {
  const size_t perRow = static_cast<size_t>(m_objCountInHorizontal);
  const size_t needed = (dayCount + perRow - 1) / perRow;
  engine::GameObject* first = m_hGroupList.empty() ? nullptr : m_hGroupList.front().Get();
  engine::GameObject* parent = first != nullptr ? first->GetParent() : nullptr;
  while (m_hGroupList.size() < needed) {
    if (parent == nullptr || !m_horizontalGroupPrefab.IsValid()) {
      engine::Log::Error("DailyLoginUI: no row template to add a row from");
      return;
    }
    engine::GameObject& row = engine::Instantiate(m_horizontalGroupPrefab, *parent);
    m_hGroupList.emplace_back(&row);
  }
}

// New tiles start under the first row and are moved to their own by CreateUI.
void DailyLoginUI::BuildTiles(size_t dayCount) {
  engine::GameObject* first = m_hGroupList.empty() ? nullptr : m_hGroupList.front().Get();
  while (m_dailySignList.size() < dayCount) {
    if (first == nullptr || !m_dailySignTemplate.IsValid()) {
      engine::Log::Error("DailyLoginUI: no tile template to add a tile from");
      return;
    }
    engine::GameObject& tile = engine::Instantiate(m_dailySignTemplate, *first);
    // Stored even if the copy has no DailySignReward: the list still grows, so the loop ends and
    // list positions keep matching days. CreateUI skips such an entry.
    m_dailySignList.emplace_back(tile.GetComponent<DailySignReward>());
  }
}

void DailyLoginUI::SetSignButton(bool canSign) {
  Extension::SetKey(m_buttonText.Get(), canSign ? "^text_sign" : "^text_signed");
  if (ui::Button* sign = m_signButton.Get())
    sign->interactable = canSign;
}

void DailyLoginUI::OnSignClicked() {
  FirebaseManager::LogEvent("click_button", "button_name", "DailyBonus_Sign");
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
  GameDataModule* model = GameCore::GameData();
  // A day already signed (the reward message still waiting for its press) is not sent
  // again; the model itself refuses a second request in flight.
  if (model == nullptr || !model->DailyInfo() || !model->DailyInfo()->canSign)
    return;
  // The tile and the button stay as they are for now; they change when the reward event arrives.
  model->SignTodayLogin();
}

void DailyLoginUI::OnTakeRewards(const EventArgs& args) {
  const auto* reward = dynamic_cast<const DailyLoginRewardArgs*>(&args);
  if (reward == nullptr)
    return;
  // Static, so the references below stay valid when the event carries no lists.
  static const std::vector<ItemSchema> kNoItems;
  static const std::vector<ChangeItemSchema> kNoChanges;
  const std::vector<ItemSchema>& items =
      reward->ExchangedItems() ? *reward->ExchangedItems() : kNoItems;
  const std::vector<ChangeItemSchema>& changes =
      reward->ChangeItems() ? *reward->ChangeItems() : kNoChanges;
  // Has to run before either Play method replaces m_pendingChanges, or amounts of the previous
  // reward that have not landed would be dropped. A bonus arriving during the sign animation
  // therefore cuts that animation short but keeps its amounts.
  DiscardSequence();
  if (reward->IsDaily())
    PlayDailySignAnimation(items, changes);
  else
    PlayReceivedBonusAnimation(reward->LastTookBonusIndex(), items, changes);
}

void DailyLoginUI::DiscardSequence() {
  m_currentSequence.Kill(false);
  m_currentSequence = tween::Tween();
  // What the discarded animation had not yet applied is not lost with it.
  if (m_pendingChanges) {
    m_pendingChanges->ApplyRest();
    // Drops only the page's hold; flights still in the air own the object through their callbacks.
    m_pendingChanges.reset();
  }
}

// Both reward animations end here: the page is blocked from now until the sequence completes, and
// the sequence is kept so that DiscardSequence can stop it.
void DailyLoginUI::StartSequence(tween::Sequence& sequence) {
  GameUtility::SetObjectActive(m_animationBlock, true);
  engine::Ref<DailyLoginUI> self(this);
  sequence.OnComplete({*this, [self] {
                         if (DailyLoginUI* page = self.Get()) {
                           GameUtility::SetObjectActive(page->m_animationBlock, false);
                           page->m_pendingChanges.reset();
                         }
                       }});
  sequence.SetLink(*this);
  m_currentSequence = sequence;
}

// The callbacks hold the pending changes and not the page, so an item that lands after the page
// has closed still finds them. A null start is passed on as an empty Ref.
void DailyLoginUI::FlyRewards(ui::RectTransform* start, const std::vector<ItemSchema>& items,
                              const std::shared_ptr<PendingChanges>& pending) {
  UIController* controller = UIController::Instance();
  for (const ItemSchema& item : items) {
    const int32_t id = item.id;
    auto onReached = [pending, id] { pending->ApplyFor(id); };
    if (controller == nullptr) {
      onReached();  // no screen to fly to
      continue;
    }
    controller->PlayItemRewardAnimation(id, engine::Ref<ui::RectTransform>(start),
                                        std::move(onReached), true);
  }
}

void DailyLoginUI::PlayDailySignAnimation(const std::vector<ItemSchema>& exchangedItems,
                                          const std::vector<ChangeItemSchema>& changeItems) {
  const GameDataModule* model = GameCore::GameData();
  if (model == nullptr || !model->DailyInfo())
    return;
  // Keeps the record alive for the callbacks, which run later, even if the model has moved on to
  // another one by then.
  const std::shared_ptr<DailyLoginSchema> info = model->DailyInfo();
  auto pending = std::make_shared<PendingChanges>();
  pending->changes = changeItems;
  // Same length as changes, since ApplyFor and ApplyRest walk both lists by one index.
  pending->applied.assign(changeItems.size(), false);
  m_pendingChanges = pending;

  const auto dayCount = static_cast<int32_t>(info->dayBonus.size());
  // The model has already counted the new sign-in, so its tile is one below the count: a count of
  // 3 gives index 2. In a cycle of 7 days a count of 0 is held at index 0 and a count of 9 at
  // index 6. The inner max keeps the upper bound at 0 for an empty cycle, as std::clamp needs
  // bounds in order.
  const int32_t d = std::clamp(info->lifeCycleSignCount - 1, 0, std::max(dayCount - 1, 0));
  DailySignReward* tile = static_cast<size_t>(d) < m_dailySignList.size()
                              ? m_dailySignList[static_cast<size_t>(d)].Get()
                              : nullptr;
  engine::Ref<DailyLoginUI> self(this);
  engine::Ref<DailySignReward> tileRef(tile);

  tween::Sequence sequence = tween::Sequence::Create();
  sequence.AppendCallback({*this, [self] {
                             if (DailyLoginUI* page = self.Get())
                               page->SetSignButton(false);
                           }});
  sequence.AppendInterval(kFirstStepSeconds);
  if (tile != nullptr)
    sequence.Append(tile->GetSignTween(m_signDuration, m_signCurve));
  // Copied, because the parameter refers to the event's list, while the callback runs after the
  // event has been handled.
  std::vector<ItemSchema> items = exchangedItems;
  sequence.AppendCallback({*this, [self, tileRef, items, pending] {
                             DailyLoginUI* page = self.Get();
                             DailySignReward* from = tileRef.Get();
                             if (page != nullptr)
                               page->FlyRewards(from ? &ui::RectOf(from->GetGameObject()) : nullptr,
                                                items, pending);
                           }});
  // All flights start together in the callback above; this wait only grows with their number. At
  // 0.5 seconds each, three items hold the sequence for 1.5 seconds and none for no time.
  sequence.AppendInterval(m_flyObjectDuration * static_cast<float>(items.size()));

  const int32_t newCount = info->targetCount;
  // Left out once the shown count has reached the last milestone, where the bar is already full.
  if (m_currentTargetDayCount < m_totalTargetDay) {
    // With 6 shown, 7 in the record and the last milestone at 28, the fill runs from about 0.21 to
    // 0.25.
    const float from = FillOf(m_currentTargetDayCount, m_totalTargetDay);
    const float to = FillOf(newCount, m_totalTargetDay);
    if (StyledText* counter = m_currentTargetDay.Get()) {
      ui::RectTransform& rect = ui::RectOf(counter->GetGameObject());
      engine::Ref<StyledText> counterRef(counter);
      sequence.AppendCallback({*this, [counterRef, newCount] {
                                 if (StyledText* label = counterRef.Get()) {
                                   // A punch springs back to the scale it started from. One cut
                                   // short by DiscardSequence could have left the label enlarged,
                                   // so the scale is put back to 1 first.
                                   ui::RectOf(label->GetGameObject()).SetLocalScale({1.0f, 1.0f});
                                   label->SetText(Extension::InStandard(newCount));
                                 }
                               }});
      sequence.Append(tween::DoPunchScale(rect, m_dayHintScale, m_dayHintDuration, 1, 1.0f));
    } else {
      // Without a counter an empty step of the same length takes the place of the punch, so the
      // fill joined below has the same time to run.
      sequence.AppendInterval(m_dayHintDuration);
    }
    engine::Ref<TargetPointBar> barRef(m_bar.Get());
    tween::Tween fill = tween::DoValue(from, to, m_dayHintDuration, [barRef](float value) {
      if (TargetPointBar* bar = barRef.Get())
        bar->SetValue(value);
    });
    fill.OnComplete({*this, [self, newCount] {
                       if (DailyLoginUI* page = self.Get())
                         page->m_currentTargetDayCount = newCount;
                     }});
    sequence.Join(fill);
  }
  // Landing exactly on a milestone changes the state of its point, for example going from 6 to 7
  // with a milestone at 7. The rebuild comes after the fill, so the point changes once the bar has
  // reached it.
  if (FindTargetDayIndex(newCount, *info) >= 0) {
    sequence.AppendCallback({*this, [self, info] {
                               if (DailyLoginUI* page = self.Get())
                                 page->RebuildBar(*info);
                             }});
    sequence.AppendInterval(kMilestoneStepSeconds);
  }
  StartSequence(sequence);
}

// Plays a milestone bonus, where index is the milestone's position in the bar. The bar is rebuilt
// from the current record first, and only then do the items fly out of it; the day counter and the
// tiles are not touched.
void DailyLoginUI::PlayReceivedBonusAnimation(int32_t index,
                                              const std::vector<ItemSchema>& exchangedItems,
                                              const std::vector<ChangeItemSchema>& changeItems) {
  const GameDataModule* model = GameCore::GameData();
  if (model == nullptr || !model->DailyInfo())
    return;
  const std::shared_ptr<DailyLoginSchema> info = model->DailyInfo();
  auto pending = std::make_shared<PendingChanges>();
  pending->changes = changeItems;
  pending->applied.assign(changeItems.size(), false);
  m_pendingChanges = pending;
  engine::Ref<DailyLoginUI> self(this);
  std::vector<ItemSchema> items = exchangedItems;

  tween::Sequence sequence = tween::Sequence::Create();
  sequence.AppendInterval(kFirstStepSeconds);
  sequence.AppendCallback({*this, [self, info] {
                             if (DailyLoginUI* page = self.Get())
                               page->RebuildBar(*info);
                           }});
  sequence.AppendCallback({*this, [self, index, items, pending] {
                             DailyLoginUI* page = self.Get();
                             if (page == nullptr)
                               return;
                             // The point is looked up when this step runs and not when the
                             // sequence is put together, so it comes from the bar as the step
                             // before has rebuilt it.
                             TargetPointBar* bar = page->m_bar.Get();
                             ui::RectTransform* start =
                                 bar != nullptr ? bar->GetTargetTransform(index) : nullptr;
                             // Without a bar or a point for this index the items start from the
                             // page itself, so they still fly and their amounts are applied on
                             // landing.
                             if (start == nullptr)
                               start = &ui::RectOf(page->GetGameObject());
                             page->FlyRewards(start, items, pending);
                           }});
  sequence.AppendInterval(m_flyObjectDuration * static_cast<float>(items.size()));
  StartSequence(sequence);
}

}  // namespace game
