#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace services {
struct PurchaseFailure;
struct StorePurchase;
}  // namespace services

namespace ui {
class Button;
class ComponentRegistry;
class TextLabel;
}  // namespace ui

namespace game {

class RewardItem;

// A buy button: the product's localised price and its content badges; a tap buys the bound
// product through IAPManager. Its owner decides what happens around a purchase through the
// three actions of the set-up.
class IAPProduct : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<ui::Button> m_IAPBtn;
  engine::Ref<RewardItem> m_itemTemplate;  // may be absent
  engine::Prefab m_itemPrefab;             // further badges are made from it
  engine::Ref<ui::TextLabel> m_productCost;

  // Absent arrays show no contents; arrays of different lengths change nothing.
  void SetupIAPProducts(const std::string& iapId,
                        const std::optional<std::vector<std::string>>& itemIcons,
                        const std::optional<std::vector<std::string>>& itemCount,
                        std::function<void()> onPurchasedSuccess,
                        std::function<void()> onPurchasedFail,
                        std::function<void()> onRequestSuccess,
                        const std::string& purchaseResultContent, bool hasShowPopup);
  void SetupIAPProduct(const std::string& iapId, const std::string& itemIcon,
                       const std::string& itemCount, std::function<void()> onPurchasedSuccess,
                       std::function<void()> onPurchasedFail,
                       std::function<void()> onRequestSuccess,
                       const std::string& purchaseResultContent, bool hasShowPopup);
  // Unbinds the button: a tap buys nothing until the next set-up.
  void ResetProduct();
  void SetBtnActive(bool isActive);

  const std::string& ProductId() const { return m_productId; }
  const std::vector<engine::Ref<RewardItem>>& SellItems() const { return m_sellItemList; }

  // The store's answers to this button's purchase, from IAPManager.
  void OnPurchaseComplete(const services::StorePurchase& purchase);
  void OnPurchaseFailed(const services::PurchaseFailure& failure);

 private:
  void InitOnce();
  void ArmClick();
  void OnClicked();
  void ShowBadges(const std::vector<std::string>& icons, const std::vector<std::string>& counts);

  bool m_hasInit = false;
  bool m_clickArmed = false;
  engine::Event<>::Id m_clickListener = 0;
  std::string m_productId;
  std::string m_purchaseResultContent;
  std::vector<engine::Ref<RewardItem>> m_sellItemList;
  std::vector<std::string> m_icons;
  std::vector<std::string> m_amount;
  std::function<void()> m_onPurchasedSuccess;
  std::function<void()> m_onPurchasedFail;
  std::function<void()> _onIAPRequestSuccess;
  bool m_hasShowPopup = false;
};

}  // namespace game
