/*
 * Runs a yes/no dialog around a single store pack. OnOpen unpacks the open data, fills the texts,
 * has SetupProduct bind the pack to the IAPProduct button and then lets ListenToBuyButton join
 * that same button. A tap on it thus has two listeners: IAPProduct starts the purchase, and this
 * page raises the caller's confirm action. The store's answer closes the page through the
 * callbacks handed to IAPProduct. OnClose unbinds the product and drops the caller's actions, so
 * they do not reach the next opening.
 */
#include "src/slot/shop/IAPOptionsPopup.h"

#include <exception>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/PageText.h"
#include "src/slot/shop/IAPOptionPopupData.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/slot/shop/ShopPacks.h"

namespace game {

namespace {

// any_cast matches the exact stored type and knows no inheritance, so every accepted form is tried
// in turn. A pointer to the base class needs the dynamic_cast, which gives null when it holds
// plain option data. The result points into what `data` holds, so it must not be kept longer than
// `data`.
const IAPOptionPopupData* OptionDataOf(const std::any& data) {
  if (const auto* value = std::any_cast<IAPOptionPopupData>(&data))
    return value;
  if (const auto* shared = std::any_cast<std::shared_ptr<IAPOptionPopupData>>(&data))
    return shared->get();
  if (const auto* shared = std::any_cast<std::shared_ptr<const IAPOptionPopupData>>(&data))
    return shared->get();
  if (const auto* shared = std::any_cast<std::shared_ptr<OptionPopupData>>(&data))
    return dynamic_cast<const IAPOptionPopupData*>(shared->get());
  return nullptr;
}

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick, false);
}

}  // namespace

