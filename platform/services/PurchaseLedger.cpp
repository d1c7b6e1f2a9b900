/*
 * Keeps store purchases and a random device account together in one JSON file. The constructor
 * loads both, making an account when none was kept; Put and Remove change the list in memory and
 * then rewrite the whole file through Save. Entries are identified by order id, so one product can
 * appear under several orders.
 */
#include "platform/services/PurchaseLedger.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/services/PrivateFile.h"

namespace services {

namespace {

std::string RandomAccount() {
  std::random_device random;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id = "device-";
  for (int i = 0; i < 32; ++i)
    id.push_back(kDigits[random() % 16]);
  return id;
}

// A missing member and one that is not a string both read as empty.
std::string Text(const nlohmann::json& object, const char* name) {
  auto member = object.find(name);
  return member != object.end() && member->is_string() ? member->get<std::string>() : "";
}

}  // namespace

PurchaseLedger::PurchaseLedger(std::filesystem::path file) : m_file(std::move(file)) {
  if (auto text = PrivateFile::Read(m_file)) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so reaches the warning below.
    const nlohmann::json kept = nlohmann::json::parse(*text, nullptr, false);
    if (kept.is_object()) {
      m_deviceAccount = Text(kept, "account");
      for (const auto& item : kept.value("purchases", nlohmann::json::array())) {
        if (!item.is_object())
          continue;
        Entry entry{{Text(item, "productId"), Text(item, "orderId"), Text(item, "receipt")},
                    item.value("paid", false)};
        // An entry needs both ids, because lookups go by order and by product; the receipt may be
        // empty while payment is outstanding.
        if (!entry.purchase.orderId.empty() && !entry.purchase.productId.empty())
          m_entries.push_back(std::move(entry));
      }
    } else {
      engine::Log::Warning("store: the kept purchases are unreadable; starting without them");
    }
  }
  if (m_deviceAccount.empty()) {
    m_deviceAccount = RandomAccount();
    // Saved at once so that the next run reads the same account.
    Save();
  }
}

// The pointer goes into m_entries, so a later Put or Remove can leave it dangling.
const PurchaseLedger::Entry* PurchaseLedger::Find(const std::string& orderId) const {
  auto found = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.purchase.orderId == orderId; });
  return found == m_entries.end() ? nullptr : &*found;
}

// An entry whose payment is outstanding counts as well.
bool PurchaseLedger::HasProduct(const std::string& productId) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& e) { return e.purchase.productId == productId; });
}

// Putting order A1 unpaid and then paid leaves one entry, the paid one, in its old position. The
// list keeps the change even when the write fails.
bool PurchaseLedger::Put(Entry entry) {
  auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    return e.purchase.orderId == entry.purchase.orderId;
  });
  if (found == m_entries.end())
    m_entries.push_back(std::move(entry));
  else
    *found = std::move(entry);
  return Save();
}

bool PurchaseLedger::Remove(const std::string& orderId) {
  const auto before = m_entries.size();
  std::erase_if(m_entries, [&](const Entry& e) { return e.purchase.orderId == orderId; });
  // An unknown order is a success and causes no write.
  return m_entries.size() == before || Save();
}

bool PurchaseLedger::Save() const {
  nlohmann::json purchases = nlohmann::json::array();
  for (const Entry& e : m_entries) {
    purchases.push_back({{"productId", e.purchase.productId},
                         {"orderId", e.purchase.orderId},
                         {"receipt", e.purchase.receipt},
                         {"paid", e.paid}});
  }
  const nlohmann::json kept = {{"account", m_deviceAccount}, {"purchases", purchases}};
  if (PrivateFile::Write(m_file, kept.dump()))
    return true;
  engine::Log::Error("store: cannot keep the purchases in " + m_file.string());
  return false;
}

}  // namespace services
