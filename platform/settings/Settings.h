#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// The game's settings: content/settings.json holds the defaults, a file given with
// --settings (or written by the devserver) overlays them member by member. Values are
// addressed by dotted paths ("developer.isDevelopEnv", "servers.0.baseUrl").
class Settings {
 public:
  Settings();
  ~Settings();
  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  // Parses a JSON object; on failure returns nothing and says why in `error`.
  static std::optional<Settings> FromJsonText(std::string_view text, std::string& error);
  static std::optional<Settings> FromFile(const std::string& path, std::string& error);

  // Objects merge member by member; any other value replaces what was there.
  void Overlay(const Settings& overlay);
  bool OverlayFile(const std::string& path, std::string& error);

  bool Has(std::string_view path) const;
  // A value of the wrong kind reads as the default (and is logged once per read).
  std::string GetString(std::string_view path, std::string fallback = {}) const;
  bool GetBool(std::string_view path, bool fallback = false) const;
  int64_t GetInt(std::string_view path, int64_t fallback = 0) const;
  double GetDouble(std::string_view path, double fallback = 0.0) const;
  std::vector<std::string> GetStringList(std::string_view path) const;
  // Number of elements of an array (0 when absent or not an array).
  size_t ArraySize(std::string_view path) const;

  void SetString(std::string_view path, std::string value);
  void SetBool(std::string_view path, bool value);
  void SetInt(std::string_view path, int64_t value);

  std::string ToJsonText() const;

  // The settings of this run; empty until the app (or a test) sets them.
  static const Settings& Current();
  static void SetCurrent(Settings settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace settings