IAPOptionsPopup::IAPOptionsPopup()
    : UIPageAnimator(UIPageType::IAPOptionsPopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void IAPOptionsPopup::OnInit() {
  if (ui::Button* no = _noButton.Get())
    no->onClick.Add(this, [this] { OnNoButtonPressed(); });
  UIPageAnimator::OnInit();
}

void IAPOptionsPopup::OnOpen(const std::any& data) {
  const IAPOptionPopupData* options = OptionDataOf(data);
  // Data of another type, or an empty pointer, closes the page before any text, product or action
  // is touched.
  if (options == nullptr) {
    CloseUI();
    return;
  }
  // The actions are appended further down, so both lists must start empty: opening the same object
  // again would otherwise run an earlier caller's action too. Resetting m_buyRaised lets the new
  // opening give its own answer.
  _buyButtonEvent.clear();
  _noButtonEvent.clear();
  m_buyRaised = false;
  PageText::SetKey(_titleText.Get(), options->TitleKey);
  PageText::SetKey(_explanationText.Get(), options->ExplanationKey);
  PageText::SetKey(_noBtnDescription.Get(), options->NoDescriptionKey);
  SetupProduct(options->ProductIndex);
  ListenToBuyButton();
  // Raise calls its actions without testing them, and calling an empty std::function throws, so
  // only set ones are stored.
  if (options->ComfirmAction)
    _buyButtonEvent.push_back(options->ComfirmAction);
  if (options->CancelAction)
    _noButtonEvent.push_back(options->CancelAction);
  _enableBackgroundClick = options->EnableBackgroundClick;
  UIPageAnimator::OnOpen(data);
}

// Turns the flat index into a kind and a position among that kind's valid rows. With six packs per
// kind, index 4 is spin position 4 and index 7 is coin position 7 - 6 = 1.
void IAPOptionsPopup::SetupProduct(int32_t productIndex) {
  IAPProduct* product = m_product.Get();
  if (product == nullptr)
    return;
  const bool spin = productIndex < ShopPacks::PACKS_PER_KIND;
  const ShopPacks::Kind kind = spin ? ShopPacks::Kind::Spin : ShopPacks::Kind::Coin;
  const std::vector<ShopPacks::Row> rows = ShopPacks::ValidRows(kind);
  const int32_t position = spin ? productIndex : productIndex - ShopPacks::PACKS_PER_KIND;
  // The valid rows may be fewer than the index allows for, so the position is checked against the
  // list itself. A negative index counts as spin and fails here as well.
  const ShopPacks::Product pack =
      position >= 0 && position < static_cast<int32_t>(rows.size())
          ? ShopPacks::ProductAt(rows[static_cast<size_t>(position)]->ProductId())
          : nullptr;
  if (!pack) {
    engine::Log::Warning("IAPOptionsPopup: no pack at index " + std::to_string(productIndex));
    // Clearing the product id matters as much as dimming the button: both IAPProduct::OnClick and
    // OnBuyButtonPressed turn a tap away when the id is empty.
    product->ResetProduct();
    product->SetBtnActive(false);
    return;
  }
  const std::string amount = ShopPacks::Amount(kind, *rows[static_cast<size_t>(position)]);
  // The callbacks are copied into the purchase request and can run long after this call, so they
  // hold a Ref and test it instead of using a bare `this`.
  engine::Ref<IAPOptionsPopup> self(this);
  const auto close = [self] {
    if (IAPOptionsPopup* page = self.Get())
      page->CloseUI();
  };
  // Success and failure share one callback, so the dialog goes away whichever way the store
  // answers.
  product->SetupIAPProduct(pack->IAPProductKey(), pack->ProductIcon(), amount, close, close,
                           nullptr, ShopPacks::SuccessText(kind, amount), true);
  product->SetBtnActive(true);
}

// The buy event listens on the pack's own button, so the caller hears of the tap and the
// purchase starts on the same click. It is joined anew at every opening: a tap before the
// store was up strips the button of its listeners.
void IAPOptionsPopup::ListenToBuyButton() {
  IAPProduct* product = m_product.Get();
  ui::Button* buy = product ? product->m_IAPBtn.Get() : nullptr;
  if (buy == nullptr)
    return;
  // The previous id is removed first, so repeated openings do not stack listeners on the button.
  buy->onClick.Remove(m_buyListener);
  m_buyListener = buy->onClick.Add(this, [this] { OnBuyButtonPressed(); });
}

// One answer per opening: a second tap while the store asks is not a new one. The buy button
// plays the click itself, so the same tap does not sound twice.
void IAPOptionsPopup::OnBuyButtonPressed() {
  const IAPProduct* product = m_product.Get();
  if (m_buyRaised || product == nullptr || product->ProductId().empty())
    return;
  // Set before the actions run, so that an action leading back here cannot raise the event again.
  m_buyRaised = true;
  Raise(_buyButtonEvent);
}

void IAPOptionsPopup::OnNoButtonPressed() {
  // The actions are raised before CloseUI because OnClose empties this list.
  Raise(_noButtonEvent);
  PlayClick();
  CloseUI();
}

void IAPOptionsPopup::OnClose() {
  // A purchase already started is not cut off by this: its request carries its own copies of the
  // id and the callbacks.
  if (IAPProduct* product = m_product.Get())
    product->ResetProduct();
  _buyButtonEvent.clear();
  _noButtonEvent.clear();
}

void IAPOptionsPopup::Raise(const std::vector<std::function<void()>>& event) {
  // An action may close or reopen the page, which changes the member list during the loop; walking
  // a copy keeps the iteration valid. An action that throws a std::exception is logged and the
  // next one still runs.
  const std::vector<std::function<void()>> snapshot = event;
  for (const auto& action : snapshot) {
    try {
      action();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("IAPOptionsPopup: an action threw: ") + error.what());
    }
  }
}

void IAPOptionsPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto page = registry.Declare<IAPOptionsPopup>("IAPOptionsPopup");
  PageDeclaration::Settings(page);
  // These strings are the names by which a template wires the members, so a name changed here must
  // change in the templates too.
  page.Reference("_titleText", &IAPOptionsPopup::_titleText)
      .Reference("_explanationText", &IAPOptionsPopup::_explanationText)
      .Reference("_noBtnDescription", &IAPOptionsPopup::_noBtnDescription)
      .Reference("m_product", &IAPOptionsPopup::m_product)
      .Reference("_noButton", &IAPOptionsPopup::_noButton);
}

}  // namespace game
