/*
 * Shows message boxes and makes further ones wait in a queue while one is busy. The static opening
 * forms fill an AlertPopupData and pass it to OpenData, which requests the page or queues the
 * message. OnOpen then sets up texts, rows and buttons for the chosen type, and a press runs the
 * stored actions and closes the page. OnClose, OnDestroy and a failed opening each start
 * OpenNextPending, so the queue keeps moving. The queue and the requested flag are static and
 * outlive a page, while m_answered limits a showing to one answer.
 */
#include "src/framework/ui/AlertPopup.h"

#include <exception>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VisualCopy.h"
#include "src/framework/AudioModule.h"
#include "src/framework/EventArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/PageText.h"
#include "src/framework/ui/UIModule.h"

namespace game {

namespace {

// An exception from a caller's action stops here. If it escaped, the press handler would end
// before CloseUI with m_answered already true, and the box would stay up ignoring further presses.
void RunGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("AlertPopup: a button action threw: ") + error.what());
  } catch (...) {
    engine::Log::Error("AlertPopup: a button action threw");
  }
}

// A new row from the row's template, under the first row's parent.
template <typename Row>
Row* CopyRow(const engine::Prefab& rowPrefab, Row& firstRow) {
  engine::GameObject* parent = firstRow.GetGameObject().GetParent();
  if (parent == nullptr || !rowPrefab.IsValid()) {
    engine::Log::Error("AlertPopup: no template to add a row from");
    return nullptr;
  }
  return engine::Instantiate(rowPrefab, *parent).template GetComponent<Row>();
}

}  // namespace

AlertPopup::AlertPopup()
    : UIPageAnimator(UIPageType::AlertPopup, UICloseMode::Hide, UIPauseMode::StayAndNotFocus) {}

// ---- opening forms ----

void AlertPopup::Open(const std::string& title, const std::string& explanation,
                      const std::string& buttonDescription, std::function<void()> onButtonPressed) {
  AlertPopupData data;
  data.TitleKey = title;
  data.ExplanationKey = explanation;
  data.YesDescriptionKey = buttonDescription;
  data.ConfirmAction = std::move(onButtonPressed);
  data.AlertType = AlertPopupData::AlertPopupType::Simple;
  OpenData(std::move(data));
}

// Image keys and amounts are paired by index. Where the amounts run out, SetupItems shows the
// remaining items with an empty amount.
void AlertPopup::OpenWithInfoAndItems(std::vector<std::string> infoKeys,
                                      std::vector<std::string> itemImageKeys,
                                      std::vector<std::string> amount, const std::string& title,
                                      const std::string& explanation,
                                      const std::string& buttonDescription,
                                      std::function<void()> onButtonPressed) {
  AlertPopupData data;
  data.TitleKey = title;
  data.ExplanationKey = explanation;
  data.YesDescriptionKey = buttonDescription;
  data.InfoKeys = std::move(infoKeys);
  data.ItemImageKeys = std::move(itemImageKeys);
  data.ItemAmount = std::move(amount);
  data.ConfirmAction = std::move(onButtonPressed);
  data.AlertType = AlertPopupData::AlertPopupType::WithItemAndInfo;
  OpenData(std::move(data));
}

void AlertPopup::OpenWithInfoAndItems(const std::vector<ItemSchema>& items,
                                      std::vector<std::string> infoKeys, const std::string& title,
                                      const std::string& explanation,
                                      const std::string& buttonDescription,
                                      std::function<void()> onButtonPressed) {
  // With no items no box opens, and onButtonPressed is not called.
  if (items.empty())
    return;
  std::vector<std::string> icons;
  std::vector<std::string> amounts;
  for (const ItemSchema& item : items) {
    icons.push_back(item.icon);
    amounts.push_back(Extension::ToKMB(item.amount));
  }
  // The first arguments are string vectors, so this picks the other overload and does not call
  // itself.
  OpenWithInfoAndItems(std::move(infoKeys), std::move(icons), std::move(amounts), title,
                       explanation, buttonDescription, std::move(onButtonPressed));
}

void AlertPopup::OpenWithCustomButtonsAndInfo(std::vector<std::string> infoKeys,
                                              ui::Button* newButton, const std::string& title,
                                              const std::string& explanation,
                                              const std::string& buttonDescription,
                                              std::function<void()> onButtonPressed,
                                              std::function<void()> onCloseButtonPressed) {
  AlertPopupData data;
  data.TitleKey = title;
  data.ExplanationKey = explanation;
  data.YesDescriptionKey = buttonDescription;
  data.InfoKeys = std::move(infoKeys);
  // The button stays in its own screen; ReplaceConfirmButton later shows a visual copy of it and
  // forwards clicks to it.
  data.ReplacedConfirmButton = newButton;
  data.CancelAction = std::move(onCloseButtonPressed);
  data.ConfirmAction = std::move(onButtonPressed);
  data.AlertType = AlertPopupData::AlertPopupType::CustomButtons;
  OpenData(std::move(data));
}

