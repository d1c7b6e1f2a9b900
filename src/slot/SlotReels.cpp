/*
 * Builds three reels from scene objects, shuffles their symbols and steps them with tweens until
 * the wanted symbol rests in the centre. Three orders work together: the index in `ObjList`
 * identifies a symbol, its sibling index is its current slot, and the position lists turn a slot
 * into a place. `StartRow` begins a loop in which `SpinPosition` launches the moves and
 * `ArriveNextPosition` counts them in, then steps again or ends the spin. A timer beside that loop
 * raises `StartStop`, which the loop reads between steps. `Init` must run before the first
 * `StartRow`, since it fills the lists and positions.
 */
#include "src/slot/SlotReels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// The stop delays a reel is made with, used by spins that keep them (the tutorial's).
constexpr std::array<float, 3> kInitSpinTimes = {0.5f, 0.9f, 1.3f};
// Between the centre reel's slots, beyond a symbol's own height.
constexpr float kImageGap = 33.0f;

}  // namespace

void SlotReels::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SlotReels>("SlotReels")
      .Reference("_firstRowRoot", &SlotReels::_firstRowRoot)
      .Reference("_secondRowRoot", &SlotReels::_secondRowRoot)
      .Reference("_thirdRowRoot", &SlotReels::_thirdRowRoot)
      .Field("_circleRadius", &SlotReels::_circleRadius)
      .Field("_shiftInDegree", &SlotReels::_shiftInDegree)
      .Field("_leftViewDegree", &SlotReels::_leftViewDegree)
      .Field("_shiftYPos", &SlotReels::_shiftYPos)
      .Field("m_moveSpeed", &SlotReels::m_moveSpeed)
      .Field("m_itemBiggerValue", &SlotReels::m_itemBiggerValue)
      .Field("m_itemSmallerValue", &SlotReels::m_itemSmallerValue);
}

// Set-up goes on after a failed check, so the caller has to act on the answer. `SetupRowObject`
// must come before the `RowData` are made from its lists, and `_imageSpace` before the positions
// are computed. A first symbol 100 high puts the centre slots 133 apart.
bool SlotReels::Init() {
  const bool sound = CheckReels();
  SetupRowObject();
  _firstRowData = RowData(1, _firstRowObjList, kInitSpinTimes[0]);
  _secondRowData = RowData(2, _secondRowObjList, kInitSpinTimes[1]);
  _thirdRowData = RowData(3, _thirdRowObjList, kInitSpinTimes[2]);
  _imageSpace = kImageGap;
  if (!_firstRowObjList.empty() && _firstRowObjList.front())
    _imageSpace += ui::RectOf(*_firstRowObjList.front()).GetSize().y;
  InitSpinItemPositions();
  return sound;
}

// Goes through all reels and names instead of stopping at the first fault. Counts are compared
// with reel 1 because `SaveStartPosition` sizes the slots of all three reels from it.
bool SlotReels::CheckReels() const {
  bool sound = true;
  const engine::GameObject* first = RootOf(1);
  for (int32_t rowIndex = 1; rowIndex <= 3; ++rowIndex) {
    const engine::GameObject* root = RootOf(rowIndex);
    const std::string reel = "slot reel " + std::to_string(rowIndex);
    if (root == nullptr) {
      engine::Log::Error(reel + " has no root");
      sound = false;
      continue;
    }
    if (first != nullptr && root->ChildCount() != first->ChildCount()) {
      engine::Log::Error(reel + " holds " + std::to_string(root->ChildCount()) +
                         " symbols, reel 1 holds " + std::to_string(first->ChildCount()));
      sound = false;
    }
    for (std::string_view name : kSymbolNames) {
      bool found = false;
      for (size_t i = 0; i < root->ChildCount() && !found; ++i)
        found = root->GetChild(i).GetName() == name;
      if (!found) {
        engine::Log::Error(reel + " has no " + std::string(name) +
                           " symbol; it cannot stop on one");
        sound = false;
      }
    }
  }
  return sound;
}

