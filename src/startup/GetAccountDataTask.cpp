/*
 * Runs two requests side by side, the player's record and a batch of start-up reads, and keeps its
 * sign-in step open until both are answered. StartTask fires them, and the replies come back
 * through callbacks that hold only a weak reference to the step. The record's path branches into
 * an import, the preparation of a new player or a cancelled sign-in, and an import may chain a
 * rename request before it counts as answered. The successful paths meet in MarkAnswered, which
 * ends the step; OnComplete then tells the machine whether to go on.
 */
#include "src/startup/GetAccountDataTask.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "src/framework/EventModule.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/StartupServices.h"

namespace game {

namespace {

constexpr int32_t kTutorialCompleted = 4;
constexpr long kNoPlayerYet = 404;

}  // namespace

// Links the caller leaves empty fall back to the StartupServices functions, so a caller can
// replace just one of them. The request list is built here and not in StartTask, so entries
// already answered stay answered if the step is started again.
GetAccountDataTask::GetAccountDataTask(std::function<void()> cancelSignIn, StartupModules modules,
                                       SignInLinks links)
    : m_cancelSignIn(std::move(cancelSignIn)), m_modules(modules), m_links(std::move(links)) {
  if (!m_links.connectFBwithGuest)
    m_links.connectFBwithGuest = StartupServices::ConnectFBwithGuest;
  if (!m_links.setExternalUserID)
    m_links.setExternalUserID = StartupServices::SetExternalUserID;
  m_requestList.push_back({RequestListType::Player, {false, &GetAccountDataTask::RequestPlayer}});
  m_requestList.push_back({RequestListType::Batch, {false, &GetAccountDataTask::SendBatch}});
  // The daily login, invitations and items of the same batch are not waited for, so the step can
  // end before their answers are in.
  m_receiveBatchCount = 2;  // battle reports and mails
}

// An entry answered in an earlier attempt is counted but not requested again. With the player's
// record answered and the batch not, m_receivedCount becomes 1 and only SendBatch runs.
void GetAccountDataTask::StartTask() {
  m_modules = m_modules.Resolved();
  m_receivedCount = 0;
  m_taskRunning = true;
  m_hasReceivedData = false;
  if (!m_modules.network || !m_modules.gameData || !m_modules.events) {
    engine::Log::Error("[GetAccountDataTask] the network modules are missing");
    FailSignIn(NetworkErrorMessage::CONNECTION_FAILED, 0);
    return;
  }
  for (auto& [type, entry] : m_requestList) {
    if (entry.answered)
      ++m_receivedCount;
    else
      (this->*entry.request)();
    if (!m_taskRunning)
      return;  // the attempt ended inside the request
  }
}

// FailSignIn ends the step without setting m_hasReceivedData, so a failed read arrives here as
// StopAllTasks.
CompleteStatusType GetAccountDataTask::OnComplete() {
  return m_hasReceivedData ? CompleteStatusType::Continue : CompleteStatusType::StopAllTasks;
}

void GetAccountDataTask::RequestPlayer() {
  auto self = WeakSelf<GetAccountDataTask>();
  m_modules.network->RequestPlayerDataWithStatus(
      [self](std::optional<PlayerSchema> record, NetworkErrorMessage message, long httpStatus) {
        if (auto step = self.lock())
          step->OnPlayerData(std::move(record), message, httpStatus);
      });
}

void GetAccountDataTask::SendBatch() {
  auto self = WeakSelf<GetAccountDataTask>();
  // The listener is in place before the mails are requested, so an answer delivered at once is
  // still counted.
  m_modules.events->Subscribe(EventType::OnReceivedMails,
                              EventModule::EventHandle::FromFunction([self](const EventArgs& args) {
                                if (auto step = self.lock())
                                  step->OnReceivedMails(args);
                              }),
                              true);
  m_modules.gameData->SendDailyLogin(true);
  m_modules.network->RequestBattleReports(
      0,
      [self](std::optional<BattlesSchema> record, NetworkErrorMessage) {
        if (auto step = self.lock())
          step->OnBattleReports(std::move(record));
      },
      true);
  m_modules.gameData->RequestInvitationList(true);
  m_modules.gameData->RequestItems(true);
  m_modules.gameData->RequestMails(true);
  m_modules.network->BatchRequest();
}

void GetAccountDataTask::OnPlayerData(std::optional<PlayerSchema> record,
                                      NetworkErrorMessage message, long httpStatus) {
  // A reply that arrives after the attempt has ended must neither import a record nor cancel the
  // sign-in a second time.
  if (!m_taskRunning || IsForceStopped())
    return;
  // Success without a record is not enough: unless the status is 404, it falls through to
  // FailSignIn.
  if (message == NetworkErrorMessage::Success && record) {
    ImportPlayer(*record);
    return;
  }
  if (httpStatus == kNoPlayerYet) {
    PrepareNewPlayer();
    MarkAnswered(RequestListType::Player);
    return;
  }
  FailSignIn(message, httpStatus);
}

void GetAccountDataTask::ImportPlayer(const PlayerSchema& record) {
  // Both values are read before the record is stored, because the renames below must send what the
  // device held until now.
  const std::string name = PlayerDataController::Name();
  const std::string profile = PlayerDataController::SavedProfile();
  PlayerDataController::SetTutorialProgress(kTutorialCompleted);
  PlayerDataController::SetLoginRetrievePlayerData(record);
  if (m_links.setExternalUserID)
    m_links.setExternalUserID(PlayerDataController::FirebaseUID().value_or(""));
  LogLoginStep("09_[b]_Retrieved_PlayerData");
  const bool linkedNow = m_links.connectFBwithGuest && m_links.connectFBwithGuest();
  if (linkedNow && record.iconName != "fb") {
    // The server takes the social id from the verified ID token; its answer is not read.
    m_modules.network->RequestLinkFB({});
    auto self = WeakSelf<GetAccountDataTask>();
    // The Player entry stays unanswered until OnNameChanged runs, so the step cannot finish ahead
    // of this rename.
    m_modules.network->RequestChangePlayerNameAndIcon(
        name, "fb", [self](std::optional<PlayerSchema> changed, NetworkErrorMessage) {
          if (auto step = self.lock())
            step->OnNameChanged(std::move(changed));
        });
    return;
  }
  if (PlayerDataController::NameChangeOwed()) {
    // The tutorial created the account and its rename failed: the chosen name and portrait
    // are still only on the device.
    auto self = WeakSelf<GetAccountDataTask>();
    m_modules.network->RequestChangePlayerNameAndIcon(
        name, profile, [self](std::optional<PlayerSchema> changed, NetworkErrorMessage) {
          if (auto step = self.lock())
            step->OnNameChanged(std::move(changed));
        });
    return;
  }
  MarkAnswered(RequestListType::Player);
}

void GetAccountDataTask::PrepareNewPlayer() {
  LogLoginStep("09_[a]_Setting_Up_Tutorial");
  // A stored progress of 4 contradicts the server having no player, so it drops to 0 and the reset
  // below runs too. A partial progress such as 2 is kept, and the reset is skipped.
  if (PlayerDataController::TutorialProgress() == kTutorialCompleted)
    PlayerDataController::SetTutorialProgress(0);
  if (PlayerDataController::TutorialProgress() == 0) {
    PlayerDataController::SetIsFirstEnter("True");
    // A house stored by an earlier account would start the tutorial's land built.
    PlayerDataController::ClearLandHouseTypes();
  }
}

void GetAccountDataTask::FailSignIn(NetworkErrorMessage message, long httpStatus) {
  engine::Log::Warning("[GetAccountDataTask] the player's record could not be read (" +
                       std::string(NetworkErrorMessageName(message)) + ", HTTP " +
                       std::to_string(httpStatus) + "); the sign-in is cancelled");
  // Cleared before the callback runs; if the failure happened inside a request, the loop in
  // StartTask sees it and sends nothing more.
  m_taskRunning = false;
  AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!", nullptr);
  if (m_cancelSignIn)
    m_cancelSignIn();
}

// Ends both rename paths of ImportPlayer. Without a record the owed flag and the data imported
// earlier stay as they are, and the step still completes: a failed rename does not cost the player
// the sign-in.
void GetAccountDataTask::OnNameChanged(std::optional<PlayerSchema> record) {
  if (record) {
    PlayerDataController::SetNameChangeOwed(false);
    PlayerDataController::SetTutorialProgress(kTutorialCompleted);
    PlayerDataController::SetLoginRetrievePlayerData(*record);
    if (m_links.setExternalUserID)
      m_links.setExternalUserID(record->_id);
  }
  MarkAnswered(RequestListType::Player);
}

void GetAccountDataTask::OnBattleReports(std::optional<BattlesSchema> record) {
  if (IsForceStopped())
    return;  // a cancelled attempt; the next one reads them again
  LogLoginStep("10_Get_Report_Completed");
  m_modules.gameData->InitBattleHistoryData();
  // A missing record still counts as an answer, so a failed report read leaves the new history
  // without added records but does not hold up the sign-in.
  if (record)
    m_modules.gameData->AddRecords(record->records);
  --m_receiveBatchCount;
  OnBatchAnswer();
}

void GetAccountDataTask::OnReceivedMails(const EventArgs&) {
  if (IsForceStopped())
    return;
  --m_receiveBatchCount;
  OnBatchAnswer();
}

void GetAccountDataTask::OnBatchAnswer() {
  if (m_receiveBatchCount <= 0)
    MarkAnswered(RequestListType::Batch);
}

// A second mark for the same type is ignored, so it cannot raise the count twice. With two
// entries, the first answer makes the count 1 and returns; the second makes it 2 and ends the
// step.
void GetAccountDataTask::MarkAnswered(RequestListType type) {
  auto it = std::find_if(m_requestList.begin(), m_requestList.end(),
                         [type](const auto& entry) { return entry.first == type; });
  if (it == m_requestList.end() || it->second.answered)
    return;
  // The entry is changed in place and the list keeps its size, so a request that answers at once
  // does not disturb the loop in StartTask.
  it->second = {true, nullptr};
  if (++m_receivedCount != static_cast<int>(m_requestList.size()))
    return;
  m_hasReceivedData = std::all_of(m_requestList.begin(), m_requestList.end(),
                                  [](const auto& entry) { return entry.second.answered; });
  m_taskRunning = false;
}

}  // namespace game
