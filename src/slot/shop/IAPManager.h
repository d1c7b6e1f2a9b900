#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/services/AppStore.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/IAPConfirmSchema.h"

namespace game {

class GameDataModule;
class NetworkModule;
class PurchaseSheetPanel;

// One purchase as a buy button asks for it (IAPProduct builds it from its set-up).
struct IAPPurchaseRequest {
  std::string iapId;
  // What the success alert shows: icons and amount texts of the contents, and its text.
  std::vector<std::string> icons;
  std::vector<std::string> amounts;
  std::string purchaseResultContent;
  bool hasShowPopup = false;
  // The page side of the purchase: the success alert and the three actions run only while
  // `owner` lives, so a page closed mid-purchase is skipped while the acknowledgement still
  // credits the purchase.
  engine::Owner owner = engine::Owner(static_cast<const engine::Object*>(nullptr));
  // The store completed the purchase; runs right after the acknowledgement was sent.
  std::function<void()> onPurchasedSuccess;
  // The store failed or the player cancelled; runs after the failure alert opened.
  std::function<void()> onPurchasedFail;
  // The server acknowledged and the goods are applied; after the success alert's button
  // when `hasShowPopup`.
  std::function<void()> onRequestSuccess;
};

// The store singleton of the play scene: starts the app store's purchase service, tags
// purchases with the player's account and runs every purchase from the tap to the store's
// consume. A purchase is consumed only once the game server has acknowledged it (or says
// it credited it already); until then the store keeps it and delivers it again at the next
// start, where it is acknowledged without a page. Main thread only.
class IAPManager : public engine::Component {
 public:
  // The first manager created, until it is destroyed; a later one destroys itself.
  static IAPManager* Instance() { return s_instance.Get(); }

  // The store is initialised. Otherwise writes why to the crash-report log and answers
  // false.
  bool CheckIAPInitialize();
  // Registers a one-way hash of the player's uid as the account of later purchases.
  void SetObfuscatedAccountId();

  // The store's catalogue entry (price in the player's currency), when initialised.
  std::optional<services::StoreProduct> StoreProduct(const std::string& iapId) const;

  // Starts buying `request.iapId`: the loading overlay, the store's purchase sheet, then the
  // acknowledgement. Ignored (false) while another purchase runs, and when the store is
  // not initialised or has no such product.
  bool Purchase(IAPPurchaseRequest request);
  // From the tap until the server's answer (or the store's failure).
  bool IsPurchasing() const { return m_active.has_value(); }

  // Tests: the modules to use instead of GameCore's.
  void UseModulesForTests(NetworkModule* network, GameDataModule* gameData) {
    m_network = network;
    m_gameData = gameData;
  }
  // The sheet shown in place of the store's own (the play scene wires it).
  engine::Ref<PurchaseSheetPanel> _purchaseSheet;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct ActivePurchase {
    IAPPurchaseRequest request;
    std::string orderId;  // set at the store's completion
  };

  void InitializeIAP();
  services::AppStore* Store() const;
  NetworkModule* Network() const;
  GameDataModule* GameData() const;
  static void CrashLog(const std::string& line);

  void OnStorePurchased(const services::StorePurchase& purchase);
  void OnStoreFailed(const services::PurchaseFailure& failure);
  void OnStoreDeferred(const std::string& productId);
  void CompleteActive(const services::StorePurchase& purchase);
  // A purchase no button waits for (an earlier run's, or one the store held back).
  void DeliverLater(const services::StorePurchase& purchase);
  static engine::Task<void> AcknowledgeWhenReady(engine::Ref<IAPManager> self);
  bool CanAcknowledge() const;
  bool Acknowledge(const services::StorePurchase& purchase);
  void OnAcknowledged(const services::StorePurchase& purchase,
                      std::optional<IAPConfirmSchema> schema, NetworkErrorMessage message,
                      long httpStatus);
  void ReadBackBalances();
  void ApplyGrant(const std::string& productId, const IAPConfirmSchema& schema);
  void Consume(const std::string& orderId);
  void FinishActive(const std::string& orderId, bool credited);
  static void SendPurchasedEvent();
  static void ShowFailure();

  NetworkModule* m_network = nullptr;
  GameDataModule* m_gameData = nullptr;
  std::optional<ActivePurchase> m_active;
  std::vector<services::StorePurchase> m_waiting;  // delivered before the player could send
  std::set<std::string> m_sending;                 // order ids with an acknowledgement out
  std::set<std::string> m_unsendable;              // receipts without a token, reported once
  bool m_waitRunning = false;

  static engine::Ref<IAPManager> s_instance;
};

}  // namespace game
