#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devserver/game/Json.h"

namespace devserver::game {

// One request as the handlers see it: decoded path segments, query and a strictly read body.
class RequestView {
 public:
  RequestView(std::string method, const std::string& route,
              std::multimap<std::string, std::string> query, std::string body);

  const std::string& Method() const { return m_method; }
  const std::vector<std::string>& Segments() const { return m_segments; }
  bool Is(const char* method, std::initializer_list<const char*> segments) const;
  std::optional<std::string> Query(const std::string& key) const;
  int64_t QueryInt(const std::string& key, int64_t fallback) const;

  // The body as a JSON object; 400 when it is missing, unreadable or not an object.
  Json Body() const;
  // Strict member readers: 400 when the member is missing (unless optional) or of another kind.
  static int64_t IntMember(const Json& body, const char* name);
  static bool BoolMember(const Json& body, const char* name);
  static std::string TextMember(const Json& body, const char* name);
  static std::vector<std::string> TextArrayMember(const Json& body, const char* name);
  static std::optional<int64_t> ParseDecimal(const std::string& text);
  static std::optional<std::string> PercentDecode(const std::string& text);

 private:
  std::string m_method;
  std::vector<std::string> m_segments;
  std::multimap<std::string, std::string> m_query;
  std::string m_body;
};

}  // namespace devserver::game
