/*
 * Emulates an app store with a price list read from a CSV table, purchases kept in SQLite and
 * receipts signed with an HMAC key. A purchase starts as "pending" or "purchased"; CompletePending
 * moves the first state to the second, and Consume ends it, after which the account can buy that
 * product again. ScriptNext queues outcomes that Purchase uses up in order. The queue has its own
 * mutex, which is released before the database lock is taken, so the two are never held together.
 */
#include "devserver/server/StoreService.h"

#include <array>
#include <cstdio>

#include "devserver/game/CsvTable.h"
#include "devserver/server/Crypto.h"
#include "devserver/server/Database.h"
#include "devserver/server/Statement.h"

namespace devserver {

namespace {

constexpr size_t kTiers = 6;

// Prices are in millionths of the currency unit, with tier N at index N - 1. A decimals value of 0
// prints whole units; any other value prints two digits.
struct Currency {
  const char* code;
  const char* symbol;
  int decimals;
  std::array<int64_t, kTiers> micros;
};

// Price tiers as the store sets them per country; the first is the fallback.
constexpr std::array<Currency, 3> kCurrencies{{
    {"USD", "$", 2, {990000, 2990000, 4990000, 9990000, 19990000, 49990000}},
    {"JPY", "\xC2\xA5", 0, {160000000, 480000000, 800000000, 1600000000, 3200000000, 8000000000}},
    {"EUR", "\xE2\x82\xAC", 2, {1090000, 3290000, 5490000, 10990000, 21990000, 54990000}},
}};

// The match is exact, so "eur" falls back to the first entry. Products reports the code of the
// entry it used, which shows the client the real currency.
const Currency& CurrencyOf(const std::string& code) {
  for (const Currency& currency : kCurrencies) {
    if (code == currency.code)
      return currency;
  }
  return kCurrencies[0];
}

std::string FormatPrice(const Currency& currency, int64_t micros) {
  char text[64];
  if (currency.decimals == 0) {
    std::snprintf(text, sizeof text, "%s%lld", currency.symbol,
                  static_cast<long long>(micros / 1000000));
  } else {
    // The remainder is cut to hundredths and padded: 1090000 micros give 1 and 90000 / 10000 = 9,
    // printed as "1.09". Without the padding it would read "1.9".
    std::snprintf(text, sizeof text, "%s%lld.%02lld", currency.symbol,
                  static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000 / 10000));
  }
  return text;
}

// Pack N of a kind costs tier N; the starter offer tier 2; event plays tier 1.
int TierOf(const std::string& key) {
  // A key ending in ".spin.3" gets tier 3. One ending in ".spin.9" is beyond the last tier and
  // falls through to the final line, which gives 1. Results stay within 1 to 6, and Products
  // relies on that when it indexes the prices.
  const size_t dot = key.rfind('.');
  const bool pack =
      key.find(".spin.") != std::string::npos || key.find(".coin.") != std::string::npos;
  if (pack && dot != std::string::npos) {
    auto n = game::CsvTable::ParseInt(key.substr(dot + 1));
    if (n && *n >= 1 && *n <= static_cast<int64_t>(kTiers))
      return static_cast<int>(*n);
  }
  return key.ends_with(".starter") ? 2 : 1;
}

// These are the reasons ScriptNext accepts for a scripted failure; Purchase passes the chosen one
// on as the code of its StoreError.
const char* const kReasons[] = {"USER_CANCELLED",        "PAYMENT_DECLINED",
                                "PRODUCT_UNAVAILABLE",   "PURCHASING_UNAVAILABLE",
                                "DUPLICATE_TRANSACTION", "UNKNOWN"};

bool IsReason(const std::string& reason) {
  for (const char* known : kReasons) {
    if (reason == known)
      return true;
  }
  return false;
}

// Expects a row of order id, product id, state and receipt, in that order. The receipt is shown
// only in the "purchased" state: a pending purchase has none yet, and a consumed one keeps its own
// in the table unseen.
nlohmann::ordered_json Record(const Statement& row) {
  nlohmann::ordered_json record = {
      {"orderId", row.Text(0)}, {"productId", row.Text(1)}, {"state", row.Text(2)}};
  if (row.Text(2) == "purchased")
    record["receipt"] = row.Text(3);
  return record;
}

}  // namespace

