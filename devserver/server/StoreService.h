#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

class Database;

// A refusal of the store emulator: the HTTP status and the store's failure reason.
class StoreError : public std::runtime_error {
 public:
  StoreError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), m_status(status), m_code(std::move(code)) {}
  int Status() const { return m_status; }
  const std::string& Code() const { return m_code; }

 private:
  int m_status;
  std::string m_code;
};

// The app-store emulator: the catalogue of the tables' products with prices per currency,
// purchases that complete, fail or wait for payment, and signed receipts. Its signing key is
// the data directory's "store-key", which the game server reads to verify receipts; it is
// never handed to the client. A purchase stays unconsumed (and its product cannot be bought
// again by the same account) until the client consumes it.
class StoreService {
 public:
  StoreService(Database& db, std::string keyHex, const std::string& tablesDir);

  // {"products":[{"productId","type","price","priceMicros","currency"}]}; an unknown currency
  // falls back to USD.
  nlohmann::ordered_json Products(const std::string& currency) const;
  // Buys `productId` for `accountId`: {"orderId","state":"purchased","receipt"} or
  // {"orderId","state":"pending"}; throws StoreError for a failure.
  nlohmann::ordered_json Purchase(const std::string& productId, const std::string& accountId,
                                  int64_t nowMs);
  // The purchase record (state "purchased", "pending" or "consumed"), nullopt when unknown.
  std::optional<nlohmann::ordered_json> Find(const std::string& orderId);
  // Consumes a purchased order; throws StoreError when it is unknown or not purchased.
  void Consume(const std::string& orderId);

  // Test controls: the outcome of the next purchase ("complete", "pending" or "fail" with a
  // reason), a pending purchase's payment arriving, and a signed token for any payload.
  void ScriptNext(const std::string& outcome, const std::string& reason);
  nlohmann::ordered_json CompletePending(const std::string& orderId, int64_t nowMs);
  std::string SignToken(const nlohmann::ordered_json& payload) const;
  void Reset();

 private:
  struct Scripted {
    std::string outcome;
    std::string reason;
  };
  struct Product {
    std::string id;
    int tier = 0;
  };

  const Product* FindProduct(const std::string& productId) const;
  std::string Receipt(const std::string& productId, const std::string& orderId,
                      const std::string& accountId, int64_t purchaseTimeMs) const;

  Database& m_db;
  std::string m_key;
  std::vector<Product> m_products;
  std::mutex m_scriptMutex;
  std::deque<Scripted> m_script;
};

}  // namespace devserver
