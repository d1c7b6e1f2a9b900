/*
 * Keeps settings as one JSON tree and reads or writes values by dotted paths such as "a.b.0". Text
 * or a file is parsed into a Settings object, further files can be overlaid on it, and SetCurrent
 * makes the result the one that Current returns. Readers walk the tree with Lookup and fall back
 * when a value is missing or of the wrong kind; setters use LookupForWrite, which creates what is
 * missing. Nothing here locks, so changes and reads from several threads need outside ordering.
 */
#include "platform/settings/Settings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"

namespace settings {

using nlohmann::json;

struct Settings::Impl {
  json root = json::object();
};

namespace {

// Empty parts are kept: "a." gives "a" and "", and an empty path gives one empty part, which looks
// for the key "" and not for the root. A key that contains a dot cannot be reached.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t dot = path.find('.', start);
    const size_t end = dot == std::string_view::npos ? path.size() : dot;
    parts.emplace_back(path.substr(start, end - start));
    if (dot == std::string_view::npos)
      break;
    start = dot + 1;
  }
  return parts;
}

std::optional<size_t> ArrayIndex(const std::string& part) {
  size_t index = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
  // The whole part must be a number that fits: "2" gives 2, while "", "-1", "2x" and an
  // overflowing number give nothing.
  if (ec != std::errc() || ptr != part.data() + part.size())
    return std::nullopt;
  return index;
}

// The kind of the node decides how a part is read, so "0" is a key in an object and an index in an
// array. The pointer leads into root and holds until the tree changes.
const json* Lookup(const json& root, std::string_view path) {
  const json* node = &root;
  for (const std::string& part : SplitPath(path)) {
    if (node->is_object()) {
      auto it = node->find(part);
      if (it == node->end())
        return nullptr;
      node = &*it;
    } else if (node->is_array()) {
      auto index = ArrayIndex(part);
      if (!index || *index >= node->size())
        return nullptr;
      node = &(*node)[*index];
    } else {
      return nullptr;
    }
  }
  return node;
}

// Setting "list.1.name" in an empty tree makes "list" an array of two, leaves element 0 null and
// turns element 1 into an object with "name". A plain value in the way, or an array addressed by a
// name, is replaced by an object and its content is lost.
json& LookupForWrite(json& root, std::string_view path) {
  json* node = &root;
  for (const std::string& part : SplitPath(path)) {
    if (node->is_null() && ArrayIndex(part)) *node = json::array();
    if (node->is_array()) {
      if (auto index = ArrayIndex(part)) {
        // Growing fills the gap with nulls; an index of 3 in an empty array makes four elements.
        if (*index >= node->size())
          node->get_ref<json::array_t&>().resize(*index + 1);
        node = &(*node)[*index];
        continue;
      }
    }
    if (!node->is_object())
      *node = json::object();
    node = &(*node)[part];
  }
  return *node;
}

// Objects are merged key by key; anything else, arrays and null included, replaces the target
// whole. {"a":{"x":1}} overlaid with {"a":{"y":2}} keeps both x and y, but [1,2] overlaid with [3]
// becomes [3].
void Merge(json& target, const json& overlay) {
  if (!target.is_object() || !overlay.is_object()) {
    target = overlay;
    return;
  }
  for (auto it = overlay.begin(); it != overlay.end(); ++it)
    Merge(target[it.key()], it.value());
}

void WarnKind(std::string_view path, const char* kind) {
  engine::Log::Warning("setting \"" + std::string(path) + "\" is not " + kind +
                       "; using the default");
}

}  // namespace