// Shuffles by moving children to random places, then reads the lists back in child order. List
// index, sibling index and slot are therefore equal at the start, which `InitStartPosition` needs
// when it puts entry k on slot k.
void SlotReels::SetupRowObject() {
  engine::Random& random = engine::Engine::Current().GetRandom();
  const std::array<engine::GameObject*, 3> roots = {RootOf(1), RootOf(2), RootOf(3)};
  const size_t count = roots[0] != nullptr ? roots[0]->ChildCount() : 0;
  for (size_t i = 0; i < count; ++i) {
    for (engine::GameObject* root : roots) {
      if (root == nullptr || i >= root->ChildCount())
        continue;
      const auto to = random.Range(0, static_cast<int32_t>(root->ChildCount()));
      root->GetChild(i).SetSiblingIndex(static_cast<size_t>(to));
    }
  }
  std::array<std::vector<engine::Ref<engine::GameObject>>*, 3> lists = {
      &_firstRowObjList, &_secondRowObjList, &_thirdRowObjList};
  for (size_t reel = 0; reel < roots.size(); ++reel) {
    lists[reel]->clear();
    if (roots[reel] == nullptr)
      continue;
    for (size_t i = 0; i < roots[reel]->ChildCount(); ++i)
      lists[reel]->emplace_back(&roots[reel]->GetChild(i));
  }
}

void SlotReels::InitSpinItemPositions() {
  SaveStartPosition();
  InitStartPosition(_firstRowData);
  InitStartPosition(_secondRowData);
  InitStartPosition(_thirdRowData);
}

void SlotReels::SaveStartPosition() {
  const size_t count = _firstRowObjList.size();
  const auto center = static_cast<int32_t>(count / 2);
  const float radius = _circleRadius;
  _startPositionLeftList.clear();
  _startPositionCenterList.clear();
  _startPositionRightList.clear();
  for (size_t k = 0; k < count; ++k) {
    // Slots above the centre, negative below it, hence the signed subtraction. With 7 symbols the
    // centre is 3, so slot 0 gets 3, slot 3 gets 0 and slot 6 gets -3.
    const auto b = static_cast<float>(center - static_cast<int32_t>(k));
    const float theta = (_leftViewDegree - _shiftInDegree * b) * kDegToRad;
    _startPositionLeftList.push_back(
        {radius + radius * std::cos(theta), radius * std::sin(theta) - _shiftYPos});
    _startPositionCenterList.push_back({0.0f, _imageSpace * b});
    // phi is 180 degrees minus theta, which mirrors x and keeps y. With v = 180, s = 10 and b = 1,
    // theta is 170 and phi is 10: x is about 0.015 R on the left reel and -0.015 R on the right,
    // and y is about 0.17 R - y0 on both.
    const float phi = (180.0f - _leftViewDegree + _shiftInDegree * b) * kDegToRad;
    _startPositionRightList.push_back(
        {radius * std::cos(phi) - radius, radius * std::sin(phi) - _shiftYPos});
  }
}

void SlotReels::InitStartPosition(RowData& rowData) {
  const std::vector<ui::Vector2>* positions = PositionsOf(rowData.RowIndex);
  if (positions == nullptr)
    return;
  const size_t center = positions->size() / 2;
  for (size_t k = 0; k < rowData.ObjList.size() && k < positions->size(); ++k) {
    engine::GameObject* symbol = rowData.ObjList[k].Get();
    if (symbol == nullptr)
      continue;
    ui::RectTransform& rect = ui::RectOf(*symbol);
    rect.SetLocalPosition((*positions)[k]);
    const float scale = k == center ? m_itemBiggerValue : m_itemSmallerValue;
    rect.SetLocalScale({scale, scale});
    symbol->SetActive(true);
  }
}

