#include "src/slot/shop/IAPManager.h"

#include <vector>

#include "platform/assets/Sha256.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/AppStore.h"
#include "platform/services/HostedServices.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/shop/IAPProduct.h"

namespace game {

engine::Ref<IAPManager> IAPManager::s_instance;

services::AppStore* IAPManager::Store() {
  return services::HostedServices::Current().store.get();
}

void IAPManager::Awake() {
  if (s_instance) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
  ListenToStore();
  if (!CheckIAPInitialize())
    InitializeIAP();
}

void IAPManager::OnDestroy() {
  if (s_instance.Get() == this)
    s_instance = nullptr;
}

void IAPManager::InitializeIAP() {
  services::AppStore* store = Store();
  if (store == nullptr) {
    engine::Log::Warning("IAPManager: no app store service");
    return;
  }
  store->Initialize({this, [](services::Outcome<std::vector<services::StoreProduct>> result) {
                       if (!result.IsSucceeded())
                         engine::Log::Warning("IAPManager: the store did not initialise");
                     }});
}

bool IAPManager::CheckIAPInitialize() const {
  const services::AppStore* store = Store();
  return store != nullptr && store->IsInitialized();
}

// The store's field is meant for an obfuscated id: a one-way hash, never the uid itself.
void IAPManager::SetObfuscatedAccountId() {
  if (!CheckIAPInitialize())
    return;
  const auto& uid = PlayerDataController::FirebaseUID();
  if (uid && !uid->empty())
    Store()->SetObfuscatedAccountId(assets::Sha256::Hex(*uid));
}

void IAPManager::ListenToStore() {
  services::AppStore* store = Store();
  if (store == nullptr)
    return;
  engine::Ref<IAPManager> self(this);
  services::PurchaseListener listener;
  listener.onPurchased = [self](const services::StorePurchase& purchase) {
    if (IAPManager* manager = self.Get())
      manager->OnPurchased(purchase);
  };
  listener.onFailed = [self](const services::PurchaseFailure& failure) {
    if (IAPManager* manager = self.Get())
      manager->OnFailed(failure);
  };
  store->SetListener(std::move(listener));
}

bool IAPManager::Purchase(IAPProduct& buyer, const std::string& productId) {
  if (m_purchasing || !CheckIAPInitialize())
    return false;
  m_purchasing = true;
  m_buyer = &buyer;
  Store()->Purchase(productId);
  return true;
}

void IAPManager::OnPurchased(const services::StorePurchase& purchase) {
  m_purchasing = false;
  if (IAPProduct* buyer = m_buyer.Get())
    buyer->OnPurchaseComplete(purchase);
  m_buyer = nullptr;
}

void IAPManager::OnFailed(const services::PurchaseFailure& failure) {
  m_purchasing = false;
  if (IAPProduct* buyer = m_buyer.Get())
    buyer->OnPurchaseFailed(failure);
  m_buyer = nullptr;
}

}  // namespace game
