/*
 * Runs the achievement page from opening to claim and refresh. OnOpen stores the list and makes
 * the rows; a claim press enters ExchangeAchievement, whose reply goes through OnExchanged to
 * ShowReward, ApplyAndRefetch and Refetch, and the resulting OnReceiveAchievements event ends the
 * cycle in ResetAchievementUI. m_claiming stays set along that road, so one claim is handled at a
 * time, while m_refreshSubscribed records whether the page still listens for the event. Reply and
 * popup callbacks hold the page by Ref, since it may be gone when they run.
 */
#include "src/tutorial/AchievementUI.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/AudioModule.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/slot/SlotTabPage.h"
#include "src/slot/TabPageController.h"
#include "src/tutorial/AchievementData.h"

namespace game {

namespace {

constexpr const char* kLoadingKey = "^text_loading";

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

void ShowLoading() {
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel(kLoadingKey, false, false);
}

void CloseLoadingNow() {
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelNow();
}

void CloseLoadingAsync() {
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
}

}  // namespace

void AchievementUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<AchievementUI>("AchievementUI");
  declaration.Reference("_instantiateTrans", &AchievementUI::_instantiateTrans)
      .TemplateField("_achievementPrefab", &AchievementUI::_achievementPrefab)
      .Reference("_backBtn", &AchievementUI::_backBtn)
      .Reference("_topUIPlace", &AchievementUI::_topUIPlace);
  PageDeclaration::Settings(declaration);
}

AchievementUI::AchievementUI()
    : UIPageAnimator(UIPageType::AchievementUI, UICloseMode::Destroy, UIPauseMode::Hide) {}

void AchievementUI::OnInit() {
  UIPageAnimator::OnInit();
  BorrowTopUI();
  if (ui::Button* back = _backBtn.Get()) {
    back->onClick.Add(this, [this] {
      PlayClick();
      CloseUI();
    });
  }
}

void AchievementUI::BorrowTopUI() {
  const UIController* controller = UIController::Instance();
  const TabPageController* tabs = controller != nullptr ? controller->TabPage() : nullptr;
  // If that tab holds another kind of page the cast gives nullptr, the steps below give nullptr
  // too, and the page opens without the balances.
  auto* slot = tabs != nullptr ? dynamic_cast<SlotTabPage*>(tabs->GetSpecificTabPage(kSlotTabIndex))
                               : nullptr;
  ui::RectTransform* bar = slot != nullptr ? slot->TopUI.Get() : nullptr;
  engine::GameObject* owner = bar != nullptr ? bar->GetGameObject().GetParent() : nullptr;
  if (owner == nullptr) {
    engine::Log::Warning("[AchievementUI] the slot page has no top bar to show the balances");
    return;
  }
  // Parent and sibling index are noted before SetParent changes them; ReturnTopUI needs both to
  // put the bar back where it was.
  _slotTabPageTopUITrans = &ui::RectOf(*owner);
  _borrowedTopUI = bar;
  m_topUISibling = bar->GetGameObject().GetSiblingIndex();
  ui::RectTransform* place = _topUIPlace.Get();
  bar->GetGameObject().SetParent(place != nullptr ? &place->GetGameObject() : &GetGameObject());
}

// Every way out of the page passes here at least once; only the first puts the bar back.
void AchievementUI::ReturnTopUI() {
  ui::RectTransform* bar = _borrowedTopUI.Get();
  ui::RectTransform* owner = _slotTabPageTopUITrans.Get();
  // Forgotten before the checks, so a second call finds nothing to return, even when the owner was
  // already gone on the first.
  _borrowedTopUI.Reset();
  if (bar == nullptr || owner == nullptr)
    return;
  bar->GetGameObject().SetParent(&owner->GetGameObject());
  bar->GetGameObject().SetSiblingIndex(m_topUISibling);
}

void AchievementUI::CloseUIAsync() {
  ReturnTopUI();  // before the closing fade, so the slot page never lacks its bar
  UIPageAnimator::CloseUIAsync();
}

