#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace ui {
class Button;
class ComponentRegistry;
class TextLabel;
}  // namespace ui

namespace game {

class RewardItem;

// A buy button: bound to one store product, it shows the product's price and contents, and a
// tap buys it through IAPManager, which acknowledges the purchase with the server and calls
// the owner's three actions back (while this button lives).
class IAPProduct : public engine::Component {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring: the buy control, the first content badge (may be absent) and the price.
  engine::Ref<ui::Button> m_IAPBtn;
  engine::Ref<RewardItem> m_itemTemplate;
  engine::Ref<ui::TextLabel> m_productCost;
  // What further badges are made from (placed under the first badge's parent).
  engine::Prefab m_itemPrefab;

  // Absent arrays show no contents; arrays of different lengths change nothing.
  void SetupIAPProducts(const std::string& iapId,
                        const std::optional<std::vector<std::string>>& itemIcons,
                        const std::optional<std::vector<std::string>>& itemCount,
                        std::function<void()> onPurchasedSuccess,
                        std::function<void()> onPurchasedFail,
                        std::function<void()> onRequestSuccess,
                        const std::string& purchaseResultContent, bool hasShowPopup);
  // The one-item form.
  void SetupIAPProduct(const std::string& iapId, const std::string& itemIcon,
                       const std::string& itemCount, std::function<void()> onPurchasedSuccess,
                       std::function<void()> onPurchasedFail,
                       std::function<void()> onRequestSuccess,
                       const std::string& purchaseResultContent, bool hasShowPopup);
  // Unbinds the button: a tap buys nothing until the next set-up.
  void ResetProduct();
  void SetBtnActive(bool isActive);

  const std::string& ProductId() const { return m_productId; }
  bool IsArmed() const { return m_armed; }
  const std::vector<engine::Ref<RewardItem>>& SellItems() const { return m_sellItemList; }

 protected:
  void OnDestroy() override;

 private:
  void InitOnce();
  void OnClick();
  void Arm();
  void Disarm();

  bool m_hasInit = false;
  bool m_armed = false;
  engine::Event<>::Id m_clickListener = 0;
  std::string m_productId;
  std::vector<engine::Ref<RewardItem>> m_sellItemList;
  std::vector<std::string> m_icons;
  std::vector<std::string> m_amount;
  std::string m_purchaseResultContent;
  bool m_hasShowPopup = false;
  std::function<void()> _onPurchasedSuccess;
  std::function<void()> _onPurchasedFail;
  std::function<void()> _onIAPRequestSuccess;
};

}  // namespace game
