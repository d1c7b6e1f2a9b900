#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace services {
class AppStore;
struct PurchaseFailure;
struct StorePurchase;
}  // namespace services

namespace game {

class IAPProduct;

// The store singleton: starts the app store's purchase service, tags purchases with the
// player's account and hands the store's answers to the buy button that asked. One purchase
// runs at a time, so a second tap, on any button, never starts a second one.
class IAPManager : public engine::Component {
 public:
  static IAPManager* Instance() { return s_instance.Get(); }

  bool CheckIAPInitialize() const;
  void SetObfuscatedAccountId();

  // Asks the store to buy `productId` for `buyer`; false (and nothing asked) while another
  // purchase is outstanding or the store is not initialised.
  bool Purchase(IAPProduct& buyer, const std::string& productId);
  bool IsPurchasing() const { return m_purchasing; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static services::AppStore* Store();
  void InitializeIAP();
  void ListenToStore();
  void OnPurchased(const services::StorePurchase& purchase);
  void OnFailed(const services::PurchaseFailure& failure);

  static engine::Ref<IAPManager> s_instance;
  engine::Ref<IAPProduct> m_buyer;
  bool m_purchasing = false;
};

}  // namespace game