StoreService::StoreService(Database& db, std::string keyHex, const std::string& tablesDir)
    : m_db(db), m_key(Crypto::FromHex(keyHex).value_or("")) {
  // Unreadable hex and an empty key both end up here, so the service never starts with an empty
  // signing key.
  if (m_key.empty())
    throw std::runtime_error("the store key is not hex");
  // Product ids come from the second column, and rows without one are skipped. The table is read
  // only here, so a changed file needs a new service object.
  for (const auto& row : game::CsvTable::Read(tablesDir + "/iap_product.csv")) {
    if (row.size() > 1 && !row[1].empty())
      m_products.push_back(Product{row[1], TierOf(row[1])});
  }
  auto lock = m_db.Lock();
  m_db.Exec(
      "CREATE TABLE IF NOT EXISTS store_purchases (order_id TEXT PRIMARY KEY, "
      "product_id TEXT NOT NULL, account_id TEXT NOT NULL, state TEXT NOT NULL, "
      "receipt TEXT NOT NULL, created_at_ms INTEGER NOT NULL);");
}

nlohmann::ordered_json StoreService::Products(const std::string& currencyCode) const {
  const Currency& currency = CurrencyOf(currencyCode);
  auto products = nlohmann::ordered_json::array();
  for (const Product& product : m_products) {
    const int64_t micros = currency.micros[static_cast<size_t>(product.tier - 1)];
    products.push_back({{"productId", product.id},
                        {"type", "consumable"},
                        {"price", FormatPrice(currency, micros)},
                        {"priceMicros", micros},
                        {"currency", currency.code}});
  }
  return {{"products", products}};
}

// The pointer leads into m_products, which is filled in the constructor and not changed by the
// other methods here. Adding products later could move the elements and invalidate it.
const StoreService::Product* StoreService::FindProduct(const std::string& productId) const {
  for (const Product& product : m_products) {
    if (product.id == productId)
      return &product;
  }
  return nullptr;
}

std::string StoreService::SignToken(const nlohmann::ordered_json& payload) const {
  // The signature covers the encoded body, not the JSON, so a checker can verify the exact bytes
  // received without serialising again. Base64url text has no dot, so the dot separates the two
  // parts clearly.
  const std::string body = Crypto::Base64Url(payload.dump());
  return body + "." + Crypto::Hex(Crypto::HmacSha256(m_key, body));
}

// The receipt the client reads its token from: JSON whose "Payload" is JSON text whose "json"
// is JSON text holding "purchaseToken".
std::string StoreService::Receipt(const std::string& productId, const std::string& orderId,
                                  const std::string& accountId, int64_t purchaseTimeMs) const {
  // The token repeats the product, order and time that also stand beside it in plain form; both
  // come from the same arguments and must stay equal.
  const std::string token =
      SignToken({{"productId", productId}, {"orderId", orderId}, {"purchaseTime", purchaseTimeMs}});
  const nlohmann::ordered_json inner = {{"orderId", orderId},
                                        {"productId", productId},
                                        {"purchaseTime", purchaseTimeMs},
                                        {"obfuscatedAccountId", accountId},
                                        {"purchaseToken", token}};
  const nlohmann::ordered_json payload = {{"json", inner.dump()}};
  const nlohmann::ordered_json receipt = {
      {"Store", "DevStore"}, {"TransactionID", orderId}, {"Payload", payload.dump()}};
  return receipt.dump();
}