void AlertPopup::OpenData(AlertPopupData data) {
  UIModule* module = GameCore::UI();
  if (module == nullptr)
    return;
  // A message also queues when others are waiting and no box is busy, since opening it directly
  // would let it overtake them. This can schedule more than one OpenNextPending, which is why that
  // coroutine checks everything again after its frame.
  if (IsBusy() || !Pending().empty()) {
    Pending().push_back(std::move(data));
    if (!IsBusy())  // no box up to drain the queue when it closes
      OpenNextPending().Forget();
    return;
  }
  Request(*module, std::move(data));
}

void AlertPopup::Request(UIModule& module, AlertPopupData data) {
  // Raised before the open begins, because OnOpen lowers it. Raised afterwards, it could stay up
  // for a box that is already showing.
  Requested() = true;
  ReleaseIfNotOpened(module.OpenUIAsync(UIPageType::AlertPopup, std::move(data), true,
                                        UIPauseMode::StayAndNotFocus))
      .Forget();
}

// A box that never reached its opening (its template failed) must not hold the queue.
engine::Task<void> AlertPopup::ReleaseIfNotOpened(engine::Task<bool> opening) {
  const bool opened = co_await opening;
  // A lowered flag means OnOpen has run, even if the result is false; from then on OnClose or
  // OnDestroy moves the queue forward.
  if (opened || !Requested())
    co_return;
  Requested() = false;
  engine::Log::Warning("AlertPopup: a message box could not open; the next one goes ahead");
  if (!Pending().empty())
    OpenNextPending().Forget();
}

bool& AlertPopup::Requested() {
  static bool s_requested = false;
  return s_requested;
}

// A function-local static, shared by all instances, so waiting messages survive the destruction of
// a page.
std::deque<AlertPopupData>& AlertPopup::Pending() {
  static std::deque<AlertPopupData> s_pending;
  return s_pending;
}

bool AlertPopup::IsShown() {
  UIModule* module = GameCore::UI();
  if (module == nullptr)
    return false;
  for (UIPageType type : module->OpenUITypes()) {
    if (type == UIPageType::AlertPopup)
      return true;
  }
  return false;
}

// The next box opens a frame after the last one closed, outside the stack's close step.
engine::Task<void> AlertPopup::OpenNextPending() {
  co_await engine::NextFrame();
  UIModule* module = GameCore::UI();
  // A frame has passed, so another call may have emptied the queue or opened a box. The message is
  // taken out only after these checks; an early return leaves it queued for the next drain.
  if (module == nullptr || Pending().empty() || IsBusy())
    co_return;
  AlertPopupData next = std::move(Pending().front());
  Pending().pop_front();
  Request(*module, std::move(next));
}

// ---- page steps ----

void AlertPopup::OnInit() {
  // The template row itself is entry 0 of its list, so showing three rows needs two copies.
  // Clearing first keeps it from being listed twice if this runs again.
  _infoItemList.clear();
  _itemList.clear();
  if (_infoItemTemplate)
    _infoItemList.push_back(_infoItemTemplate);
  if (_itemTemplate)
    _itemList.push_back(_itemTemplate);
  // Added once here and not per showing; what a press does changes through _buttonEvent, which
  // OnOpen refills.
  if (ui::Button* confirm = _confirmButton.Get())
    confirm->onClick.Add(this, [this] { OnButtonPressed(); });
  UIPageAnimator::OnInit();
}

void AlertPopup::OnOpen(const std::any& data) {
  // Lowered before the data is examined, so that a box closed for wrong data does not leave the
  // flag up. The pointer form of any_cast gives null on a type mismatch instead of throwing.
  Requested() = false;
  const auto* alert = std::any_cast<AlertPopupData>(&data);
  if (alert == nullptr) {
    CloseUI();
    return;
  }
  // Undoes what an earlier showing left behind: the answered mark, its actions, and a confirm
  // button hidden by ReplaceConfirmButton. OnBackKey reads the close button's active state, so
  // hiding it here also decides what the back key does.
  m_answered = false;
  _buttonEvent.clear();
  GameUtility::SetObjectActive(_itemGrid, false);
  GameUtility::SetObjectActive(_confirmButton, true);
  GameUtility::SetObjectActive(_closeButton, false);
  switch (alert->AlertType) {
    case AlertPopupData::AlertPopupType::Simple:
      SetupTexts(*alert);
      AddAction(alert->ConfirmAction);
      break;
    case AlertPopupData::AlertPopupType::WithItemAndInfo:
      // Texts come first in these cases, because SetupTexts hides the info list and the item grid
      // that the following steps show again.
      SetupTexts(*alert);
      SetupInfoList(alert->InfoKeys);
      SetupItems(*alert);
      AddAction(alert->ConfirmAction);
      break;
    case AlertPopupData::AlertPopupType::CustomButtons:
      SetupTexts(*alert);
      SetupInfoList(alert->InfoKeys);
      ReplaceConfirmButton(alert->ReplacedConfirmButton.Get());
      SetupCloseButton(alert->CancelAction);
      break;
  }
  if (EventModule* bus = GameCore::Event())
    bus->Invoke(EventType::OpenedAlert, EventArgs::Empty());
}

