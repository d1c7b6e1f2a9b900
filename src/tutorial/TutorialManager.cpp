/*
 * Plays the tutorial as one coroutine that compares the stored progress before each part, so a
 * restart goes on with the first part not yet stored as done. After the parts comes the reward
 * alert, whose button starts two server requests in a row: create the player, then send the name
 * and icon. The second reply stores Completed, imports the server's record and gives the page
 * controls back. InTutorial spans all of this, staying set after the coroutine has ended until
 * that reply. A failed step in the account chain ends in the quit alert.
 */
#include "src/tutorial/TutorialManager.h"

#include <functional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "src/city/City_building.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/TabButtonGroup.h"
#include "src/slot/TabPageController.h"
#include "src/slot/shop/IAPManager.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/NotificationManager.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialType.h"
#include "src/tutorial/TutorialUI.h"

namespace game {

namespace {
constexpr int32_t kCompleted = static_cast<int32_t>(TutorialType::Completed);

// Read afresh at every call, because the scripts raise the stored value while the coroutine waits
// on them.
int32_t Progress() {
  return PlayerDataController::TutorialProgress();
}
}  // namespace

engine::Ref<TutorialManager> TutorialManager::s_instance;

// Both are defined here, where TutorialController is a complete type: the unique_ptr to it cannot
// be destroyed from the header's forward declaration.
TutorialManager::TutorialManager() = default;
TutorialManager::~TutorialManager() = default;

bool TutorialManager::IsInTutorial() {
  const TutorialManager* manager = Instance();
  return manager && manager->InTutorial;
}

// Progress 3, stored after the slot part, still counts as due: the reward alert and the account
// creation remain.
bool TutorialManager::HasTutorialCheck() const {
  return Progress() < kCompleted;
}

// Set with no check for an earlier manager: the latest one is the play scene's.
void TutorialManager::Awake() {
  s_instance = this;
  // The controller keeps a reference to the field itself, so it sees an overlay assigned later.
  // The field is declared before the controller and so outlives it.
  m_tutorialController = std::make_unique<TutorialController>(m_tutorialUI);
}

void TutorialManager::OnDestroy() {
  // A newer manager may already have taken the place; its reference must survive the older one's
  // end.
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

// Only the test group "B" plays variant B; any other text, or none, plays A.
bool TutorialManager::IsATesting() {
  const FirebaseManager* firebase = FirebaseManager::Instance();
  // Firebase's group wins when there is one; otherwise the group stored with the player data
  // decides.
  const std::string group = firebase && firebase->TutorialType()
                                ? *firebase->TutorialType()
                                : PlayerDataController::TutorialType();
  return group != "B";
}

// Missing tables, a missing City_building table and a missing row all end in the same null row,
// and so in a price of 0.
int64_t TutorialManager::FirstHousePrice() {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* buildings = tables ? tables->GetDataTable<City_building>() : nullptr;
  const auto row = buildings ? buildings->GetDataRow([](const City_building& building) {
    return building.CityId() == kFirstHouseCity && building.BuildingId() == kFirstHouseBuilding;
  })
                             : nullptr;
  if (!row) {
    engine::Log::Error(
        "City_building has no row for city 1, building 4: the tutorial starts "
        "without coins for its first house");
    return 0;
  }
  return row->BuildCost();
}

// Progress 0 gets exactly the price of the first house, which the first part has the player build.
// Progress 2, for example, gives 0 coins, 8 energy and 0 shields, while at progress 0 the shields
// are left as they are.
void TutorialManager::SetStartingWallet(int32_t progress) {
  CoinManager* coins = CoinManager::Instance();
  EnergyManager* energy = EnergyManager::Instance();
  if (coins)
    coins->Set(progress <= 0 ? FirstHousePrice() : 0);
  if (energy)
    energy->Set(kStartEnergy);
  if (progress > 0)
    if (ShieldManager* shields = ShieldManager::Instance())
      shields->Set(0);
}

void TutorialManager::StartTutorial() {
  if (InTutorial)
    return;
  const int32_t progress = Progress();
  if (progress >= kCompleted) {
    InTutorial = false;
    return;
  }
  // Every run that is still due starts from level 1 with a new, empty land list, even when it
  // resumes at a later part.
  PlayerDataController::SetNowLevel(1);
  PlayerDataController::SetLandDatas(std::make_shared<PlayerDataController::LandList>());
  SetStartingWallet(progress);
  // The run sets InTutorial before its first wait, so a second start finds it set.
  StartAsyncTutorial(IsATesting()).Forget(*this);
}

engine::Task<> TutorialManager::StartAsyncTutorial(bool _isATesting) {
  InTutorial = true;
  m_tutorialController->SendTutorialLog("Tutorial_Start");
  if (TutorialUI* ui = m_tutorialUI.Get())
    ui->OpenTutorial();

  // Each check reads the progress again, so a part that has just raised it decides what follows. A
  // stored NameChange skips the first two parts and plays the slot.
  if (Progress() <= static_cast<int32_t>(TutorialType::None)) {
    engine::Task<> part = m_tutorialController->PlayBuildHouseTutorial(_isATesting);
    co_await part;
  }
  if (Progress() <= static_cast<int32_t>(TutorialType::CreateFirstBuilding)) {
    engine::Task<> part = m_tutorialController->PlayNameChangeTutorial(_isATesting);
    co_await part;
  }
  if (Progress() <= static_cast<int32_t>(TutorialType::NameChange)) {
    engine::Task<> part = m_tutorialController->PlaySlotTutorial(_isATesting);
    co_await part;
  }

  // Named, not temporaries of the co_await: GCC 12 destroys such temporaries twice.
  engine::Ref<TutorialManager> self = this;
  // The alert's button can be pressed long after this coroutine has moved on, so the callback
  // holds a Ref and does nothing once the manager is gone.
  std::function<void()> createAccount = [self] {
    if (TutorialManager* manager = self.Get())
      manager->CreateAccount();
  };
  std::function<void()> hideOverlay = [self] {
    TutorialManager* manager = self.Get();
    if (manager && manager->m_tutorialUI)
      manager->m_tutorialUI->CloseTutorial();
  };
  engine::Task<> end =
      m_tutorialController->DelayEndTutorial(std::move(createAccount), std::move(hideOverlay));
  // InTutorial is still true when the coroutine ends here; OnNameChanged clears it once the server
  // has answered.
  co_await end;
}

// The flag is set only when a request goes out and is not cleared again, so one manager sends at
// most one creation request. Without a network it stays clear, and another press opens the quit
// alert again.
void TutorialManager::CreateAccount() {
  if (m_creatingAccount)
    return;
  NetworkModule* network = GameCore::Network();
  if (network == nullptr) {
    OpenQuitAlert();
    return;
  }
  m_creatingAccount = true;
  if (UIController* ui = UIController::Instance())
    ui->SetupLoadingPanel("^text_loading", false, false);
  engine::Ref<TutorialManager> self = this;
  network->RequestCreateNewPlayerData(
      [self](std::optional<PlayerSchema> record, NetworkErrorMessage message) {
        if (TutorialManager* manager = self.Get())
          manager->OnCreatedPlayer(std::move(record), message);
      });
  // The rewards the alert showed rise as it closes; the server's record replaces them.
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Get(kEndEnergyReward);
  if (CoinManager* coins = CoinManager::Instance())
    coins->Get(kEndCoinReward);
}

// The record of this first reply is not used: the one that comes back with the name change is
// imported instead.
void TutorialManager::OnCreatedPlayer(std::optional<PlayerSchema> /*record*/,
                                      NetworkErrorMessage message) {
  // Fetched again rather than kept from CreateAccount, since the reply comes later and the module
  // may be gone by then.
  NetworkModule* network = GameCore::Network();
  if (message != NetworkErrorMessage::Success || network == nullptr) {
    OpenQuitAlert();
    return;
  }
  // The account exists from here: should the name not arrive, the next sign-in sends it.
  PlayerDataController::SetNameChangeOwed(true);
  engine::Ref<TutorialManager> self = this;
  network->RequestChangePlayerNameAndIcon(
      PlayerDataController::Name(), PlayerDataController::SavedProfile(),
      [self](std::optional<PlayerSchema> record, NetworkErrorMessage changed) {
        if (TutorialManager* manager = self.Get())
          manager->OnNameChanged(std::move(record), changed);
      });
}

void TutorialManager::OnNameChanged(std::optional<PlayerSchema> record,
                                    NetworkErrorMessage message) {
  // Success without a record counts as a failure, because everything below reads the record.
  if (message != NetworkErrorMessage::Success || !record) {
    OpenQuitAlert();
    return;
  }
  UIController* ui = UIController::Instance();
  if (ui)
    ui->CloseLoadingPanelAsync();
  // With Completed stored, the next StartTutorial returns at once; the owed name set after the
  // first reply is settled here too.
  PlayerDataController::SetTutorialProgress(kCompleted);
  PlayerDataController::SetNameChangeOwed(false);
  PlayerDataController::SetLoginRetrievePlayerData(*record);
  // The counters follow the imported balances, replacing the rewards added locally.
  if (CoinManager* coins = CoinManager::Instance())
    coins->Set(record->coinCount);
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Set(record->energyCount);
  if (ShieldManager* shields = ShieldManager::Instance())
    shields->Set(record->shieldCount);
  if (NotificationManager* notifications = NotificationManager::Instance())
    notifications->SetExternalUserID(record->_id);
  if (IAPManager* store = IAPManager::Instance())
    store->SetObfuscatedAccountId();
  // Cleared before the page controls return, so code they run that asks IsInTutorial gets false.
  InTutorial = false;
  m_tutorialController->SendTutorialLog("Created_Account");
  // The account work is finished by now; without a UI there are just no controls to restore.
  if (ui == nullptr)
    return;
  ui->SetupBuildHint();
  if (TabPageController* pages = ui->TabPage())
    pages->Resume();
  if (TabButtonGroup* tabs = ui->TabBtnGroup())
    tabs->Show();
  ui->EnableSwipeGesture(true);
}

// Nothing is retried: the next start's sign-in decides how to go on.
void TutorialManager::OpenQuitAlert() {
  // Reached from a missing network, a failed creation and a failed name change. Completed is not
  // stored on these paths, so the tutorial is still due at the next start.
  AlertPopup::Open(kQuitTitle, kQuitExplanation, "^text_yeah!",
                   [] { engine::Engine::Current().RequestQuit(); });
}

}  // namespace game