void AchievementUI::OnClose() {
  ReturnTopUI();
  WithdrawRefresh();
  UIPageAnimator::OnClose();
}

void AchievementUI::OnDestroy() {
  ReturnTopUI();
  WithdrawRefresh();
  UIPageAnimator::OnDestroy();
}

void AchievementUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // std::any_cast matches the stored type exactly, so a pointer to a const list needs a cast of
  // its own.
  if (const auto* list = std::any_cast<std::shared_ptr<AchievementUIData>>(&data))
    _achievementData = *list;
  else if (const auto* constList = std::any_cast<std::shared_ptr<const AchievementUIData>>(&data))
    _achievementData = *constList;
  if (!_achievementData) {
    engine::Log::Error("[AchievementUI] opened without an achievement list");
    CloseUI();
    return;
  }
  CreateRows();
  FillRows();
}

// Rows past the achievements stay as the template has them: empty places at the list's end.
void AchievementUI::CreateRows() {
  ui::RectTransform* parent = _instantiateTrans.Get();
  if (parent == nullptr || !_achievementPrefab.IsValid()) {
    engine::Log::Error("[AchievementUI] no row template or no place for the rows");
    return;
  }
  // Negative counts become 0 before the cast to size_t, which would turn -1 into a huge number of
  // rows. With Sum 8 and Amount 5, eight rows are made and the first five are kept for filling; an
  // Amount of 9 would be cut to 8.
  const auto sum = static_cast<size_t>(std::max(0, _achievementData->Sum));
  const auto amount = std::min(static_cast<size_t>(std::max(0, _achievementData->Amount)), sum);
  for (size_t i = 0; i < sum; ++i) {
    engine::GameObject& copy = engine::Instantiate(_achievementPrefab, parent->GetGameObject());
    copy.SetActive(true);
    ++m_rowCount;
    if (i >= amount)
      continue;
    if (auto* row = copy.GetComponent<AchievementData>())
      _achievements.emplace_back(row);
  }
}

// Row i takes entry i of the list, so _achievements has to keep the order in which CreateRows made
// the rows.
void AchievementUI::FillRows() {
  engine::Ref<AchievementUI> self(this);
  for (size_t i = 0; i < _achievements.size(); ++i) {
    if (AchievementData* row = _achievements[i].Get()) {
      row->Fill(*_achievementData, i, [self](int32_t id) {
        if (AchievementUI* page = self.Get())
          page->ExchangeAchievement(id);
      });
    }
  }
}

void AchievementUI::ExchangeAchievement(int32_t id) {
  NetworkModule* network = GameCore::Network();
  if (m_claiming || network == nullptr)
    return;
  m_claiming = true;
  PlayClick();
  // A Refetch that found no model ends the claim with the page still subscribed; the flag keeps
  // the next claim from adding a second handler.
  if (EventModule* bus = GameCore::Event(); bus != nullptr && !m_refreshSubscribed) {
    bus->Subscribe(EventType::OnReceiveAchievements, RefreshHandle(), true);
    m_refreshSubscribed = true;
  }
  // Not bound to the page: the reply closes the overlay this claim opens, page or no page.
  engine::Ref<AchievementUI> self(this);
  network->RequestExchangeAchievement(
      id, [self](std::optional<ExchangeSchema> reply, NetworkErrorMessage message) {
        if (AchievementUI* page = self.Get()) {
          page->OnExchanged(std::move(reply), message);
          return;
        }
        if (message == NetworkErrorMessage::Success)
          CloseLoadingAsync();
        else
          CloseLoadingNow();
      });
  ShowLoading();
}

