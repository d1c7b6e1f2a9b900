/*
 * Presents one offer row with its contents, picture and countdown, and sells it through an
 * IAPProduct. PreOpen unpacks the row and Setup binds everything to it; OnUpdate then keeps the
 * countdown going, and OnClose unbinds the product. A purchase comes back in two steps: the
 * store's completion closes this page, and the later request success runs RefreshMapAfterDialogs.
 * That second step is a free function because it must work without the page.
 */
#include "src/slot/shop/ShopPackagePopup.h"

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/IAP_product.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/slot/TabPage.h"
#include "src/slot/TabPageController.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/slot/shop/ShopPacks.h"

namespace game {

namespace {

// Only these two pointer types are recognised, since any_cast needs an exact match; PackageGroup
// passes the const one. The returned row belongs to `data` and is used only during the opening
// call.
const IAP_product* ProductRowOf(const std::any& data) {
  if (const auto* row = std::any_cast<std::shared_ptr<const IAP_product>>(&data))
    return row->get();
  if (const auto* row = std::any_cast<std::shared_ptr<IAP_product>>(&data))
    return row->get();
  return nullptr;
}

void ResumeMap(TabPageController* tabs) {
  // Does nothing when the controller is gone or has no map tab, so callers may pass null.
  if (TabPage* map = tabs ? tabs->GetSpecificTabPage(ShopPackagePopup::kMapTab) : nullptr)
    map->Resume();
}

// Once the last dialog has closed, the map shows its offer button anew (or no more).
void RefreshMapAfterDialogs() {
  EventModule* events = GameCore::Event();
  const UIController* ui = UIController::Instance();
  TabPageController* tabs = ui ? ui->TabPage() : nullptr;
  if (events == nullptr || tabs == nullptr)
    return;
  const UIModule* module = GameCore::UI();
  // With no dialog open there is no closing to wait for, and a subscription would leave the map
  // unchanged until some later dialog had come and gone. The map is therefore resumed at once.
  if (module == nullptr || module->OpenUICount() == 0) {
    ResumeMap(tabs);
    return;
  }
  // The event may come much later, so the handler holds a Ref, and ResumeMap accepts the null it
  // gives once the controller is gone.
  engine::Ref<TabPageController> owner(tabs);
  events->Subscribe(EventType::ClosedAllPopups,
                    EventModule::EventHandle::FromFunction(
                        *tabs, [owner](const EventArgs&) { ResumeMap(owner.Get()); }),
                    true);
}

}  // namespace

ShopPackagePopup::ShopPackagePopup()
    : UIPageAnimator(UIPageType::ShopPackagePopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void ShopPackagePopup::OnInit() {
  if (ui::Button* close = m_closeBtn.Get())
    close->onClick.Add(this, [this] { CloseUI(); });
  UIPageAnimator::OnInit();
}

void ShopPackagePopup::PreOpen(const std::any& data) {
  // Data of another type skips Setup; after an earlier close the product is unbound, so the buy
  // button then sells nothing.
  if (const IAP_product* row = ProductRowOf(data))
    Setup(*row);
}

void ShopPackagePopup::Setup(const IAP_product& row) {
  const auto contents = ShopPacks::OfferContents(row);
  if (IAPProduct* product = m_product.Get()) {
    // Failure gets no callback, so this page does not close itself after a failed purchase, unlike
    // IAPOptionsPopup, which closes on either answer.
    if (contents) {
      // The map shows the offer anew once the purchase is acknowledged (and so counted) and
      // the last dialog, the success alert, has closed; this dialog is gone by then.
      product->SetupIAPProducts(
          row.IAPProductKey(), contents->icons, contents->amounts, [this] { OnPurchasedSuccess(); },
          nullptr, RefreshMapAfterDialogs, contents->successText, true);
    } else {
      product->ResetProduct();  // nothing known to sell
    }
  }
  // Both times must be set before the OnUpdate call below, which reads them to fill the label for
  // the new row.
  m_lastSecondTime = 0;
  m_packageEndTime = ShopPacks::EndTimeSec(row);
  // A duration of 0 marks an offer without a time limit on show: the timer area is hidden, though
  // the countdown still ticks.
  GameUtility::SetObjectActive(m_timerArea.Get(), row.PromoteDuration() != 0);
  ShopPacks::ShowPicture(m_productImage.Get(), row.ProductIcon());
  OnUpdate();
}

// The starter purchase is counted once the server has acknowledged it, by the store manager; the
// dialog steps aside at the store's completion.
void ShopPackagePopup::OnPurchasedSuccess() {
  // Closing resets the product, but the request has its own copy of RefreshMapAfterDialogs, so the
  // map is still refreshed later.
  CloseUI();
}

void ShopPackagePopup::OnUpdate() {
  m_currentTime = ShopPacks::DeviceNowSec();
  // The end and last-second times are this page's own, apart from those PackageGroup keeps for its
  // button, so the two countdowns do not disturb each other.
  ShopPacks::TickCountdown(m_currentTime, m_packageEndTime, m_lastSecondTime,
                           m_countDownTimer.Get());
}

void ShopPackagePopup::OnClose() {
  if (IAPProduct* product = m_product.Get())
    product->ResetProduct();
  // The click sounds here and not in the close button's handler, so a close after a purchase
  // sounds the same and a tap on the close button sounds once.
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
}

void ShopPackagePopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto page = registry.Declare<ShopPackagePopup>("ShopPackagePopup");
  // Declares the page settings through the same helper as IAPOptionsPopup, before this page's own
  // references.
  PageDeclaration::Settings(page);
  page.Reference("m_closeBtn", &ShopPackagePopup::m_closeBtn)
      .Reference("m_product", &ShopPackagePopup::m_product)
      .Reference("m_productImage", &ShopPackagePopup::m_productImage)
      .Reference("m_timerArea", &ShopPackagePopup::m_timerArea)
      .Reference("m_countDownTimer", &ShopPackagePopup::m_countDownTimer);
}

}  // namespace game
