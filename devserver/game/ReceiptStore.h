#pragma once
#include <cstdint>
#include <string>

#include "devserver/game/SqliteDb.h"

namespace devserver::game {

// Store orders already credited: each is credited once.
class ReceiptStore {
 public:
  explicit ReceiptStore(SqliteDb& db) : m_db(db) {}
  bool Credited(const std::string& orderId);
  void Record(const std::string& orderId, const std::string& uid, const std::string& productId,
              int64_t nowMs);
  int64_t CountFor(const std::string& uid, const std::string& productId);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