void AchievementUI::OnExchanged(std::optional<ExchangeSchema> reply, NetworkErrorMessage message) {
  if (message != NetworkErrorMessage::Success || !reply) {
    CloseLoadingNow();
    engine::Ref<AchievementUI> self(this);
    // m_claiming stays set while the alert is up. Its button leads through Refetch to
    // ResetAchievementUI, which clears the flag and shows the state the server now holds.
    AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!", [self] {
      if (AchievementUI* page = self.Get())
        page->Refetch();
    });
    return;
  }
  CloseLoadingAsync();
  if (reply->isCompleted && reply->isTakeOut) {
    ShowReward(std::make_shared<const ExchangeSchema>(std::move(*reply)));
    return;
  }
  // No refetch follows on this path, so the subscription and the claim flag are undone here; a
  // flag left set would make the page ignore later claim presses.
  WithdrawRefresh();
  m_claiming = false;
}

// Amounts in full: the reward message shows 1000000 where the row shows 1M.
void AchievementUI::ShowReward(std::shared_ptr<const ExchangeSchema> reply) {
  std::vector<std::string> icons;
  std::vector<std::string> amounts;
  for (const ItemSchema& item : reply->exchangedItems) {
    icons.push_back(item.icon);
    amounts.push_back(std::to_string(item.amount));
  }
  engine::Ref<AchievementUI> self(this);
  AlertPopup::OpenWithInfoAndItems({}, std::move(icons), std::move(amounts), "^text_congrats",
                                   reply->popupContent, "^text_yeah!", [self, reply] {
                                     UIController* controller = UIController::Instance();
                                     // Runs when the reward has landed, or at once if nothing
                                     // flies. With the page gone the amounts go straight to the
                                     // model, so closing the page does not lose them.
                                     auto arrive = [self, reply] {
                                       if (AchievementUI* page = self.Get())
                                         page->ApplyAndRefetch(reply);
                                       else if (GameDataModule* model = GameCore::GameData())
                                         model->UpdateItemAmount(reply->changeItems);
                                     };
                                     // A reward without items has nothing to fly.
                                     if (reply->exchangedItems.empty() || controller == nullptr)
                                       arrive();
                                     else
                                       controller->PlayItemRewardAnimation(
                                           reply->exchangedItems.front().id, {}, arrive, false);
                                   });
}

void AchievementUI::ApplyAndRefetch(std::shared_ptr<const ExchangeSchema> reply) {
  if (GameDataModule* model = GameCore::GameData())
    model->UpdateItemAmount(reply->changeItems);
  Refetch();
}

void AchievementUI::Refetch() {
  GameDataModule* model = GameCore::GameData();
  if (model == nullptr) {
    // With no request sent, no event will come to end the claim, so it ends here.
    m_claiming = false;
    return;
  }
  ShowLoading();
  model->RequestAchievement(true);
}

// Made in one place, so that Subscribe and Unsubscribe name the same method and the same page.
EventModule::EventHandle AchievementUI::RefreshHandle() {
  return EventModule::EventHandle::Bind<&AchievementUI::ResetAchievementUI>(this);
}

// Called on closing and on destruction, so the bus does not keep a handler on a page that has
// gone; the flag turns a repeated call into nothing.
void AchievementUI::WithdrawRefresh() {
  if (!m_refreshSubscribed)
    return;
  m_refreshSubscribed = false;
  if (EventModule* bus = GameCore::Event())
    bus->Unsubscribe(EventType::OnReceiveAchievements, RefreshHandle());
}

// Rows are only filled again: their number was fixed when the page opened.
void AchievementUI::ResetAchievementUI(const EventArgs& args) {
  // Cleared without an Unsubscribe, as the handler was registered with true as its last argument;
  // the next claim subscribes again.
  m_refreshSubscribed = false;
  m_claiming = false;
  CloseLoadingAsync();
  const auto* result = dynamic_cast<const BoolArgs*>(&args);
  GameDataModule* model = GameCore::GameData();
  // After a failed read the rows keep their old content, but the claim has already ended above, so
  // the buttons answer again.
  if (result == nullptr || !result->Value() || model == nullptr || !model->AchievementUIData())
    return;
  _achievementData = model->AchievementUIData();
  FillRows();
}

}  // namespace game
