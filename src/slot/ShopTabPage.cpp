/*
 * Fills the shop tab when it opens and unbinds it when it closes. Resume sets up the starter offer
 * at once, grows the two pack rows to the number of valid packs, and leaves the binding of those
 * rows to a task one frame later. Pause and Resume both raise m_generation, and a delayed task
 * goes on only if the page is current and the number is still the one it was given. A starter
 * purchase comes back through RefreshStarterOffer, which sets the offer up again a frame later,
 * while Update drives its countdown.
 */
#include "src/slot/ShopTabPage.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Product_in_shop.h"
#include "src/network/GameDataModule.h"
#include "src/network/StarterOffer.h"
#include "src/slot/shop/IAPManager.h"
#include "src/slot/shop/IAPProduct.h"

namespace game {

void ShopTabPage::Init() {
  // The template buttons are the first entries of their rows, so GrowRow counts them: with 4 valid
  // packs and one template, 3 copies are added. Clearing first keeps a repeated Init from listing
  // a template twice.
  m_spinProducts.clear();
  m_coinProducts.clear();
  if (m_templateSpinIAPButton)
    m_spinProducts.push_back(m_templateSpinIAPButton);
  if (m_templateCoinIAPButton)
    m_coinProducts.push_back(m_templateCoinIAPButton);
  if (IAPManager* manager = IAPManager::Instance())
    manager->SetObfuscatedAccountId();
}

bool ShopTabPage::IsAvailable() {
  return GameUtility::FetchSystemParamInBool(Enums::SystemParam::IAPEnable);
}

void ShopTabPage::Resume() {
  m_isCurrent = true;
  // Suppose a resume takes number 1, a pause 2 and the next resume 3 within one frame. The first
  // task wakes to find m_isCurrent true again, and it is the mismatch of 1 and 3 that stops it
  // from binding the rows a second time.
  const uint64_t generation = ++m_generation;
  SetupStarterOffer();
  // The rows grow now and are bound a frame later, once the new buttons have woken.
  GrowRow(m_spinProducts, m_templateSpinIAPButton.Get(),
          ShopPacks::ValidRows(ShopPacks::Kind::Spin).size());
  GrowRow(m_coinProducts, m_templateCoinIAPButton.Get(),
          ShopPacks::ValidRows(ShopPacks::Kind::Coin).size());
  SetupPacksNextFrame(engine::Ref<ShopTabPage>(this), generation).Forget(*this);
}

void ShopTabPage::Pause() {
  m_isCurrent = false;
  ++m_generation;
  ResetAll();
  m_packageEndTime = 0;
}

void ShopTabPage::ResetAll() {
  if (IAPProduct* starter = m_beginnerProduct.Get())
    starter->ResetProduct();
  for (auto* row : {&m_spinProducts, &m_coinProducts}) {
    for (const auto& button : *row) {
      if (IAPProduct* product = button.Get())
        product->ResetProduct();
    }
  }
}

void ShopTabPage::Update() {
  m_currentTime = ShopPacks::DeviceNowSec();
  ShopPacks::TickCountdown(m_currentTime, m_packageEndTime, m_lastSecondTime,
                           m_beginnerProductTimer.Get());
}

void ShopTabPage::SetBeginnerShown(bool shown) {
  GameUtility::SetObjectActive(m_beginnerTitle.Get(), shown);
  GameUtility::SetObjectActive(m_beginnerGroup.Get(), shown);
}

void ShopTabPage::SetupStarterOffer() {
  const GameDataModule* data = GameCore::GameData();
  const std::shared_ptr<const IAP_product> offer =
      data ? data->GetStarterPackage() : StarterOffer::GetStarterPackage();
  const auto contents = offer ? ShopPacks::OfferContents(*offer) : std::nullopt;
  IAPProduct* button = m_beginnerProduct.Get();
  // Three things must be there: the offer, its contents and the button. If one is missing, the
  // button is unbound, the countdown stopped and the block hidden, so no earlier offer stays on
  // show.
  if (!offer || !contents || button == nullptr) {
    if (button != nullptr)
      button->ResetProduct();
    m_packageEndTime = 0;
    SetBeginnerShown(false);
    return;
  }
  // Update hands both times to TickCountdown, so they have to be in place before the call at the
  // end of this method.
  m_lastSecondTime = 0;
  m_packageEndTime = ShopPacks::EndTimeSec(*offer);
  // The store manager counts the purchase once the server has acknowledged it; the shop
  // then shows the offer anew (gone once its limit is reached).
  engine::Ref<ShopTabPage> self(this);
  button->SetupIAPProducts(
      offer->IAPProductKey(), contents->icons, contents->amounts, nullptr, nullptr,
      [self] {
        if (ShopTabPage* page = self.Get())
          page->RefreshStarterOffer();
      },
      contents->successText, true);
  ShopPacks::ShowPicture(m_beginnerProductImage.Get(), offer->ProductIcon());
  SetBeginnerShown(true);
  Update();  // the countdown shows from the first frame
}

void ShopTabPage::GrowRow(std::vector<engine::Ref<IAPProduct>>& buttons,
                          const IAPProduct* firstButton, size_t count) {
  // Copies go under the parent of the first button. Without a first button the parent is null,
  // which is reported once a copy is needed.
  engine::GameObject* parent = firstButton ? firstButton->GetGameObject().GetParent() : nullptr;
  while (buttons.size() < count) {
    if (parent == nullptr || !m_productButtonPrefab.IsValid()) {
      engine::Log::Error("ShopTabPage: no template to add a pack button from");
      return;
    }
    engine::GameObject& copy = engine::Instantiate(m_productButtonPrefab, *parent);
    // A copy without the component still adds an entry, a null one, so the loop ends; BindRow and
    // ResetAll skip it.
    buttons.emplace_back(copy.GetComponent<IAPProduct>());
  }
}

void ShopTabPage::BindRow(std::vector<engine::Ref<IAPProduct>>& buttons, ShopPacks::Kind kind,
                          const std::vector<ShopPacks::Row>& rows) {
  for (size_t k = 0; k < buttons.size(); ++k) {
    IAPProduct* button = buttons[k].Get();
    if (button == nullptr)
      continue;
    // Buttons and rows are matched by position. With 5 buttons and 3 rows, the last two get no
    // product and are hidden, as is a button whose product is not found.
    const ShopPacks::Product product =
        k < rows.size() ? ShopPacks::ProductAt(rows[k]->ProductId()) : nullptr;
    if (!product) {
      button->ResetProduct();
      button->GetGameObject().SetActive(false);
      continue;
    }
    const std::string amount = ShopPacks::Amount(kind, *rows[k]);
    button->SetupIAPProduct(product->IAPProductKey(), product->ProductIcon(), amount, nullptr,
                            nullptr, nullptr, ShopPacks::SuccessText(kind, amount), true);
    button->GetGameObject().SetActive(true);
  }
}

// A pause in the frame between has already unbound the buttons: bind only while still current.
engine::Task<void> ShopTabPage::SetupPacksNextFrame(engine::Ref<ShopTabPage> self,
                                                    uint64_t generation) {
  co_await engine::NextFrame();
  ShopTabPage* page = self.Get();
  if (page == nullptr || !page->m_isCurrent || page->m_generation != generation)
    co_return;
  page->BindRow(page->m_spinProducts, ShopPacks::Kind::Spin,
                ShopPacks::ValidRows(ShopPacks::Kind::Spin));
  page->BindRow(page->m_coinProducts, ShopPacks::Kind::Coin,
                ShopPacks::ValidRows(ShopPacks::Kind::Coin));
}

engine::Task<void> ShopTabPage::SetupStarterNextFrame(engine::Ref<ShopTabPage> self,
                                                      uint64_t generation) {
  co_await engine::NextFrame();
  ShopTabPage* page = self.Get();
  if (page != nullptr && page->m_isCurrent && page->m_generation == generation)
    page->SetupStarterOffer();
}

void ShopTabPage::RefreshStarterOffer() {
  // The generation is passed on as it is, so a pack binding still waiting stays valid. The frame's
  // delay keeps the button from being set up again inside its own purchase callback.
  if (m_isCurrent)
    SetupStarterNextFrame(engine::Ref<ShopTabPage>(this), m_generation).Forget(*this);
}

void ShopTabPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ShopTabPage>("ShopTabPage")
      .Reference("m_beginnerTitle", &ShopTabPage::m_beginnerTitle)
      .Reference("m_beginnerGroup", &ShopTabPage::m_beginnerGroup)
      .Reference("m_beginnerProduct", &ShopTabPage::m_beginnerProduct)
      .Reference("m_beginnerProductImage", &ShopTabPage::m_beginnerProductImage)
      .Reference("m_beginnerProductTimer", &ShopTabPage::m_beginnerProductTimer)
      .Reference("m_templateSpinIAPButton", &ShopTabPage::m_templateSpinIAPButton)
      .Reference("m_templateCoinIAPButton", &ShopTabPage::m_templateCoinIAPButton)
      .TemplateField("m_productButtonPrefab", &ShopTabPage::m_productButtonPrefab);
}

}  // namespace game
