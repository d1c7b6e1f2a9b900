/*
 * Takes a purchase from the buy button through the store and the game server to the store's
 * consume. Store answers that match the active purchase go on with its page; other completed ones
 * queue in DeliverLater until the player can be identified to the server. Both routes meet in
 * Acknowledge and OnAcknowledged, where the order id decides whether a page is still waiting. The
 * single active slot has two stages: an empty order id means waiting for the store, a set one
 * means waiting for the server. Consuming follows the server's answer, never the other way round.
 */
#include "src/slot/shop/IAPManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/assets/Sha256.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/services/HostedServices.h"
#include "platform/services/StoreReceipt.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/IAP_product.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/StarterOffer.h"
#include "src/slot/shop/PurchaseSheetPanel.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

// HTTP 409 Conflict, read here as the server's answer for an order it has credited before.
constexpr long kCreditedAlready = 409;
constexpr int64_t kDayMs = 86400000;

const std::string kFailedKey = "^text_iap_purchase_failed";

// Null when no tables are active, when the product table is missing or when no row has this key,
// so callers test the result once.
std::shared_ptr<const IAP_product> ProductRow(const std::string& iapId) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* products = tables ? tables->GetDataTable<IAP_product>() : nullptr;
  if (products == nullptr)
    return nullptr;
  return products->GetDataRow([&](const IAP_product& row) { return row.IAPProductKey() == iapId; });
}

bool IsStarterOffer(const std::string& iapId) {
  auto row = ProductRow(iapId);
  return row && row->Id() == StarterOffer::STARTER_PRODUCT_ID;
}

// Rounds down where C++ division rounds towards zero; the divisor must be positive. For -90000000
// over one day in milliseconds the quotient is -1 with a remainder, so the result is -2.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

engine::Ref<IAPManager> IAPManager::s_instance;

