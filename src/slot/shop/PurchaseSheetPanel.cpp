/*
 * Shows a purchase question from the store and carries the player's yes or no back to it. Show
 * fills and activates the panel, both buttons end in Answer, and Update hides the panel when the
 * store stops waiting. The object's own active flag is the record of being shown; no separate
 * state has to be kept in step with it.
 */
#include "src/slot/shop/PurchaseSheetPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/services/HostedServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

namespace {

// Looked up at each use, not held, and null when no store is set; callers must test it.
services::AppStore* Store() {
  return services::HostedServices::Current().store.get();
}

}  // namespace

void PurchaseSheetPanel::Awake() {
  if (ui::Button* buy = _buyButton.Get())
    buy->onClick.Add(this, [this] { Answer(true); });
  if (ui::Button* cancel = _cancelButton.Get())
    cancel->onClick.Add(this, [this] { Answer(false); });
}

void PurchaseSheetPanel::Show(const services::StoreProduct& product, const std::string& iconKey) {
  m_productId = product.productId;
  // The product id itself serves as the displayed name.
  if (ui::TextLabel* name = _productName.Get())
    name->SetText(product.productId);
  if (ui::TextLabel* price = _priceText.Get())
    price->SetText(product.localizedPrice);
  if (!iconKey.empty()) {
    if (game::SpriteLoader* sprites = GameCore::SpriteLoader()) {
      // The sprite is delivered through a callback, so the image is looked up on delivery.
      sprites->TryGetSprite(iconKey, {this, [this](std::shared_ptr<const render::Sprite> sprite) {
                                        GameUtility::SetImage(_productIcon.Get(),
                                                              std::move(sprite));
                                      }});
    }
  }
  GetGameObject().SetActive(true);
  // Moves the panel behind its siblings in order, so that it is drawn over them.
  GetGameObject().SetAsLastSibling();
}

bool PurchaseSheetPanel::IsShown() const {
  return GetGameObject().ActiveSelf();
}

// One answer per showing: the sheet hides before the store hears it, so a second tap finds
// no button.
void PurchaseSheetPanel::Answer(bool confirmed) {
  if (!IsShown())
    return;
  Hide();
  if (services::AppStore* store = Store()) {
    // Asked again at the tap, because the store may have been answered since the last Update; a
    // reply is sent only to a question still open.
    if (store->AwaitingSheet())
      store->AnswerSheet(confirmed);
  }
}

void PurchaseSheetPanel::Hide() {
  // Keeps ShownProduct empty while the sheet is hidden.
  m_productId.clear();
  GetGameObject().SetActive(false);
}

// Runs only while shown: the store may have been answered without the sheet.
void PurchaseSheetPanel::Update() {
  services::AppStore* store = Store();
  // A missing store counts as one that is not waiting.
  if (store == nullptr || !store->AwaitingSheet())
    Hide();
}

void PurchaseSheetPanel::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<PurchaseSheetPanel>("PurchaseSheetPanel")
      .Reference("_productName", &PurchaseSheetPanel::_productName)
      .Reference("_priceText", &PurchaseSheetPanel::_priceText)
      .Reference("_productIcon", &PurchaseSheetPanel::_productIcon)
      .Reference("_buyButton", &PurchaseSheetPanel::_buyButton)
      .Reference("_cancelButton", &PurchaseSheetPanel::_cancelButton);
}

}  // namespace game
