/*
 * Decodes request targets, headers and bodies and writes JSON replies, keeping no state between
 * calls. Unusable input comes back as an empty, absent or unchanged value, so callers decide what
 * to refuse. Targets and queries are split while still encoded and decoded afterwards, so an
 * escaped separator can't be mistaken for a real one.
 */
#include "devserver/server/HttpUtil.h"

#include "devserver/server/Crypto.h"

namespace devserver {

std::string HttpUtil::PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: "%4" at the end is copied as it is. Output is not scanned again, so
    // "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = Crypto::HexDigitValue(text[i + 1]);
      int low = Crypto::HexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

// "a=1&&b&c=x%26y" gives a="1", b="" and c="x&y"; a repeated key keeps all its values.
std::multimap<std::string, std::string> HttpUtil::ParseQuery(std::string_view rawQuery) {
  std::multimap<std::string, std::string> query;
  while (!rawQuery.empty()) {
    size_t end = rawQuery.find('&');
    std::string_view pair = rawQuery.substr(0, end);
    if (!pair.empty()) {
      size_t equals = pair.find('=');
      std::string key = PercentDecode(pair.substr(0, equals));
      std::string value =
          equals == std::string_view::npos ? "" : PercentDecode(pair.substr(equals + 1));
      query.emplace(std::move(key), std::move(value));
    }
    if (end == std::string_view::npos)
      break;
    rawQuery.remove_prefix(end + 1);
  }
  return query;
}

std::pair<std::string, std::string> HttpUtil::SplitTarget(const std::string& target) {
  size_t question = target.find('?');
  if (question == std::string::npos)
    return {target, ""};
  return {target.substr(0, question), target.substr(question + 1)};
}

std::string HttpUtil::BearerToken(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  static constexpr std::string_view kPrefix = "Bearer ";
  // "<=" makes a bare "Bearer " count as no token; the scheme is matched case-sensitively.
  if (header.size() <= kPrefix.size() || header.compare(0, kPrefix.size(), kPrefix) != 0) {
    return "";
  }
  return header.substr(kPrefix.size());
}

// An empty body counts as {}, and nullopt means malformed JSON. Other kinds, such as an array,
// pass through, so a caller that needs an object must check for one.
std::optional<nlohmann::json> HttpUtil::JsonBody(const httplib::Request& request) {
  if (request.body.empty())
    return nlohmann::json::object();
  auto json = nlohmann::json::parse(request.body, nullptr, false);
  if (json.is_discarded())
    return std::nullopt;
  return json;
}

void HttpUtil::SendJson(httplib::Response& response, int status,
                        const nlohmann::ordered_json& json) {
  response.status = status;
  response.set_content(json.dump(), "application/json");
}

void HttpUtil::SendError(httplib::Response& response, int status, const std::string& code,
                         const std::string& message) {
  SendJson(response, status, {{"error", {{"code", code}, {"message", message}}}});
}

// Absent, not a string and empty all look the same to the caller.
std::string HttpUtil::StringMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object())
    return "";
  auto it = object.find(name);
  if (it == object.end() || !it->is_string())
    return "";
  return it->get<std::string>();
}

}  // namespace devserver