Settings::Settings() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
Settings::~Settings() = default;
Settings::Settings(const Settings& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
Settings& Settings::operator=(const Settings& other) {
  if (this != &other)
    *m_impl = *other.m_impl;
  return *this;
}
// Moving takes the Impl away, so a moved-from object must not be read or copied until another one
// is moved into it.
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

std::optional<Settings> Settings::FromJsonText(std::string_view text, std::string& error) {
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  // A root that is an array or a plain value is refused, so Merge can combine two loaded trees by
  // key.
  if (!parsed.is_object()) {
    error = "settings must be a JSON object";
    return std::nullopt;
  }
  Settings settings;
  settings.m_impl->root = std::move(parsed);
  return settings;
}

std::optional<Settings> Settings::FromFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  auto settings = FromJsonText(text.str(), error);
  // Puts the path in front, so the message tells which of several files failed.
  if (!settings)
    error = path + ": " + error;
  return settings;
}

void Settings::Overlay(const Settings& overlay) {
  Merge(m_impl->root, overlay.m_impl->root);
}

bool Settings::OverlayFile(const std::string& path, std::string& error) {
  // The overlay is parsed completely before merging, so a bad file leaves the present settings
  // unchanged.
  auto overlay = FromFile(path, error);
  if (!overlay)
    return false;
  Overlay(*overlay);
  return true;
}

bool Settings::Has(std::string_view path) const {
  // A value of null counts as present, although the typed getters then warn and use the fallback.
  return Lookup(m_impl->root, path) != nullptr;
}

std::string Settings::GetString(std::string_view path, std::string fallback) const {
  const json* node = Lookup(m_impl->root, path);
  if (node == nullptr)
    return fallback;
  if (!node->is_string()) {
    WarnKind(path, "a text");
    return fallback;
  }
  return node->get<std::string>();
}

bool Settings::GetBool(std::string_view path, bool fallback) const {
  const json* node = Lookup(m_impl->root, path);
  if (node == nullptr)
    return fallback;
  if (!node->is_boolean()) {
    WarnKind(path, "true or false");
    return fallback;
  }
  return node->get<bool>();
}

int64_t Settings::GetInt(std::string_view path, int64_t fallback) const {
  const json* node = Lookup(m_impl->root, path);
  if (node == nullptr)
    return fallback;
  // 3.0 is not a whole number here and gives the fallback; GetDouble in turn accepts 3.
  if (!node->is_number_integer()) {
    WarnKind(path, "a whole number");
    return fallback;
  }
  return node->get<int64_t>();
}

double Settings::GetDouble(std::string_view path, double fallback) const {
  const json* node = Lookup(m_impl->root, path);
  if (node == nullptr)
    return fallback;
  if (!node->is_number()) {
    WarnKind(path, "a number");
    return fallback;
  }
  return node->get<double>();
}

std::vector<std::string> Settings::GetStringList(std::string_view path) const {
  std::vector<std::string> values;
  const json* node = Lookup(m_impl->root, path);
  if (node == nullptr || !node->is_array())
    return values;
  for (const json& item : *node) {
    // Other kinds are skipped without a warning, so the list can be shorter than ArraySize and its
    // positions can differ from the array's.
    if (item.is_string())
      values.push_back(item.get<std::string>());
  }
  return values;
}

size_t Settings::ArraySize(std::string_view path) const {
  const json* node = Lookup(m_impl->root, path);
  return node != nullptr && node->is_array() ? node->size() : 0;
}

void Settings::SetString(std::string_view path, std::string value) {
  LookupForWrite(m_impl->root, path) = std::move(value);
}
void Settings::SetBool(std::string_view path, bool value) {
  LookupForWrite(m_impl->root, path) = value;
}
void Settings::SetInt(std::string_view path, int64_t value) {
  LookupForWrite(m_impl->root, path) = value;
}

std::string Settings::ToJsonText() const {
  return m_impl->root.dump(2);
}

namespace {
Settings& CurrentStorage() {
  // Created on first use, so Current works before SetCurrent and then shows empty settings.
  static Settings current;
  return current;
}
}  // namespace

const Settings& Settings::Current() {
  return CurrentStorage();
}
void Settings::SetCurrent(Settings settings) {
  // Assigns into the same object, so references obtained from Current stay valid and see the new
  // values.
  CurrentStorage() = std::move(settings);
}

}  // namespace settings