nlohmann::ordered_json StoreService::Purchase(const std::string& productId,
                                              const std::string& accountId, int64_t nowMs) {
  // The arguments are checked before the script queue is touched, so a bad account or unknown
  // product does not use up a scripted outcome.
  if (accountId.empty() || accountId.size() > 128)
    throw StoreError(400, "INVALID_ARGUMENT", "accountId must be a text of 1 to 128 characters");
  if (!FindProduct(productId))
    throw StoreError(404, "PRODUCT_UNAVAILABLE", "no such product in the catalogue");
  // With an empty queue a purchase completes at once.
  Scripted next{"complete", ""};
  {
    std::lock_guard lock(m_scriptMutex);
    if (!m_script.empty()) {
      // The entry is taken out for good, even if the purchase is then turned down as a duplicate.
      next = m_script.front();
      m_script.pop_front();
    }
  }
  // A scripted failure leaves before any database work, so no row records it.
  if (next.outcome == "fail")
    throw StoreError(402, next.reason, "the store refused the purchase");
  // The lock is held from the duplicate check to the insert. Otherwise two simultaneous requests
  // could both find nothing open and both buy the product.
  auto lock = m_db.Lock();
  // Pending purchases count as open too, so an account has at most one unconsumed purchase of a
  // product.
  auto open = m_db.Prepare(
      "SELECT 1 FROM store_purchases WHERE account_id = ? AND product_id = ? AND state != "
      "'consumed'");
  open.Bind(1, accountId).Bind(2, productId);
  if (open.Step())
    throw StoreError(409, "DUPLICATE_TRANSACTION", "this product is bought and not consumed yet");
  const std::string orderId = "DEV." + Crypto::RandomHex(16);
  const bool pending = next.outcome == "pending";
  // The column does not allow NULL, so a pending purchase stores empty text until CompletePending
  // writes the real receipt.
  const std::string receipt = pending ? "" : Receipt(productId, orderId, accountId, nowMs);
  // No columns are named, so the values must follow the order in the CREATE TABLE statement.
  m_db.Prepare("INSERT INTO store_purchases VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, orderId)
      .Bind(2, productId)
      .Bind(3, accountId)
      .Bind(4, std::string(pending ? "pending" : "purchased"))
      .Bind(5, receipt)
      .Bind(6, nowMs)
      .Run();
  // Find locks the database again while this method still holds it, so the lock must be one that a
  // thread can take twice. The row was just inserted, which is why the result is used without a
  // test.
  return *Find(orderId);
}

std::optional<nlohmann::ordered_json> StoreService::Find(const std::string& orderId) {
  auto lock = m_db.Lock();
  auto row = m_db.Prepare(
      "SELECT order_id, product_id, state, receipt FROM store_purchases WHERE order_id = ?");
  row.Bind(1, orderId);
  if (!row.Step())
    return std::nullopt;
  return Record(row);
}

void StoreService::Consume(const std::string& orderId) {
  // Holding the lock around both the lookup and the update keeps the state from changing between
  // them.
  auto lock = m_db.Lock();
  auto found = Find(orderId);
  if (!found)
    throw StoreError(404, "UNKNOWN_PURCHASE", "no such purchase");
  if ((*found)["state"] == "consumed")
    return;  // a repeated consume after a lost answer
  // The one other state left at this point is "pending".
  if ((*found)["state"] != "purchased")
    throw StoreError(409, "NOT_PURCHASED", "the purchase is not paid yet");
  m_db.Prepare("UPDATE store_purchases SET state = 'consumed' WHERE order_id = ?")
      .Bind(1, orderId)
      .Run();
}

void StoreService::ScriptNext(const std::string& outcome, const std::string& reason) {
  if (outcome != "complete" && outcome != "pending" && outcome != "fail")
    throw std::invalid_argument("outcome must be complete, pending or fail");
  // The reason is checked only for "fail"; Purchase does not read it for the other outcomes.
  if (outcome == "fail" && !IsReason(reason))
    throw std::invalid_argument("unknown failure reason");
  std::lock_guard lock(m_scriptMutex);
  m_script.push_back(Scripted{outcome, reason});
}

nlohmann::ordered_json StoreService::CompletePending(const std::string& orderId, int64_t nowMs) {
  auto lock = m_db.Lock();
  // Filtering on the state makes an unknown order and an already completed one fail alike, so a
  // second call cannot replace a receipt.
  auto row = m_db.Prepare(
      "SELECT product_id, account_id FROM store_purchases WHERE order_id = ? AND state = "
      "'pending'");
  row.Bind(1, orderId);
  if (!row.Step())
    throw std::invalid_argument("no pending purchase with this order id");
  // The receipt carries the time of completion, while created_at_ms keeps the time the purchase
  // began.
  const std::string receipt = Receipt(row.Text(0), orderId, row.Text(1), nowMs);
  m_db.Prepare("UPDATE store_purchases SET state = 'purchased', receipt = ? WHERE order_id = ?")
      .Bind(1, receipt)
      .Bind(2, orderId)
      .Run();
  return *Find(orderId);
}

void StoreService::Reset() {
  {
    // Scripted outcomes are dropped along with the purchases, so none leaks into the next run; the
    // catalogue stays loaded.
    std::lock_guard lock(m_scriptMutex);
    m_script.clear();
  }
  auto lock = m_db.Lock();
  m_db.Exec("DELETE FROM store_purchases;");
}

}  // namespace devserver