// `rowData` must be one of the three members, because the move callbacks keep a pointer to it
// after this call returns. `StopSpin` is cleared here, so a halt set before `StartRow` has no
// effect; one set during a step is seen when its last move lands.
void SlotReels::SpinPosition(RowData& rowData) {
  rowData.CheckSpinCount = 0;
  rowData.StopSpin = false;
  const std::vector<ui::Vector2>* positions = PositionsOf(rowData.RowIndex);
  const size_t count = rowData.ObjList.size();
  if (positions == nullptr || count == 0 || positions->size() != count) {
    engine::Log::Error("slot reel " + std::to_string(rowData.RowIndex) +
                       " has no slots for its symbols; it does not step");
    return;
  }
  const size_t center = count / 2;
  std::vector<size_t> newSlots(count, 0);
  for (size_t j = 0; j < count; ++j) {
    engine::GameObject* symbol = rowData.ObjList[j].Get();
    if (symbol == nullptr)
      continue;
    const size_t slot = symbol->GetSiblingIndex();
    ui::RectTransform& rect = ui::RectOf(*symbol);
    size_t next = slot + 1;
    // The list index of the wrapping symbol is kept so that `ArriveNextPosition` can show it
    // again.
    if (slot + 1 >= count) {
      next = 0;
      symbol->SetActive(false);
      rowData.LastImageIndex = static_cast<int32_t>(j);
    } else if (next == center) {
      tween::DoScale(rect, m_itemBiggerValue, rowData.SpinSpeed).SetEase(tween::Ease::Linear);
    } else if (slot == center) {
      tween::DoScale(rect, m_itemSmallerValue, rowData.SpinSpeed).SetEase(tween::Ease::Linear);
    }
    newSlots[j] = next;
    RowData* row = &rowData;
    const auto arrived = static_cast<int32_t>(next);
    // Scale tweens are made first, so they have completed when the last move ends the step.
    tween::DoLocalMove(rect, (*positions)[next], rowData.SpinSpeed)
        .SetEase(tween::Ease::Linear)
        .OnComplete({*this, [this, row, arrived] { ArriveNextPosition(arrived, *row); }});
  }
  // Sibling indices change after the loop above has read them all, since moving one child shifts
  // others. From here on they name the slots the tweens are heading for: A B C D is already D A B
  // C while the symbols still move.
  for (size_t j = 0; j < count; ++j) {
    if (engine::GameObject* symbol = rowData.ObjList[j].Get())
      symbol->SetSiblingIndex(newSlots[j]);
  }
}

void SlotReels::ArriveNextPosition(int32_t siblingIndex, RowData& rowData) {
  (void)siblingIndex;
  // A negative index becomes a huge value here and fails the bounds check.
  const auto last = static_cast<size_t>(rowData.LastImageIndex);
  if (last < rowData.ObjList.size()) {
    if (engine::GameObject* wrapped = rowData.ObjList[last].Get())
      wrapped->SetActive(true);
  }
  // The count is held against the full list, so a step ends when every entry has made its move.
  rowData.CheckSpinCount += 1;
  if (rowData.CheckSpinCount != static_cast<int32_t>(rowData.ObjList.size()) || rowData.StopSpin)
    return;
  rowData.CheckSpinCount = 0;
  // A reel that is due keeps stepping until turn, symbol and result all agree. `StopTimer` does
  // not wait for the result in the tutorial, but the stop itself still asks for it.
  if (rowData.StartStop) {
    rowData.EndType = CenterSymbol(rowData);
    if (CheckRowCanStop(rowData.RowIndex) && rowData.EndType == rowData.EndResult &&
        ResultReceived()) {
      // Set before the callback, so `OnRowStopped` sees a finished reel whose symbol is already
      // counted.
      rowData.FinishSpin = true;
      rowData.StopSpin = true;
      SetupItemsCount(rowData.EndType);
      if (OnRowStopped)
        OnRowStopped(rowData);
      return;
    }
  }
  SpinPosition(rowData);
}

// Keeps the stop order whatever the delays are: if reel 2 is due first, it goes on stepping until
// reel 1 has finished.
bool SlotReels::CheckRowCanStop(int32_t rowIndex) const {
  switch (rowIndex) {
    case 1:
      return true;
    case 2:
      return _firstRowData.FinishSpin;
    case 3:
      return _secondRowData.FinishSpin;
    default:
      return false;
  }
}