void IAPManager::Awake() {
  if (s_instance && !s_instance.SameAs(this)) {
    // The later manager removes its whole game object and leaves the instance and the store's
    // listener as they are.
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
  // With a store that is already initialised nothing is registered here; Start then sets the
  // listener.
  if (!CheckIAPInitialize())
    InitializeIAP();
}

// A manager made after the store was initialised (the play scene entered again) hears the
// store from now on and takes over what earlier runs left unconfirmed.
void IAPManager::Start() {
  // A duplicate that is on its way out must not take over the listener from the real instance.
  if (!s_instance.SameAs(this))
    return;
  services::AppStore* store = Store();
  if (store == nullptr || !store->IsInitialized())
    return;
  // The store is initialised at this point, so this call only replaces the listener and returns
  // before Initialize.
  InitializeIAP();
  for (const services::StorePurchase& purchase : store->PendingPurchases())
    DeliverLater(purchase);
}

void IAPManager::OnDestroy() {
  // Without the test, a duplicate being destroyed would clear the reference to the manager that
  // stays.
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

services::AppStore* IAPManager::Store() const {
  return services::HostedServices::Current().store.get();
}

NetworkModule* IAPManager::Network() const {
  return m_network ? m_network : GameCore::Network();
}

GameDataModule* IAPManager::GameData() const {
  return m_gameData ? m_gameData : GameCore::GameData();
}

void IAPManager::CrashLog(const std::string& line) {
  if (auto* agent = services::HostedServices::Current().crashAgent.get())
    agent->Log(line);
  engine::Log::Info("[IAPManager] " + line);
}

void IAPManager::InitializeIAP() {
  services::AppStore* store = Store();
  if (store == nullptr)
    return;
  // The store lives on when the play scene and this manager go, so the handlers are bound to the
  // manager and not handed over as bare lambdas.
  const engine::Owner self(this);
  services::PurchaseListener listener;
  listener.onPurchased =
      self.Bind([this](const services::StorePurchase& purchase) { OnStorePurchased(purchase); });
  listener.onFailed =
      self.Bind([this](const services::PurchaseFailure& failure) { OnStoreFailed(failure); });
  listener.onDeferred =
      self.Bind([this](const std::string& productId) { OnStoreDeferred(productId); });
  // Set before Initialize, so purchases the store reports while starting up already find their
  // handler.
  store->SetListener(std::move(listener));
  if (store->IsInitialized())
    return;
  store->Initialize({this, [](const services::Outcome<std::vector<services::StoreProduct>>& done) {
                       if (done.IsSucceeded())
                         CrashLog("iap_initialized: " + std::to_string(done.Value().size()) +
                                  " products");
                       else
                         CrashLog("iap_initialize_fail: " + done.Error().message);
                     }});
  // Marks the request alone; the callback above writes how it ended.
  CrashLog("iap_reinitialize");
}

bool IAPManager::CheckIAPInitialize() {
  services::AppStore* store = Store();
  if (store != nullptr && store->IsInitialized())
    return true;
  CrashLog("iap_initialize_fail");
  if (store == nullptr) {
    CrashLog("no store listener");
    return false;
  }
  CrashLog("no store controller");
  CrashLog("no extension provider");
  return false;
}

// The prefix is fixed, so one uid gives the same hash on each call and in each run. Without an
// initialised store or a uid nothing is registered.
void IAPManager::SetObfuscatedAccountId() {
  if (!CheckIAPInitialize())
    return;
  const auto& uid = PlayerDataController::FirebaseUID();
  if (!uid || uid->empty())
    return;
  // The store's field is meant for an id it cannot trace back to the player.
  Store()->SetObfuscatedAccountId(assets::Sha256::Hex("quillmere-account:" + *uid));
}

std::optional<services::StoreProduct> IAPManager::StoreProduct(const std::string& iapId) const {
  services::AppStore* store = Store();
  if (store == nullptr)
    return std::nullopt;
  return store->Product(iapId);
}

bool IAPManager::Purchase(IAPPurchaseRequest request) {
  services::AppStore* store = Store();
  // There is one active slot, and a second request would overwrite the first one's callbacks. The
  // refusal comes before the overlay opens, so nothing needs closing.
  if (m_active || store == nullptr || !store->IsInitialized())
    return false;
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  // Copied first because the request is moved into the active slot on the next line, and the id is
  // needed after that.
  const std::string iapId = request.iapId;
  // Filled before the store is called, since its answers are matched against this slot; an answer
  // that found it empty would be handled as one without a page.
  m_active = ActivePurchase{std::move(request), {}};
  store->Purchase(iapId);
  // The store may have answered at once (a refusal is posted); a sheet waits for the player.
  if (auto sheet = store->AwaitingSheet(); sheet && m_active) {
    if (PurchaseSheetPanel* panel = _purchaseSheet.Get()) {
      // A product without a table row still gets its sheet, with an empty icon name.
      auto row = ProductRow(iapId);
      panel->Show(sheet->product, row ? row->ProductIcon() : std::string());
    }
  }
  return true;
}

// ---- the store's answers ------------------------------------------------------------------

void IAPManager::OnStorePurchased(const services::StorePurchase& purchase) {
  // The order id must still be empty: once the active purchase has one, another completion of the
  // same product is a separate order and goes to the queue.
  if (m_active && m_active->orderId.empty() && m_active->request.iapId == purchase.productId)
    CompleteActive(purchase);
  else
    DeliverLater(purchase);
}

void IAPManager::CompleteActive(const services::StorePurchase& purchase) {
  // Moves the purchase to its second stage. From here store failures and deferrals no longer match
  // it, and the server's answer finds it by this id.
  m_active->orderId = purchase.orderId;
  UIController* controller = UIController::Instance();
  if (controller != nullptr) {
    controller->EnableSwipeGesture(false);
    // The overlay from the tap is replaced by a new one that covers the wait for the server.
    controller->CloseLoadingPanelNow();
    controller->SetupLoadingPanel("^text_loading", false, false);
  }
  if (!Acknowledge(purchase)) {
    // No token to send: the purchase stays with the store and is tried again at the next
    // start; the overlay must not stay.
    if (controller != nullptr)
      controller->CloseLoadingPanelNow();
    ShowFailure();
    m_active.reset();
    return;
  }
  const IAPPurchaseRequest& request = m_active->request;
  if (request.onPurchasedSuccess && request.owner.IsAlive())
    request.onPurchasedSuccess();
}

void IAPManager::OnStoreFailed(const services::PurchaseFailure& failure) {
  // A failure that belongs to no waiting page, or comes after the store's completion, is logged
  // without an alert and leaves the active purchase alone.
  if (!m_active || !m_active->orderId.empty() || m_active->request.iapId != failure.productId) {
    engine::Log::Warning("[IAPManager] a purchase of " + failure.productId +
                         " failed without a waiting button: " + failure.message);
    return;
  }
  engine::Log::Info("[IAPManager] purchase of " + failure.productId +
                    " failed: " + failure.message);
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
  // Bought earlier and never confirmed: the server has to credit it before the store may
  // consume it, so it is acknowledged like one from an earlier run.
  if (failure.reason == services::PurchaseFailureReason::DuplicateTransaction) {
    if (services::AppStore* store = Store()) {
      // Matched by product because the failure is compared by product id here; several unconfirmed
      // orders of one product are all queued.
      for (const services::StorePurchase& pending : store->PendingPurchases()) {
        if (pending.productId == failure.productId)
          DeliverLater(pending);
      }
    }
  }
  // The request is taken out and the slot emptied before the callback runs, so onPurchasedFail can
  // start a new purchase without being refused.
  const IAPPurchaseRequest request = std::move(m_active->request);
  m_active.reset();
  ShowFailure();
  if (request.onPurchasedFail && request.owner.IsAlive())
    request.onPurchasedFail();
}

// Paid later: the store delivers it as purchased then (at the next start at the latest).
void IAPManager::OnStoreDeferred(const std::string& productId) {
  if (!m_active || !m_active->orderId.empty() || m_active->request.iapId != productId)
    return;
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
  // None of the request's callbacks run for a deferred payment. The slot is free again, and the
  // later completion arrives through DeliverLater unless the same product is being bought at that
  // moment.
  m_active.reset();
  AlertPopup::Open("^text_warning!", "^text_iap_purchase_pending", "^text_yeah!", nullptr);
}

// ---- acknowledgement ----------------------------------------------------------------------

void IAPManager::DeliverLater(const services::StorePurchase& purchase) {
  // The server's answer for this order is still due, and sending it again would ask for the same
  // credit twice.
  if (m_sending.contains(purchase.orderId))
    return;
  // The store may hand over one order more than once, for example from Start and from the
  // listener, so the queue is kept unique by order id.
  const bool queued =
      std::any_of(m_waiting.begin(), m_waiting.end(),
                  [&](const services::StorePurchase& p) { return p.orderId == purchase.orderId; });
  if (!queued)
    m_waiting.push_back(purchase);
  // One waiting task serves the whole queue; purchases that arrive meanwhile just join the list.
  if (!m_waitRunning) {
    m_waitRunning = true;
    AcknowledgeWhenReady(engine::Ref<IAPManager>(this)).Forget(*this);
  }
}

// In the play scene only: the server needs the player's record and token (which the
// tutorial's new player has not yet), and the balances it sends back must not be overwritten
// by the sign-in's older read of the player.
bool IAPManager::CanAcknowledge() const {
  const NetworkModule* network = Network();
  const auto& uid = PlayerDataController::FirebaseUID();
  const GameManager* game = GameManager::Instance();
  // Tests that bring their own modules stand for the play scene.
  const bool playing = m_network != nullptr || (game != nullptr && game->InGame);
  return playing && network != nullptr && !network->TokenID().empty() && uid && !uid->empty() &&
         !TutorialManager::IsInTutorial();
}

// Static and given a Ref, because the manager can be destroyed while the task is suspended; a
// member coroutine would resume on a dead object.
engine::Task<void> IAPManager::AcknowledgeWhenReady(engine::Ref<IAPManager> self) {
  // Bound to a local: g++ 12 mishandles a capturing lambda inside the co_await expression.
  std::function<bool()> ready = [self] { return !self || self->CanAcknowledge(); };
  // The wait also ends when the manager is gone, otherwise it would poll without end; the check
  // below tells the two cases apart.
  co_await engine::WaitUntil(ready);
  if (!self)
    co_return;
  // Cleared before sending, so a purchase queued from now on starts a new wait.
  self->m_waitRunning = false;
  // The queue is moved to a local, so purchases added while the loop runs go into a fresh list and
  // do not disturb the iteration.
  std::vector<services::StorePurchase> waiting = std::move(self->m_waiting);
  self->m_waiting.clear();
  for (const services::StorePurchase& purchase : waiting) {
    // An order can have been sent through CompleteActive while it sat in the queue.
    if (!self->m_sending.contains(purchase.orderId))
      self->Acknowledge(purchase);
  }
}

// True means the request went out, not that the server agreed; the outcome comes to
// OnAcknowledged. False leaves the order unconfirmed and out of m_sending.
bool IAPManager::Acknowledge(const services::StorePurchase& purchase) {
  NetworkModule* network = Network();
  const std::optional<std::string> token = services::StoreReceipt::PurchaseToken(purchase.receipt);
  if (!token || network == nullptr) {
    // The insert fails for an order that is already listed, so the error is logged once per order
    // while each attempt still answers false.
    if (!m_unsendable.insert(purchase.orderId).second)
      return false;
    engine::Log::Error("[IAPManager] the receipt of order " + purchase.orderId +
                       " holds no purchase token; it stays with the store");
    return false;
  }
  // Marked before the request leaves, so a repeated delivery is dropped until OnAcknowledged takes
  // the mark off.
  m_sending.insert(purchase.orderId);
  // The callback captures the purchase by value, as the caller's copy may be gone when the answer
  // comes: AcknowledgeWhenReady sends from a local list.
  network->RequestPurchaseConfirmWithStatus(
      purchase.productId, *token,
      {this, [this, purchase](std::optional<IAPConfirmSchema> schema, NetworkErrorMessage message,
                              long httpStatus) {
         OnAcknowledged(purchase, std::move(schema), message, httpStatus);
       }});
  return true;
}

void IAPManager::OnAcknowledged(const services::StorePurchase& purchase,
                                std::optional<IAPConfirmSchema> schema, NetworkErrorMessage message,
                                long httpStatus) {
  // Removed on every outcome, so an order whose acknowledgement failed can be sent again when it
  // is next delivered.
  m_sending.erase(purchase.orderId);
  if (message == NetworkErrorMessage::Success) {
    // Sent before the grant is applied, so the logged coins and energy are those the player had
    // before this purchase's goods.
    SendPurchasedEvent();
    Consume(purchase.orderId);
    if (schema)
      ApplyGrant(purchase.productId, *schema);
    // Counted only for a fresh credit; the path for orders credited earlier leaves the number
    // alone.
    if (IsStarterOffer(purchase.productId))
      PlayerDataController::SetStartKitPurchaseCount(PlayerDataController::StartKitPurchaseCount() +
                                                     1);
    // Does nothing for a queued order, as no page waits for it; the grant above was applied all
    // the same.
    FinishActive(purchase.orderId, true);
    return;
  }
  if (httpStatus == kCreditedAlready) {
    // Credited by an earlier acknowledgement whose answer never arrived: only the store's
    // consume is left.
    engine::Log::Info("[IAPManager] order " + purchase.orderId + " was credited already");
    Consume(purchase.orderId);
    // This answer is not used for its balances, so they are fetched separately. FinishActive then
    // gets false: the overlay closes without a success alert or onRequestSuccess.
    ReadBackBalances();
    FinishActive(purchase.orderId, false);
    return;
  }
  engine::Log::Warning("[IAPManager] the acknowledgement of order " + purchase.orderId +
                       " failed (" + std::string(NetworkErrorMessageName(message)) + ", status " +
                       std::to_string(httpStatus) + "); it stays with the store");
  // A failure of a queued order stays silent towards the player; the alert is for the page that is
  // waiting.
  if (!m_active || m_active->orderId != purchase.orderId)
    return;
  m_active.reset();
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
  ShowFailure();
}

// The lost answer carried the credited balances: the player's record has them.
void IAPManager::ReadBackBalances() {
  NetworkModule* network = Network();
  if (network == nullptr)
    return;
  network->RequestPlayerData(
      {this, [](std::optional<PlayerSchema> record, NetworkErrorMessage message) {
         if (message == NetworkErrorMessage::Success && record)
           PlayerDataController::SetIAPRetrieveData(*record);
       }});
}

void IAPManager::ApplyGrant(const std::string& productId, const IAPConfirmSchema& schema) {
  // The player record goes in first, then new items, then changed amounts, so a change can refer
  // to an item that came with the same answer.
  if (schema.player)
    PlayerDataController::SetIAPRetrieveData(*schema.player);
  GameDataModule* gameData = GameData();
  // Each level is optional: an answer with a player record and no item list is complete at this
  // point.
  if (gameData == nullptr || !schema.purchase || !schema.purchase->items)
    return;
  for (const ItemSchema& item : schema.purchase->items->items)
    gameData->SaveNewItem(item);
  for (const ChangeItemSchema& change : schema.purchase->items->changeItems)
    gameData->UpdateItemAmount(change.id, change.amount);
  engine::Log::Info("[IAPManager] " + productId + " credited");
}

void IAPManager::Consume(const std::string& orderId) {
  services::AppStore* store = Store();
  if (store == nullptr)
    return;
  // The callback keeps its own copy of the order id and no pointer to the manager, so it can run
  // after the manager is gone.
  store->ConfirmPendingPurchase(
      orderId, [orderId](const services::Outcome<services::Nothing>& done) {
        if (!done.IsSucceeded())
          engine::Log::Warning("[IAPManager] the store did not consume order " + orderId +
                               "; it is delivered again at the next start");
      });
}

// The page side of an acknowledged purchase: the overlay closes, then the success alert or
// the owner's action, both only while the button lives.
void IAPManager::FinishActive(const std::string& orderId, bool credited) {
  // Compared by order id, so a queued order's answer cannot close the overlay of a purchase that
  // is running now.
  if (!m_active || m_active->orderId != orderId)
    return;
  // Emptied before the alert and the callbacks, so the page may start its next purchase from them.
  const IAPPurchaseRequest request = std::move(m_active->request);
  m_active.reset();
  UIController* controller = UIController::Instance();
  if (controller != nullptr)
    controller->CloseLoadingPanelNow();
  if (!credited)
    return;
  // Holds its own copy of the request, since the alert's button may be pressed long after this
  // method has returned. The build hint is set up even if the owner is gone by then; only
  // onRequestSuccess depends on it.
  const auto afterAlert = [request] {
    if (UIController* ui = UIController::Instance())
      ui->SetupBuildHint();
    if (request.onRequestSuccess && request.owner.IsAlive())
      request.onRequestSuccess();
  };
  // When the owner has died the alert is left out and the follow-up runs at once, which then only
  // sets up the build hint.
  if (request.hasShowPopup && request.owner.IsAlive()) {
    AlertPopup::OpenWithInfoAndItems({}, request.icons, request.amounts, "^text_congrats",
                                     request.purchaseResultContent, "^text_yeah!", afterAlert);
  } else {
    afterAlert();
  }
}

void IAPManager::SendPurchasedEvent() {
  // Stays 0 with no price list or an empty one; the largest int64 is used only as the start of a
  // real search. Prices of 300 and 120 report 120.
  int64_t minimumPrice = 0;
  if (auto prices = PlayerDataController::HousePriceList(); prices && !prices->empty()) {
    minimumPrice = std::numeric_limits<int64_t>::max();
    for (const auto& [land, price] : *prices)
      minimumPrice = std::min(minimumPrice, price);
  }
  const GameTime* time = GameCore::Time();
  const int64_t now = time ? time->Now() : 0;
  // Counts whole days: an account made 129600000 ms ago, a day and a half, gives 1. A creation
  // time one hour ahead of the clock gives -1, where plain division would give 0 and look like the
  // first day.
  const int64_t createdDays = FloorDiv(now - PlayerDataController::AccountCreateTime(), kDayMs);
  FirebaseManager::LogEventWithID(
      "iap_purchased",
      {"CityLevel", "MinimumHousePrice", "RemainEnergy", "RemainCoin", "CreatedDays"},
      std::vector<std::string>{
          std::to_string(PlayerDataController::NowLevel()), std::to_string(minimumPrice),
          std::to_string(PlayerDataController::EnergyCount()),
          std::to_string(PlayerDataController::CoinCount()), std::to_string(createdDays)});
}

void IAPManager::ShowFailure() {
  AlertPopup::Open("^text_warning!", kFailedKey, "^text_yeah!", nullptr);
}

}  // namespace game
