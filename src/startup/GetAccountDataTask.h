#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/BattlesSchema.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/startup/StartupModules.h"
#include "src/startup/TaskState.h"

namespace game {

class EventArgs;

// Fetches the player's record and, in one batched request, the five start-up reads. Only
// a 404 for the record means the server has no player yet (the tutorial is prepared);
// any other failure ends the sign-in attempt through its cancel, never as a success.
class GetAccountDataTask : public TaskState {
 public:
  enum class RequestListType : int32_t { SystemInfo = 0, Player = 1, Batch = 2 };

  // What the step asks of the sign-in services; each absent one is StartupServices'.
  struct SignInLinks {
    // This sign-in linked a social account to the guest account signed in before.
    std::function<bool()> connectFBwithGuest;
    // The push service's external user id.
    std::function<void(const std::string& uid)> setExternalUserID;
  };

  // `cancelSignIn` ends the attempt: the sign-in buttons come back and the machine is
  // force-stopped (a failed read must never end the machine as if it had succeeded).
  explicit GetAccountDataTask(std::function<void()> cancelSignIn = {}, StartupModules modules = {},
                              SignInLinks links = {});

  bool HasReceivedData() const { return m_hasReceivedData; }

 protected:
  void StartTask() override;
  bool OnUpdate() override { return m_taskRunning; }
  CompleteStatusType OnComplete() override;

 private:
  using Request = void (GetAccountDataTask::*)();
  struct RequestEntry {
    bool answered = false;
    Request request = nullptr;
  };

  void RequestPlayer();
  void SendBatch();
  void OnPlayerData(std::optional<PlayerSchema> record, NetworkErrorMessage message,
                    long httpStatus);
  void ImportPlayer(const PlayerSchema& record);
  void PrepareNewPlayer();
  void FailSignIn(NetworkErrorMessage message, long httpStatus);
  void OnNameChanged(std::optional<PlayerSchema> record);
  void OnBattleReports(std::optional<BattlesSchema> record);
  void OnReceivedMails(const EventArgs& args);
  void OnBatchAnswer();
  void MarkAnswered(RequestListType type);

  std::function<void()> m_cancelSignIn;
  StartupModules m_modules;
  SignInLinks m_links;
  bool m_taskRunning = false;
  bool m_hasReceivedData = false;
  int m_receivedCount = 0;
  int m_receiveBatchCount = 0;
  std::vector<std::pair<RequestListType, RequestEntry>> m_requestList;
};

}  // namespace game
