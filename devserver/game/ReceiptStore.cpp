/*
 * Keeps one row per credited store order. Credited looks an order up by its id and Record adds it,
 * so a caller has to ask before it gives the goods and record when it does.
 */
#include "devserver/game/ReceiptStore.h"

namespace devserver::game {

bool ReceiptStore::Credited(const std::string& orderId) {
  auto stmt = m_db.Prepare("SELECT 1 FROM receipts WHERE order_id = ?");
  stmt.Bind(1, orderId);
  return stmt.Step();
}

void ReceiptStore::Record(const std::string& orderId, const std::string& uid,
                          const std::string& productId, int64_t nowMs) {
  auto stmt = m_db.Prepare(
      "INSERT INTO receipts (order_id, uid, product_id, credited_at) VALUES (?, ?, ?, ?)");
  stmt.Bind(1, orderId).Bind(2, uid).Bind(3, productId).Bind(4, nowMs).Run();
}

int64_t ReceiptStore::CountFor(const std::string& uid, const std::string& productId) {
  auto stmt = m_db.Prepare("SELECT COUNT(*) FROM receipts WHERE uid = ? AND product_id = ?");
  stmt.Bind(1, uid).Bind(2, productId);
  // COUNT(*) yields a row even when nothing matches, so a product never bought gives 0.
  return stmt.Step() ? stmt.Int(0) : 0;
}

}  // namespace devserver::game
