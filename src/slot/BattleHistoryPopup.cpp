/*
 * Shows a paged list of battle reports and fetches more as the player scrolls. OnOpen wires the
 * list's callbacks and fills it from the game-data model. Reaching the end of the data leads to
 * RequestMoreRecords, whose reply goes through OnReceivedReports into the model and from there
 * back to the list by RefreshData. The popup keeps no records of its own, only m_requestingData,
 * which holds back a second request while one is out.
 */
#include "src/slot/BattleHistoryPopup.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/BattleHistoryLoopScrollView.h"
#include "src/slot/TabButtonGroup.h"

namespace game {

namespace {
constexpr int kSlotTab = 3;
}  // namespace

void BattleHistoryPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<BattleHistoryPopup>("BattleHistoryPopup");
  declaration.Reference("m_loopScrollView", &BattleHistoryPopup::m_loopScrollView)
      .Reference("m_loadingIcon", &BattleHistoryPopup::m_loadingIcon)
      .Reference("m_endText", &BattleHistoryPopup::m_endText);
  PageDeclaration::Settings(declaration);
}

BattleHistoryPopup::BattleHistoryPopup()
    : UIPageAnimator(UIPageType::BattleHistoryPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void BattleHistoryPopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  if (BattleHistoryLoopScrollView* list = m_loopScrollView.Get()) {
    // Init comes before RefreshData, which generates the rows. The callbacks are assigned rather
    // than added, so a reopening replaces the earlier ones.
    list->Init();
    list->OnRevenge = [this](const BattleHistoryRecord& record) { OnRevengePlayerClicked(record); };
    list->OnReachedEndOfData = [this] { RequestMoreRecords(); };
    list->OnLeaveRectEnd = [this] { HideEndText(); };
  }
  RefreshData(true);
  GameUtility::SetObjectActive(m_loadingIcon, false);
  GameUtility::SetObjectActive(m_endText, false);
}

void BattleHistoryPopup::OnClose() {
  if (const GameDataModule* model = GameCore::GameData()) {
    // The front record supplies the last-seen time, so this relies on the model holding the newest
    // report first. With no records the stored time stays as it was.
    const auto& records = model->BattleHistoryRecords();
    if (records && !records->empty())
      PlayerDataController::SetLastSeenReportTime(records->front().InteractTime);
  }
  UIPageAnimator::OnClose();
}

std::vector<BattleHistoryRecord> BattleHistoryPopup::WithSeparator(
    std::vector<BattleHistoryRecord> records, int64_t lastSeen, bool allReportsReceived) {
  // Ends up as the index just after the last record newer than lastSeen. Times 50, 40, 30 with
  // lastSeen 35 give 2, so the separator goes between 40 and 30.
  size_t unseen = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].InteractTime > lastSeen)
      unseen = i + 1;
  }
  BattleHistoryRecord separator;
  separator.IsSeparateLine = true;
  if (unseen == 0) {
    // Nothing is new, or the list is empty: the separator leads the list, and -1 tells it apart
    // from one placed below new reports, which carries 0.
    separator.InteractTime = -1;
    records.insert(records.begin(), separator);
  } else if (unseen < records.size() || allReportsReceived) {
    separator.InteractTime = 0;
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(unseen), separator);
  }
  return records;
}

void BattleHistoryPopup::RefreshData(bool resetPos) {
  std::vector<BattleHistoryRecord> records;
  bool allReceived = false;
  if (const GameDataModule* model = GameCore::GameData()) {
    if (const auto& held = model->BattleHistoryRecords())
      records = *held;
    allReceived = model->AllReportsReceived();
  }
  if (BattleHistoryLoopScrollView* list = m_loopScrollView.Get()) {
    list->GenerateList(
        WithSeparator(std::move(records), PlayerDataController::LastSeenReportTime(), allReceived),
        resetPos);
  }
  // Cleared on each refresh, so both an opening and an accepted page allow the next request.
  m_requestingData = false;
}

void BattleHistoryPopup::RequestMoreRecords() {
  GameDataModule* model = GameCore::GameData();
  NetworkModule* network = GameCore::Network();
  if (model == nullptr || network == nullptr)
    return;
  // Checked before the in-flight guard, so the end text appears without a request once the model
  // has everything.
  if (model->AllReportsReceived()) {
    GameUtility::SetObjectActive(m_endText, true);
    return;
  }
  if (m_requestingData)
    return;
  // Captured by the reply handler, which compares it with the model's page at the time of the
  // answer.
  const int32_t page = model->RequestedPage();
  network->RequestBattleReports(
      page,
      {*this,
       [this, page](std::optional<BattlesSchema> battles, NetworkErrorMessage message) {
         OnReceivedReports(page, std::move(battles), message);
       }},
      false);
  GameUtility::SetObjectActive(m_loadingIcon, true);
  m_requestingData = true;
}

void BattleHistoryPopup::OnReceivedReports(int32_t page, std::optional<BattlesSchema> battles,
                                           NetworkErrorMessage message) {
  GameDataModule* model = GameCore::GameData();
  if (message == NetworkErrorMessage::Success && model != nullptr &&
      page == model->RequestedPage()) {
    // A successful reply without a body passes null to the model. The refresh then rebuilds the
    // rows with resetPos false, as the player is in the middle of scrolling.
    model->AddRecords(battles ? &battles->records : nullptr);
    RefreshData(false);
  }
  GameUtility::SetObjectActive(m_loadingIcon, false);
}

void BattleHistoryPopup::HideEndText() {
  GameUtility::SetObjectActive(m_endText, false);
}

void BattleHistoryPopup::OnRevengePlayerClicked(const BattleHistoryRecord& /*record*/) {
  CloseUI();
  if (UIController* controller = UIController::Instance()) {
    if (TabButtonGroup* bar = controller->TabBtnGroup())
      bar->TriggerSpecificButton(kSlotTab);
  }
}

}  // namespace game
