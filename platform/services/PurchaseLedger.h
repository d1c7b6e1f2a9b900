#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AppStore.h"

namespace services {

// The store purchases of this device not yet confirmed, kept in the data directory (0600,
// replaced whole on each change) so that a run stopped between the store's completion and the
// game server's acknowledgement delivers them again at the next start. It also keeps this
// device's store account. Main thread only.
class PurchaseLedger {
 public:
  struct Entry {
    StorePurchase purchase;
    bool paid = false;  // false: the payment is still outstanding (no receipt yet)
  };

  explicit PurchaseLedger(std::filesystem::path file);

  const std::string& DeviceAccount() const { return m_deviceAccount; }
  const std::vector<Entry>& Entries() const { return m_entries; }
  const Entry* Find(const std::string& orderId) const;
  bool HasProduct(const std::string& productId) const;

  // Adds or replaces the entry of its order; false when the file could not be written.
  bool Put(Entry entry);
  bool Remove(const std::string& orderId);

 private:
  bool Save() const;

  std::filesystem::path m_file;
  std::string m_deviceAccount;
  std::vector<Entry> m_entries;
};

}  // namespace services
