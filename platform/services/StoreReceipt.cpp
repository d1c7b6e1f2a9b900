/*
 * Digs the purchase token out of a receipt in which JSON text is nested inside JSON text, so the
 * content is parsed three times. A failure at one level ends the search with nullopt instead of an
 * exception.
 */
#include "platform/services/StoreReceipt.h"

#include <nlohmann/json.hpp>

namespace services {

namespace {

// A member holding JSON text, parsed; nothing when it is missing, not text or not JSON.
std::optional<nlohmann::json> NestedJson(const nlohmann::json& outer, const char* name) {
  if (!outer.is_object())
    return std::nullopt;
  auto member = outer.find(name);
  if (member == outer.end() || !member->is_string())
    return std::nullopt;
  // The last argument turns exceptions off; bad text gives a discarded value, which is tested
  // next.
  nlohmann::json inner = nlohmann::json::parse(member->get<std::string>(), nullptr, false);
  if (inner.is_discarded())
    return std::nullopt;
  return inner;
}

}  // namespace

std::optional<std::string> StoreReceipt::PurchaseToken(std::string_view receipt) {
  const nlohmann::json outer = nlohmann::json::parse(receipt, nullptr, false);
  if (outer.is_discarded())
    return std::nullopt;
  auto payload = NestedJson(outer, "Payload");
  auto purchase = payload ? NestedJson(*payload, "json") : std::nullopt;
  if (!purchase || !purchase->is_object())
    return std::nullopt;
  // A token that is missing, not a string or empty gives the same result, so callers never receive
  // an empty token.
  auto token = purchase->find("purchaseToken");
  if (token == purchase->end() || !token->is_string() || token->get<std::string>().empty())
    return std::nullopt;
  return token->get<std::string>();
}

}  // namespace services
