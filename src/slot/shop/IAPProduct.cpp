/*
 * Ties a button to one store product and passes its taps to IAPManager. Set-up stores the id,
 * contents and callbacks and lays out the badges; OnClick copies them into a purchase request, so
 * a later set-up or reset does not alter a purchase under way. The click listener is first joined
 * by set-up, through InitOnce, so a button never set up does not react. An empty m_productId means
 * unbound, while m_armed tells whether the listener is joined; the two change independently.
 */
#include "src/slot/shop/IAPProduct.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/slot/RewardItem.h"
#include "src/slot/shop/IAPManager.h"

namespace game {

void IAPProduct::InitOnce() {
  if (m_hasInit)
    return;
  m_hasInit = true;
  // The template's own badge becomes entry 0, so badge k shows icon k. Without it the list stays
  // empty and set-up makes no further badges.
  if (RewardItem* first = m_itemTemplate.Get())
    m_sellItemList.emplace_back(first);
  Arm();
}

// The click binding; a tap before the store was initialised takes it away again.
void IAPProduct::Arm() {
  ui::Button* button = m_IAPBtn.Get();
  // The m_armed test keeps the listener single, so the one id stored in m_clickListener is enough
  // for Disarm to remove it.
  if (button == nullptr || m_armed)
    return;
  m_clickListener = button->onClick.Add(this, [this] { OnClick(); });
  m_armed = true;
}

// Only its own listener: a dialog joins the same button with its buy event.
void IAPProduct::Disarm() {
  if (ui::Button* button = m_IAPBtn.Get())
    button->onClick.Remove(m_clickListener);
  m_armed = false;
  m_clickListener = 0;
}

void IAPProduct::SetupIAPProducts(const std::string& iapId,
                                  const std::optional<std::vector<std::string>>& itemIcons,
                                  const std::optional<std::vector<std::string>>& itemCount,
                                  std::function<void()> onPurchasedSuccess,
                                  std::function<void()> onPurchasedFail,
                                  std::function<void()> onRequestSuccess,
                                  const std::string& purchaseResultContent, bool hasShowPopup) {
  InitOnce();
  // The lengths are compared only when both lists are given. Two icons with three amounts return
  // here, before the id, price, badges or callbacks change, so the earlier product stays for sale.
  if (itemIcons && itemCount && itemIcons->size() != itemCount->size()) {
    engine::Log::Warning("IAPProduct: " + std::to_string(itemIcons->size()) + " icons for " +
                         std::to_string(itemCount->size()) + " amounts of " + iapId +
                         "; the button keeps its product");
    return;
  }
  IAPManager* manager = IAPManager::Instance();
  // Disarmed by a tap before the store was ready: armed again once it is.
  if (!m_armed && manager != nullptr && manager->CheckIAPInitialize())
    Arm();

  // Stays empty when there is no manager or the store does not know the id; the label is then
  // blanked instead of keeping the previous product's price.
  std::string price;
  if (manager != nullptr) {
    if (auto product = manager->StoreProduct(iapId))
      price = product->localizedPrice;
  }
  if (ui::TextLabel* cost = m_productCost.Get())
    cost->SetText(price);
  m_productId = iapId;
  _onIAPRequestSuccess = std::move(onRequestSuccess);
  m_hasShowPopup = hasShowPopup;

  const std::vector<std::string> icons = itemIcons.value_or(std::vector<std::string>{});
  const std::vector<std::string> amounts = itemCount.value_or(std::vector<std::string>{});
  if (RewardItem* first = m_itemTemplate.Get()) {
    engine::GameObject* parent = first->GetGameObject().GetParent();
    // Badges are added but not removed, so the list grows to the largest count shown so far. Three
    // icons with one badge make two more; a later set-up with one icon reuses the first and hides
    // the other two.
    while (m_sellItemList.size() < icons.size() && parent != nullptr && m_itemPrefab.IsValid()) {
      auto* badge = engine::Instantiate(m_itemPrefab, *parent).GetComponent<RewardItem>();
      // A prefab without a RewardItem would never make the list longer, so the loop has to stop
      // here or it would not end.
      if (badge == nullptr)
        break;
      m_sellItemList.emplace_back(badge);
    }
  }
  for (size_t k = 0; k < m_sellItemList.size(); ++k) {
    RewardItem* badge = m_sellItemList[k].Get();
    if (badge == nullptr)
      continue;
    // An empty icon hides its badge just as a missing one does. Amounts can be shorter than icons
    // only when the amounts were absent, and the badge then gets an empty text.
    const bool shown = k < icons.size() && !icons[k].empty();
    if (shown)
      badge->SetupItem(icons[k], k < amounts.size() ? amounts[k] : std::string(), true);
    GameUtility::SetObjectActive(badge, shown);
  }
  m_icons = icons;
  m_amount = amounts;
  m_purchaseResultContent = purchaseResultContent;
  _onPurchasedSuccess = std::move(onPurchasedSuccess);
  _onPurchasedFail = std::move(onPurchasedFail);
}

void IAPProduct::SetupIAPProduct(const std::string& iapId, const std::string& itemIcon,
                                 const std::string& itemCount,
                                 std::function<void()> onPurchasedSuccess,
                                 std::function<void()> onPurchasedFail,
                                 std::function<void()> onRequestSuccess,
                                 const std::string& purchaseResultContent, bool hasShowPopup) {
  // Both lists have exactly one entry, so the length check cannot refuse this form. An empty icon
  // leaves the product for sale but hides its badge.
  SetupIAPProducts(iapId, std::vector<std::string>{itemIcon}, std::vector<std::string>{itemCount},
                   std::move(onPurchasedSuccess), std::move(onPurchasedFail),
                   std::move(onRequestSuccess), purchaseResultContent, hasShowPopup);
}

void IAPProduct::ResetProduct() {
  // Price, badges and the click listener stay as they are; the empty id alone makes OnClick ignore
  // taps. Clearing the callbacks also releases whatever they captured.
  m_productId.clear();
  _onPurchasedSuccess = nullptr;
  _onPurchasedFail = nullptr;
  _onIAPRequestSuccess = nullptr;
}

void IAPProduct::SetBtnActive(bool isActive) {
  GameUtility::SetInteractable(m_IAPBtn.Get(), isActive);  // dimmed while it takes no tap
}

void IAPProduct::OnClick() {
  IAPManager* manager = IAPManager::Instance();
  // One purchase at a time: a second tap while one runs is not a second purchase.
  if (m_productId.empty() || (manager != nullptr && manager->IsPurchasing()))
    return;
  if (manager == nullptr || !manager->CheckIAPInitialize()) {
    // With the listener gone, further taps do not reopen the alert. Only a later set-up that finds
    // the store ready brings the listener back.
    Disarm();
    AlertPopup::Open("^text_warning!", "^text_iap_purchase_failed", "^text_yeah!", nullptr);
    return;
  }
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
  // The fields are copied, not moved, so the button stays bound and the same product can be bought
  // again without a new set-up.
  IAPPurchaseRequest request;
  request.iapId = m_productId;
  request.icons = m_icons;
  request.amounts = m_amount;
  request.purchaseResultContent = m_purchaseResultContent;
  request.hasShowPopup = m_hasShowPopup;
  request.owner = engine::Owner(this);
  request.onPurchasedSuccess = _onPurchasedSuccess;
  request.onPurchasedFail = _onPurchasedFail;
  request.onRequestSuccess = _onIAPRequestSuccess;
  manager->Purchase(std::move(request));
}

void IAPProduct::OnDestroy() {
  m_sellItemList.clear();
}

void IAPProduct::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  // m_itemPrefab is a Prefab held by value and not a Ref, hence TemplateField where the others use
  // Reference.
  registry.Declare<IAPProduct>("IAPProduct")
      .Reference("m_IAPBtn", &IAPProduct::m_IAPBtn)
      .Reference("m_itemTemplate", &IAPProduct::m_itemTemplate)
      .Reference("m_productCost", &IAPProduct::m_productCost)
      .TemplateField("m_itemPrefab", &IAPProduct::m_itemPrefab);
}

}  // namespace game
