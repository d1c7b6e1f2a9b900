/*
 * Mints short links into one SQLite table and looks them up again by their full text. Shorten
 * checks the members of the request through the two helpers below, puts a random path under the
 * caller's domain and inserts a row; Resolve cuts off a query or fragment and reads that row back.
 * The database handle is the only state, and it is locked before each use.
 */
#include "devserver/server/ShortLinkService.h"

#include <stdexcept>

#include "devserver/server/Crypto.h"
#include "devserver/server/Database.h"
#include "devserver/server/Statement.h"

namespace devserver {

namespace {

// Absent and null members both read as empty text, so a caller that needs a value must reject the
// empty result itself. Any other non-text value throws.
std::string OptionalText(const nlohmann::json& request, const char* name, size_t maxSize) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null())
    return "";
  if (!it->is_string() || it->get_ref<const std::string&>().size() > maxSize)
    throw std::invalid_argument(std::string("\"") + name + "\" must be a text of at most " +
                                std::to_string(maxSize) + " characters");
  // The loop variable must be unsigned: as signed chars, the bytes of non-ASCII UTF-8 text would
  // be negative and fail the test below 0x20.
  for (unsigned char c : it->get_ref<const std::string&>()) {
    if (c < 0x20 || c == 0x7f)
      throw std::invalid_argument(std::string("\"") + name + "\" holds a control character");
  }
  return it->get<std::string>();
}

// Slashes at either end are refused because Shorten adds its own around the domain.
// "localhost:8080/go" passes, "a//b" and "a..b" do not. "?" and "#" are not in the allowed set,
// which matters because Resolve cuts a link at the first of them.
bool IsDomain(const std::string& domain) {
  if (domain.empty() || domain.size() > 200 || domain.front() == '/' || domain.back() == '/')
    return false;
  for (char c : domain) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':' || c == '/';
    if (!ok)
      return false;
  }
  return domain.find("..") == std::string::npos && domain.find("//") == std::string::npos;
}

}  // namespace

ShortLinkService::ShortLinkService(Database& db) : m_db(db) {
  auto lock = m_db.Lock();
  m_db.Exec(
      "CREATE TABLE IF NOT EXISTS short_links (link TEXT PRIMARY KEY, deep_link TEXT NOT NULL, "
      "android_package TEXT NOT NULL, social_title TEXT NOT NULL, "
      "social_description TEXT NOT NULL, created_at_ms INTEGER NOT NULL);");
}

nlohmann::ordered_json ShortLinkService::Shorten(const nlohmann::json& request, int64_t nowMs) {
  if (!request.is_object())
    throw std::invalid_argument("expected a JSON object");
  const std::string deepLink = OptionalText(request, "deepLink", 2048);
  // A missing deepLink arrives here as empty text and fails the same test, which makes the member
  // mandatory.
  if (!deepLink.starts_with("https://") && !deepLink.starts_with("http://"))
    throw std::invalid_argument("\"deepLink\" must be an http or https address");
  const std::string domain = OptionalText(request, "domain", 200);
  if (!IsDomain(domain))
    throw std::invalid_argument("\"domain\" must be a host name with an optional port and path");
  const std::string suffix = OptionalText(request, "suffix", 20);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  // An unsupported suffix is reported but does not fail the request; the link is still made with a
  // random path.
  if (!suffix.empty() && suffix != "UNGUESSABLE")
    warnings.push_back("only unguessable paths are made; \"" + suffix + "\" was not used");
  const std::string link = "https://" + domain + "/" + Crypto::Base64Url(Crypto::RandomBytes(24));
  // The three optional texts are checked while they are bound, so a bad one throws before Run and
  // leaves no row behind.
  auto lock = m_db.Lock();
  m_db.Prepare(
          "INSERT INTO short_links (link, deep_link, android_package, social_title, "
          "social_description, created_at_ms) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, link)
      .Bind(2, deepLink)
      .Bind(3, OptionalText(request, "androidPackage", 200))
      .Bind(4, OptionalText(request, "socialTitle", 500))
      .Bind(5, OptionalText(request, "socialDescription", 1000))
      .Bind(6, nowMs)
      .Run();
  return {{"shortLink", link}, {"warnings", warnings}};
}

std::optional<nlohmann::ordered_json> ShortLinkService::Resolve(const std::string& shortLink) {
  const std::string link = shortLink.substr(0, shortLink.find_first_of("?#"));
  auto lock = m_db.Lock();
  auto row = m_db.Prepare(
      "SELECT deep_link, android_package, social_title, social_description, created_at_ms "
      "FROM short_links WHERE link = ?");
  row.Bind(1, link);
  if (!row.Step())
    return std::nullopt;
  return nlohmann::ordered_json{{"shortLink", link},
                                {"deepLink", row.Text(0)},
                                {"androidPackage", row.Text(1)},
                                {"socialTitle", row.Text(2)},
                                {"socialDescription", row.Text(3)},
                                {"createdAtMs", row.Integer(4)}};
}

void ShortLinkService::Reset() {
  auto lock = m_db.Lock();
  m_db.Exec("DELETE FROM short_links;");
}

}  // namespace devserver