void AlertPopup::OnClose() {
  // Removes the copy made for this showing; the caller's button it was made from is not touched.
  if (ui::Button* generated = _generatedButton.Get())
    engine::Destroy(&generated->GetGameObject());
  _generatedButton.Reset();
  _buttonEvent.clear();
  // SetupCloseButton adds a listener per showing, so without this removal they would pile up on
  // the button. An id of 0 means none was added.
  if (ui::Button* close = _closeButton.Get(); close != nullptr && m_closeListener != 0)
    close->onClick.Remove(m_closeListener);
  m_closeListener = 0;
  m_cancelAction = nullptr;
  if (!Pending().empty())
    OpenNextPending().Forget();
}

// A box that goes with its scene is never closed; the queue must not wait for it.
void AlertPopup::OnDestroy() {
  UIPageAnimator::OnDestroy();
  // OpenNextPending is static and uses no member of this page, so it can finish after the page is
  // gone.
  if (!Pending().empty())
    OpenNextPending().Forget();
}

void AlertPopup::OnButtonPressed() {
  if (m_answered)
    return;
  m_answered = true;
  // Works on a copy, because an action may cause the page to close or reopen, and both clear
  // _buttonEvent in the middle of the loop.
  const std::vector<std::function<void()>> actions = _buttonEvent;
  for (const auto& action : actions)
    RunGuarded(action);
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
  if (EventModule* bus = GameCore::Event())
    bus->Invoke(EventType::CloseAlert, EventArgs::Empty());
  CloseUI();
}

// ---- set-up ----

void AlertPopup::SetupTexts(const AlertPopupData& data) {
  PageText::SetKey(_titleText.Get(), data.TitleKey);
  PageText::SetKey(_explanationText.Get(), data.ExplanationKey);
  // An empty description falls back to the default key, so the button is not left without a text
  // key.
  PageText::SetKey(_btnDescriptionText.Get(),
                   data.YesDescriptionKey.empty() ? kDefaultButtonKey : data.YesDescriptionKey);
  GameUtility::SetObjectActive(_infoList, false);
  GameUtility::SetObjectActive(_itemGrid, false);
}

void AlertPopup::SetupInfoList(const std::optional<std::vector<std::string>>& infoKeys) {
  if (!infoKeys || !_infoItemTemplate)
    return;
  // Rows are added and kept, not removed. With one row and three keys two copies are made; a later
  // box with two keys fills rows 0 and 1 and hides row 2. If no copy can be made the loop has to
  // stop, since the list would not grow, and the keys beyond the last row are not shown.
  while (_infoItemList.size() < infoKeys->size()) {
    InfoListItem* row = CopyRow(_infoItemPrefab, *_infoItemTemplate);
    if (row == nullptr)
      break;
    _infoItemList.emplace_back(row);
  }
  for (size_t i = 0; i < _infoItemList.size(); ++i) {
    InfoListItem* row = _infoItemList[i].Get();
    if (row == nullptr)
      continue;
    const bool used = i < infoKeys->size();
    if (used)
      row->SetKey((*infoKeys)[i]);
    GameUtility::SetObjectActive(row, used);
  }
  GameUtility::SetObjectActive(_infoList, true);
}

void AlertPopup::SetupItems(const AlertPopupData& data) {
  if (!data.ItemImageKeys || !_itemTemplate)
    return;
  const std::vector<std::string>& keys = *data.ItemImageKeys;
  while (_itemList.size() < keys.size()) {
    RewardItem* row = CopyRow(_itemPrefab, *_itemTemplate);
    if (row == nullptr)
      break;
    _itemList.emplace_back(row);
  }
  for (size_t i = 0; i < _itemList.size(); ++i) {
    RewardItem* row = _itemList[i].Get();
    if (row == nullptr)
      continue;
    const bool used = i < keys.size();
    // Three keys with two amounts give the third item an empty amount instead of reading past the
    // end.
    if (used)
      row->SetupItem(keys[i], i < data.ItemAmount.size() ? data.ItemAmount[i] : std::string(),
                     true);
    GameUtility::SetObjectActive(row, used);
  }
  GameUtility::SetObjectActive(_itemGrid, true);
}

