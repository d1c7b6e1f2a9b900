#include "src/slot/shop/IAPProduct.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/services/AppStore.h"
#include "platform/services/HostedServices.h"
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

namespace {

// By value: an action may close its page, whose close unbinds this button and its actions.
void RunGuarded(std::function<void()> action, const char* what) {
  if (!action)
    return;
  try {
    action();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("IAPProduct: ") + what + " threw: " + error.what());
  }
}

void OpenFailureAlert() {
  AlertPopup::Open("^text_warning!", "^text_iap_purchase_failed", "^text_yeah!", nullptr);
}

}  // namespace

void IAPProduct::InitOnce() {
  if (m_hasInit)
    return;
  m_hasInit = true;
  if (m_itemTemplate)
    m_sellItemList.emplace_back(m_itemTemplate);
  ArmClick();
}

void IAPProduct::ArmClick() {
  ui::Button* button = m_IAPBtn.Get();
  if (m_clickArmed || button == nullptr)
    return;
  m_clickArmed = true;
  m_clickListener = button->onClick.Add(this, [this] { OnClicked(); });
}

void IAPProduct::SetupIAPProduct(const std::string& iapId, const std::string& itemIcon,
                                 const std::string& itemCount,
                                 std::function<void()> onPurchasedSuccess,
                                 std::function<void()> onPurchasedFail,
                                 std::function<void()> onRequestSuccess,
                                 const std::string& purchaseResultContent, bool hasShowPopup) {
  SetupIAPProducts(iapId, std::vector<std::string>{itemIcon}, std::vector<std::string>{itemCount},
                   std::move(onPurchasedSuccess), std::move(onPurchasedFail),
                   std::move(onRequestSuccess), purchaseResultContent, hasShowPopup);
}

void IAPProduct::SetupIAPProducts(const std::string& iapId,
                                  const std::optional<std::vector<std::string>>& itemIcons,
                                  const std::optional<std::vector<std::string>>& itemCount,
                                  std::function<void()> onPurchasedSuccess,
                                  std::function<void()> onPurchasedFail,
                                  std::function<void()> onRequestSuccess,
                                  const std::string& purchaseResultContent, bool hasShowPopup) {
  InitOnce();
  // A tap before the store was up disarmed the button; it buys again once the store is up.
  if (IAPManager* manager = IAPManager::Instance(); manager && manager->CheckIAPInitialize())
    ArmClick();
  if (itemIcons && itemCount && itemIcons->size() != itemCount->size()) {
    engine::Log::Error("IAPProduct: " + iapId + " has " + std::to_string(itemIcons->size()) +
                       " icons and " + std::to_string(itemCount->size()) + " counts");
    return;
  }
  const std::vector<std::string> icons = itemIcons.value_or(std::vector<std::string>{});
  const std::vector<std::string> counts = itemCount.value_or(std::vector<std::string>{});
  const services::AppStore* store = services::HostedServices::Current().store.get();
  const auto product = store ? store->Product(iapId) : std::nullopt;
  if (ui::TextLabel* price = m_productCost.Get())
    price->SetText(product ? product->localizedPrice : std::string());
  m_productId = iapId;
  _onIAPRequestSuccess = std::move(onRequestSuccess);
  m_hasShowPopup = hasShowPopup;
  ShowBadges(icons, counts);
  m_icons = icons;
  m_amount = counts;
  m_purchaseResultContent = purchaseResultContent;
  m_onPurchasedSuccess = std::move(onPurchasedSuccess);
  m_onPurchasedFail = std::move(onPurchasedFail);
}

void IAPProduct::ShowBadges(const std::vector<std::string>& icons,
                            const std::vector<std::string>& counts) {
  if (!m_itemTemplate)
    return;
  while (m_sellItemList.size() < icons.size()) {
    engine::GameObject* parent = m_itemTemplate->GetGameObject().GetParent();
    if (parent == nullptr || !m_itemPrefab.IsValid()) {
      engine::Log::Error("IAPProduct: no template to add a badge from");
      break;
    }
    m_sellItemList.emplace_back(
        engine::Instantiate(m_itemPrefab, *parent).GetComponent<RewardItem>());
  }
  for (size_t k = 0; k < m_sellItemList.size(); ++k) {
    RewardItem* badge = m_sellItemList[k].Get();
    if (badge == nullptr)
      continue;
    const bool shown = k < icons.size() && !icons[k].empty();
    if (shown)
      badge->SetupItem(icons[k], k < counts.size() ? counts[k] : std::string(), true);
    GameUtility::SetObjectActive(badge, shown);
  }
}

void IAPProduct::ResetProduct() {
  m_productId.clear();
  m_onPurchasedSuccess = nullptr;
  m_onPurchasedFail = nullptr;
  _onIAPRequestSuccess = nullptr;
}

void IAPProduct::SetBtnActive(bool isActive) {
  if (ui::Button* button = m_IAPBtn.Get())
    button->interactable = isActive;
}

// A tap while any purchase is outstanding is ignored, so a double tap never buys twice.
void IAPProduct::OnClicked() {
  if (m_productId.empty())
    return;
  IAPManager* manager = IAPManager::Instance();
  if (manager == nullptr || !manager->CheckIAPInitialize()) {
    if (ui::Button* button = m_IAPBtn.Get())
      button->onClick.Remove(m_clickListener);
    m_clickArmed = false;
    OpenFailureAlert();
    return;
  }
  if (manager->IsPurchasing())
    return;
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
  if (UIController* ui = UIController::Instance())
    ui->SetupLoadingPanel("^text_loading", false, false);
  if (!manager->Purchase(*this, m_productId)) {
    if (UIController* ui = UIController::Instance())
      ui->CloseLoadingPanelNow();
  }
}

void IAPProduct::OnPurchaseComplete(const services::StorePurchase& /*purchase*/) {
  if (UIController* ui = UIController::Instance())
    ui->CloseLoadingPanelNow();
  RunGuarded(m_onPurchasedSuccess, "the purchase action");
}

void IAPProduct::OnPurchaseFailed(const services::PurchaseFailure& /*failure*/) {
  if (UIController* ui = UIController::Instance())
    ui->CloseLoadingPanelAsync();
  OpenFailureAlert();
  RunGuarded(m_onPurchasedFail, "the failure action");
}

void IAPProduct::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<IAPProduct>("IAPProduct")
      .Reference("m_IAPBtn", &IAPProduct::m_IAPBtn)
      .Reference("m_itemTemplate", &IAPProduct::m_itemTemplate)
      .TemplateField("m_itemPrefab", &IAPProduct::m_itemPrefab)
      .Reference("m_productCost", &IAPProduct::m_productCost);
}

}  // namespace game
