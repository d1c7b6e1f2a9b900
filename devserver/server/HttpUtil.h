#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace devserver {

// Small helpers shared by the route classes.
class HttpUtil {
 public:
  // "%41" -> "A"; "+" stays "+" (clients send "%2B" for a plus and "%20" for a space); a broken
  // escape is kept as written.
  static std::string PercentDecode(std::string_view text);
  static std::multimap<std::string, std::string> ParseQuery(std::string_view rawQuery);
  // Splits the raw request target into the still-encoded path and the query text.
  static std::pair<std::string, std::string> SplitTarget(const std::string& target);
  // "Authorization: Bearer X" -> X, or "".
  static std::string BearerToken(const httplib::Request& request);
  static std::optional<nlohmann::json> JsonBody(const httplib::Request& request);
  static void SendJson(httplib::Response& response, int status, const nlohmann::ordered_json& json);
  static void SendError(httplib::Response& response, int status, const std::string& code,
                        const std::string& message);
  static std::string StringMember(const nlohmann::json& object, const char* name);
};

}  // namespace devserver
