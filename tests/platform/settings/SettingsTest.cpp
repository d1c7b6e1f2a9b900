/*
 * Checks how JSON settings are layered, read by dotted path and rejected. Each test parses short
 * literals into a settings object, then reads values back with defaults that differ from what is
 * stored, so a fallback can be told from a hit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/engine/LogCapture.h"
#include "platform/settings/Settings.h"

namespace {

// A parse failure is recorded with its message and yields empty settings, so the calling test runs
// on without dereferencing an empty result.
settings::Settings Parse(const char* text) {
  std::string error;
  auto parsed = settings::Settings::FromJsonText(text, error);
  EXPECT_TRUE(parsed) << error;
  return parsed ? *parsed : settings::Settings();
}

TEST(SettingsTest, OverlayMergesObjectsAndReplacesEverythingElse) {
  auto base = Parse(R"({"developer":{"isDevelopEnv":false,"isDebug":true},
                        "servers":[{"name":"Online Server"},{"name":"LocalHost"}],
                        "app":{"version":"1.0.0"}})");
  base.Overlay(Parse(R"({"developer":{"isDevelopEnv":true},"servers":[{"name":"Only"}]})"));
  EXPECT_TRUE(base.GetBool("developer.isDevelopEnv"));
  EXPECT_TRUE(base.GetBool("developer.isDebug")) << "siblings of an overlaid member stay";
  EXPECT_EQ(base.ArraySize("servers"), 1u) << "arrays are replaced whole";
  EXPECT_EQ(base.GetString("servers.0.name"), "Only");
  EXPECT_EQ(base.GetString("app.version"), "1.0.0");
}

TEST(SettingsTest, MissingOrWrongKindReadsTheDefault) {
  auto settings = Parse(R"({"a":{"n":5,"s":"text","b":true,"list":["x",2,"y"]}})");
  engine::LogCapture log;
  EXPECT_EQ(settings.GetInt("a.n"), 5);
  EXPECT_EQ(settings.GetInt("a.s", -1), -1);
  EXPECT_EQ(settings.GetString("a.n", "d"), "d");
  EXPECT_EQ(settings.GetBool("a.missing", true), true);
  EXPECT_EQ(settings.GetString("a.s.deeper", "d"), "d");
  EXPECT_EQ(settings.GetStringList("a.list"), (std::vector<std::string>{"x", "y"}));
  // Four reads above fall back to their default and the list drops its number, yet just two
  // warnings are expected: falling back does not by itself mean a warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  // No "servers" array exists yet. Writing index 2 has to create it and fill indexes 0 and 1,
  // hence the size of 3.
  settings.SetString("servers.2.pin", "ABCD");
  EXPECT_EQ(settings.GetString("servers.2.pin"), "ABCD");
  EXPECT_EQ(settings.ArraySize("servers"), 3u);
}

TEST(SettingsTest, BadTextAndMissingFilesAreClearErrors) {
  std::string error;
  EXPECT_FALSE(settings::Settings::FromJsonText("{", error));
  EXPECT_NE(error.find("JSON"), std::string::npos);
  // This is valid JSON with an array at the root, so the message must speak of the object that was
  // expected.
  EXPECT_FALSE(settings::Settings::FromJsonText("[1]", error));
  EXPECT_NE(error.find("object"), std::string::npos);
  settings::Settings settings;
  EXPECT_FALSE(settings.OverlayFile("/nonexistent/settings.json", error));
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

}  // namespace
