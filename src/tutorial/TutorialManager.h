#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/PlayerSchema.h"

namespace game {

class TutorialController;
class TutorialUI;

// The play scene's tutorial manager: whether the scripted tutorial runs and whether it is
// still due, and the run itself. A new player plays it on the device before the game
// server has a record: the first house, the name, the slot; its end creates the record.
class TutorialManager : public engine::Component {
 public:
  static constexpr int32_t kEndEnergyReward = 50;
  static constexpr int64_t kEndCoinReward = 1000000;
  static constexpr int32_t kStartEnergy = 8;
  static constexpr int32_t kFirstHouseCity = 1;
  static constexpr int32_t kFirstHouseBuilding = 4;  // the house of land 3
  static constexpr const char* kQuitTitle = "Error";
  static constexpr const char* kQuitExplanation = "Please re-open the game";

  // The latest live instance, or nullptr (outside the play scene).
  static TutorialManager* Instance() { return s_instance.Get(); }
  // True while an instance exists and its tutorial runs.
  static bool IsInTutorial();

  TutorialManager();
  ~TutorialManager() override;

  // The overlay the tutorial shows its hints and dialogs on, set in the scene.
  engine::Ref<TutorialUI> m_tutorialUI;

  // True from the start of the scripted tutorial until the account exists on the server.
  bool InTutorial = false;

  // The stored tutorial progress is below Completed (4).
  bool HasTutorialCheck() const;

  // Variant A unless the player's tutorial test group is exactly "B".
  static bool IsATesting();

  // Starts the run for the stored progress, or, with the tutorial done, only clears
  // InTutorial. Nothing happens while a run is active.
  void StartTutorial();

  TutorialController& Controller() { return *m_tutorialController; }
  // The reward alert's button: shows the loading overlay, creates the player and adds the
  // rewards at once. Presses after the first are ignored.
  void CreateAccount();
  bool IsCreatingAccount() const { return m_creatingAccount; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> StartAsyncTutorial(bool _isATesting);
  void OnCreatedPlayer(std::optional<PlayerSchema> record, NetworkErrorMessage message);
  void OnNameChanged(std::optional<PlayerSchema> record, NetworkErrorMessage message);
  void OpenQuitAlert();
  void SetStartingWallet(int32_t progress);
  static int64_t FirstHousePrice();

  static engine::Ref<TutorialManager> s_instance;
  std::unique_ptr<TutorialController> m_tutorialController;
  bool m_creatingAccount = false;
};

}  // namespace game
