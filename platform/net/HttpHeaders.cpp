#include "platform/net/HttpHeaders.h"

namespace net {

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

void HttpHeaders::Add(std::string name, std::string value) {
  m_lines.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string_view> HttpHeaders::Find(std::string_view name) const {
  for (const auto& [lineName, value] : m_lines) {
    if (NamesEqual(lineName, name))
      return std::string_view(value);
  }
  return std::nullopt;
}

}  // namespace net
