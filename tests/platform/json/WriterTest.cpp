/*
 * Checks that structs are turned into compact JSON, and read back, through one templated Visit
 * that names their fields in turn. The order of the visit calls is the order in the text, so the
 * exact comparisons fail if those calls are moved. The last test feeds the writer's output to the
 * reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

namespace {

// Written as its number: the expected texts hold 0 and 1, although names are registered for it
// below.
enum class Mode : int32_t { off = 0, on = 1 };

struct Entry {
  std::string url;
  std::string method = "GET";

  // Self is a template parameter so that one list of fields can serve a const object as well as a
  // mutable one.
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("url", self.url);
    visit("method", self.method);
  }
};

// Declared out of alphabetical order on purpose: the wire order is the declared one.
struct Body {
  int32_t zeta = 0;
  std::string alpha;
  bool mid = false;
  int64_t big = 0;
  float ratio = 0.0f;
  Mode mode{};
  std::vector<std::string> ids;
  std::vector<Entry> entries;
  std::optional<Entry> extra;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("zeta", self.zeta);
    visit("alpha", self.alpha);
    visit("mid", self.mid);
    visit("big", self.big);
    visit("ratio", self.ratio);
    visit("mode", self.mode);
    visit("ids", self.ids);
    visit("entries", self.entries);
    visit("extra", self.extra);
  }
};

}  // namespace

// A specialisation must stand in a namespace that encloses json, so the unnamed namespace is
// closed before it and opened again after.
template <>
struct json::EnumNames<Mode> {
  static constexpr std::pair<std::string_view, Mode> kValues[] = {{"off", Mode::off},
                                                                  {"on", Mode::on}};
};

namespace {

TEST(WriterTest, CompactInDeclaredOrderWithAbsentValuesSpelledOut) {
  Body body;
  EXPECT_EQ(json::Writer::Write(body),
            R"({"zeta":0,"alpha":"","mid":false,"big":0,"ratio":0,"mode":0,"ids":[],)"
            R"("entries":[],"extra":null})");
}

TEST(WriterTest, ValuesAndEscapes) {
  Body body;
  body.zeta = -3;
  body.alpha = "a\"b\\c\n\x01\xC3\xA9";
  body.mid = true;
  body.big = INT64_MIN;
  // 0.1f is not exactly 0.1 and would show as 0.100000001 with nine digits; the expected 0.1 needs
  // the shortest text that suits a float.
  body.ratio = 0.1f;
  body.mode = Mode::on;
  body.ids = {"x", "y"};
  body.entries = {{"/api/v1/daily/bonus"}};
  EXPECT_EQ(json::Writer::Write(body),
            R"({"zeta":-3,"alpha":"a\"b\\c\n\u0001)"
            "\xC3\xA9"
            R"(","mid":true,"big":-9223372036854775808,"ratio":0.1,"mode":1,"ids":["x","y"],)"
            R"("entries":[{"url":"/api/v1/daily/bonus","method":"GET"}],"extra":null})");
}

TEST(WriterTest, WhatIsWrittenReadsBack) {
  Body body;
  // The space after \x1F matters: a hex escape takes in every hex digit that follows, and the e of
  // "end" is one.
  body.alpha = std::string("tab\there \x1F end");
  body.big = 1767225600123;
  body.ratio = 2.5f;
  body.entries = {{"/a?b=c&d=e"}, {"/f"}};
  body.extra = Entry{"/g"};
  std::optional<Body> back;
  ASSERT_TRUE(json::Reader::Read(json::Writer::Write(body), back));
  EXPECT_EQ(back->alpha, body.alpha);
  EXPECT_EQ(back->big, body.big);
  EXPECT_EQ(back->ratio, body.ratio);
  ASSERT_EQ(back->entries.size(), 2u);
  EXPECT_EQ(back->entries[0].url, "/a?b=c&d=e");
  ASSERT_TRUE(back->extra);
  EXPECT_EQ(back->extra->url, "/g");
}

}  // namespace
