#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class SystemLanguage { Unknown, English, Japanese, Other };

// Facts about the device the game runs on. Injectable for tests.
class Device {
 public:
  virtual ~Device() = default;
  // Offset of local time from UTC at the given instant, in seconds (east positive).
  virtual int32_t LocalOffsetSeconds(int64_t utcMs) const = 0;
  virtual SystemLanguage Language() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual std::string AppVersion() const = 0;
};

// Reads the process environment: the time zone through localtime_r, the language from
// LC_ALL / LC_MESSAGES / LANG.
class SystemDevice final : public Device {
 public:
  explicit SystemDevice(std::string appVersion = "0.0.0", int width = 360, int height = 640);
  int32_t LocalOffsetSeconds(int64_t utcMs) const override;
  SystemLanguage Language() const override { return m_language; }
  int ScreenWidth() const override { return m_width; }
  int ScreenHeight() const override { return m_height; }
  std::string AppVersion() const override { return m_appVersion; }
  void SetScreenSize(int width, int height) {
    m_width = width;
    m_height = height;
  }

  static SystemLanguage LanguageFromLocale(const std::string& locale);

 private:
  std::string m_appVersion;
  int m_width;
  int m_height;
  SystemLanguage m_language;
};

// Every fact settable.
class FakeDevice final : public Device {
 public:
  int32_t LocalOffsetSeconds(int64_t) const override { return localOffsetSeconds; }
  SystemLanguage Language() const override { return language; }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  std::string AppVersion() const override { return appVersion; }

  int32_t localOffsetSeconds = 0;
  SystemLanguage language = SystemLanguage::English;
  int screenWidth = 360;
  int screenHeight = 640;
  std::string appVersion = "1.0.0";
};

}  // namespace engine