// Starts the wait and returns; the reel keeps moving. The index check protects `m_stopTimers`, and
// `StopTimer` relies on it when it uses `RowOf` without a null test.
void SlotReels::StopSpin(RowData& rowData) {
  const int32_t rowIndex = rowData.RowIndex;
  if (rowIndex < 1 || rowIndex > 3)
    return;
  m_stopTimers[static_cast<size_t>(rowIndex - 1)] =
      StopTimer(engine::Ref<SlotReels>(this), rowIndex).BindTo(*this);
}

// Holds a `Ref` because the component may go away during a wait, so `self` is tested again before
// it is used after one. `SpinTime` is read once the result is there, so a change made until then
// counts; 0.9 gives 900 ms.
engine::Task<void> SlotReels::StopTimer(engine::Ref<SlotReels> self, int32_t rowIndex) {
  while (self && !TutorialManager::IsInTutorial() && !self->ResultReceived())
    co_await engine::NextFrame();
  if (!self)
    co_return;
  const double delayMs = static_cast<double>(self->RowOf(rowIndex)->SpinTime) * 1000.0;
  co_await engine::Delay(delayMs);
  co_await engine::NextFrame();
  if (RowData* row = self ? self->RowOf(rowIndex) : nullptr)
    row->StartStop = true;
}

void SlotReels::SetupItemsCount(const std::string& itemType) {
  if (itemType == "Coin")
    ++_coinItemCount;
  else if (itemType == "CoinBag")
    ++_coinbagItemCount;
  else if (itemType == "Attack")
    ++_attackItemCount;
  else if (itemType == "Energy")
    ++_energyItemCount;
  else if (itemType == "Defense")
    ++_defenseItemCount;
  else if (itemType == "Raid")
    ++_raidItemCount;
}

// `StartStop` and `FinishSpin` are left as they are, so both must be false before a new spin. An
// old `StartStop` would let the reel stop before its timer has ended.
void SlotReels::StartRow(RowData& rowData) {
  SpinPosition(rowData);
  StopSpin(rowData);
}

// `SetupItemsCount` adds to what is there, so without this reset two Coins from one spin and one
// from the next would read as 3.
void SlotReels::ResetItemsCount() {
  _coinItemCount = 0;
  _coinbagItemCount = 0;
  _attackItemCount = 0;
  _defenseItemCount = 0;
  _raidItemCount = 0;
  _energyItemCount = 0;
}

RowData* SlotReels::RowOf(int32_t rowIndex) {
  // The cast takes back the const that `as_const` added; this overload runs on a non-const object.
  return const_cast<RowData*>(std::as_const(*this).RowOf(rowIndex));
}

const RowData* SlotReels::RowOf(int32_t rowIndex) const {
  switch (rowIndex) {
    case 1:
      return &_firstRowData;
    case 2:
      return &_secondRowData;
    case 3:
      return &_thirdRowData;
    default:
      return nullptr;
  }
}

// Relies on `SpinPosition` keeping child order equal to slot order. Half the child count is the
// same centre that `SaveStartPosition` uses: child 3 of 7.
std::string SlotReels::CenterSymbol(const RowData& rowData) const {
  const engine::GameObject* root = RootOf(rowData.RowIndex);
  if (root == nullptr || root->ChildCount() == 0)
    return {};
  return root->GetChild(root->ChildCount() / 2).GetName();
}

engine::GameObject* SlotReels::RootOf(int32_t rowIndex) const {
  switch (rowIndex) {
    case 1:
      return _firstRowRoot.Get();
    case 2:
      return _secondRowRoot.Get();
    case 3:
      return _thirdRowRoot.Get();
    default:
      return nullptr;
  }
}

const std::vector<ui::Vector2>* SlotReels::PositionsOf(int32_t rowIndex) const {
  switch (rowIndex) {
    case 1:
      return &_startPositionLeftList;
    case 2:
      return &_startPositionCenterList;
    case 3:
      return &_startPositionRightList;
    default:
      return nullptr;
  }
}

}  // namespace game
