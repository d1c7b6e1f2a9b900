/*
 * Turns a raw request into decoded path segments and strictly typed values. The constructor splits
 * and decodes the route once; handlers then match it with Is, read the query, and pass the object
 * from Body to the static member readers. Input of the wrong form ends in an ApiError with status
 * 400, while the two static parsers return nullopt and leave that decision to their callers.
 */
#include "devserver/game/RequestView.h"

#include <charconv>

#include "devserver/game/ApiError.h"

namespace devserver::game {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

// Empty segments vanish, so leading, doubled and trailing slashes make no difference. Splitting
// comes before decoding, which keeps an encoded slash inside its segment: "/friend//a%2Fb/" gives
// "friend" and "a/b".
RequestView::RequestView(std::string method, const std::string& route,
                         std::multimap<std::string, std::string> query, std::string body)
    : m_method(std::move(method)), m_query(std::move(query)), m_body(std::move(body)) {
  size_t start = 0;
  while (start < route.size()) {
    if (route[start] == '/') {
      ++start;
      continue;
    }
    size_t end = route.find('/', start);
    if (end == std::string::npos)
      end = route.size();
    auto decoded = PercentDecode(route.substr(start, end - start));
    if (!decoded)
      throw ApiError(400, "bad percent-encoding in the route");
    m_segments.push_back(*decoded);
    start = end;
  }
}

// The number of segments must be equal, and "*" stands for exactly one segment of any content. The
// method is compared with its case.
bool RequestView::Is(const char* method, std::initializer_list<const char*> segments) const {
  if (m_method != method || segments.size() != m_segments.size())
    return false;
  size_t i = 0;
  for (const char* s : segments) {
    if (std::string_view(s) != "*" && m_segments[i] != s)
      return false;
    ++i;
  }
  return true;
}

std::optional<std::string> RequestView::Query(const std::string& key) const {
  auto it = m_query.find(key);
  if (it == m_query.end())
    return std::nullopt;
  return it->second;
}

// The fallback serves only a missing key; a value that is present but malformed is an error and is
// not silently replaced.
int64_t RequestView::QueryInt(const std::string& key, int64_t fallback) const {
  auto text = Query(key);
  if (!text)
    return fallback;
  auto value = ParseDecimal(*text);
  if (!value)
    throw ApiError(400, "query " + key + " is not a number");
  return *value;
}

Json RequestView::Body() const {
  // Parsing with exceptions off lets bad JSON be answered with 400 like any other wrong body. The
  // text is parsed again on each call, so handlers should keep the result.
  Json body = Json::parse(m_body, nullptr, false);
  if (body.is_discarded() || !body.is_object())
    throw ApiError(400, "the body is not a JSON object");
  return body;
}

int64_t RequestView::IntMember(const Json& body, const char* name) {
  auto it = body.find(name);
  // A number written with a fraction, such as 1.0, is a floating-point value in JSON parsing and
  // is refused here, as is a number in quotes.
  if (it == body.end() || !it->is_number_integer())
    throw ApiError(400, std::string("member ") + name + " must be an integer");
  return it->get<int64_t>();
}

bool RequestView::BoolMember(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_boolean())
    throw ApiError(400, std::string("member ") + name + " must be a boolean");
  return it->get<bool>();
}

std::string RequestView::TextMember(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_string())
    throw ApiError(400, std::string("member ") + name + " must be a string");
  return it->get<std::string>();
}

std::vector<std::string> RequestView::TextArrayMember(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_array())
    throw ApiError(400, std::string("member ") + name + " must be an array");
  std::vector<std::string> out;
  // One element of another kind rejects the whole array; an empty array is accepted.
  for (const auto& v : *it) {
    if (!v.is_string())
      throw ApiError(400, std::string("member ") + name + " must hold strings");
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::optional<int64_t> RequestView::ParseDecimal(const std::string& text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number that fits int64_t: "-5" gives -5, while "+5", " 5", "5x" and
  // an overflowing value give nullopt.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<std::string> RequestView::PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);  // '+' stays a plus: the client encodes spaces as %20
      continue;
    }
    // Both digits must still be inside the text. "%4" has size 2, and 0 + 2 >= 2 refuses it before
    // anything is read past the end.
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    // Skips the two digits, and the loop's own step skips the '%'. "%41" thus becomes the single
    // byte 4 * 16 + 1 = 65, 'A'.
    i += 2;
  }
  return out;
}

}  // namespace devserver::game