void AlertPopup::AddAction(std::function<void()> action) {
  // An empty function is left out, so a box without an action just closes when pressed.
  if (action)
    _buttonEvent.push_back(std::move(action));
}

// The copy keeps its own size; it takes the confirm button's place in the box, not the place the
// given button had in its own screen.
void AlertPopup::PlaceWhereTheConfirmButtonWas(engine::GameObject& copy,
                                               engine::GameObject& confirm) {
  const ui::RectTransform& from = ui::RectOf(confirm);
  ui::RectTransform& to = ui::RectOf(copy);
  // An anchored position describes the same spot only under equal anchors and pivot, so all four
  // values are taken over together.
  to.SetAnchorMin(from.GetAnchorMin());
  to.SetAnchorMax(from.GetAnchorMax());
  to.SetPivot(from.GetPivot());
  to.SetAnchoredPosition(from.GetAnchoredPosition());
}

// The copy looks like the given button; a click runs the given button's listeners, then
// the confirm path.
void AlertPopup::ReplaceConfirmButton(ui::Button* replacement) {
  ui::Button* confirm = _confirmButton.Get();
  // Hidden before the checks, so with a null replacement the box shows no confirm button and is
  // left with its close button.
  GameUtility::SetObjectActive(confirm, false);
  if (replacement == nullptr || confirm == nullptr ||
      confirm->GetGameObject().GetParent() == nullptr)
    return;
  engine::GameObject& copy =
      ui::VisualCopy::Copy(replacement->GetGameObject(), *confirm->GetGameObject().GetParent());
  PlaceWhereTheConfirmButtonWas(copy, confirm->GetGameObject());
  // The given button may be inactive in its own screen, so the copy is switched on explicitly.
  copy.SetActive(true);
  auto& button = copy.AddComponent<ui::Button>();
  _generatedButton = &button;
  engine::Ref<ui::Button> original(replacement);
  engine::Ref<ui::Button> confirmRef(confirm);
  // This listener tests m_answered but must not set it. The confirm button's own listener,
  // OnButtonPressed, sets it; if it were already true there, that method would return early and
  // the box would not close. Both buttons are held as Refs, since either may be destroyed before
  // the click.
  button.onClick.Add(this, [this, original, confirmRef] {
    // One press per showing: a second tap during the closing runs nothing again.
    if (m_answered)
      return;
    if (ui::Button* given = original.Get())
      given->onClick.Invoke();
    if (ui::Button* own = confirmRef.Get())
      own->onClick.Invoke();
  });
}

void AlertPopup::SetupCloseButton(std::function<void()> cancelAction) {
  ui::Button* close = _closeButton.Get();
  if (close == nullptr)
    return;
  GameUtility::SetObjectActive(close, true);
  m_cancelAction = std::move(cancelAction);
  // The returned id is kept so that OnClose can remove exactly this listener.
  m_closeListener = close->onClick.Add(this, [this] { OnCloseButtonPressed(); });
}

void AlertPopup::OnBackKey() {
  // A box with its close button closes as before; a box whose one way out is its confirm
  // button is answered with it, so what that button applies (a reward, a page to leave) is
  // not skipped.
  if (ui::Button* close = _closeButton.Get();
      close != nullptr && close->GetGameObject().ActiveSelf())
    CloseUI();
  else
    OnButtonPressed();
}

void AlertPopup::OnCloseButtonPressed() {
  // Shares m_answered with the confirm path, so whichever button is pressed first decides and the
  // other does nothing during the closing.
  if (m_answered)
    return;
  m_answered = true;
  if (m_cancelAction)
    RunGuarded(m_cancelAction);
  CloseUI();
}

void AlertPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto page = registry.Declare<AlertPopup>("AlertPopup");
  PageDeclaration::Settings(page);
  // The strings are the field names that templates use, so renaming a member must leave its string
  // unchanged. The two row prefabs are declared as template fields because CopyRow instantiates
  // them; the others refer to objects within the page.
  page.Reference("_titleText", &AlertPopup::_titleText)
      .Reference("_explanationText", &AlertPopup::_explanationText)
      .Reference("_btnDescriptionText", &AlertPopup::_btnDescriptionText)
      .Reference("_infoList", &AlertPopup::_infoList)
      .Reference("_infoItemTemplate", &AlertPopup::_infoItemTemplate)
      .TemplateField("_infoItemPrefab", &AlertPopup::_infoItemPrefab)
      .Reference("_itemGrid", &AlertPopup::_itemGrid)
      .Reference("_itemTemplate", &AlertPopup::_itemTemplate)
      .TemplateField("_itemPrefab", &AlertPopup::_itemPrefab)
      .Reference("_confirmButton", &AlertPopup::_confirmButton)
      .Reference("_closeButton", &AlertPopup::_closeButton);
}

}  // namespace game
