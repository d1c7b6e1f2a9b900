/*
 * Checks what the JSON reader accepts, what it refuses and what it stores. Two record types list
 * their members through a static Visit function, and a table of cases reads short texts into the
 * larger one. Each case states whether reading succeeds and may inspect the record; a refused text
 * must leave no record at all. Separate tests cover null, top-level arrays and very deep nesting.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Reader.h"

namespace {

// The fixed underlying type makes any int32_t a valid value, so the unlisted number 3 can be
// stored and cast back without undefined behaviour.
enum class Kind : int32_t { none = 0, wheel = 1, scratchLottery = 2 };

struct Inner {
  int32_t id = 0;
  std::string name;

  // Pairs each JSON name with its member. Self is a template parameter so that the same list can
  // serve const and non-const records.
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("name", self.name);
  }
};

struct Sample {
  // A default other than 0, like the one of text, shows the difference between a member that was
  // left alone and one that was reset.
  int32_t small = 7;
  int64_t big = 0;
  float ratio = 0.0f;
  bool flag = false;
  std::string text = "default";
  Kind kind{};
  std::optional<Inner> inner;
  std::vector<Inner> list;
  std::vector<int32_t> numbers;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("small", self.small);
    visit("big", self.big);
    visit("ratio", self.ratio);
    visit("flag", self.flag);
    visit("text", self.text);
    visit("kind", self.kind);
    visit("inner", self.inner);
    visit("list", self.list);
    visit("numbers", self.numbers);
  }
};

}  // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses json. It also has to come before the first Read of a record with a Kind member,
// which would otherwise instantiate the primary template.
template <>
struct json::EnumNames<Kind> {
  static constexpr std::pair<std::string_view, Kind> kValues[] = {
      {"none", Kind::none}, {"wheel", Kind::wheel}, {"scratchLottery", Kind::scratchLottery}};
};

namespace {

struct Case {
  const char* name;
  const char* text;
  bool ok;
  // May stay empty, as it does for refused texts, where there is no record to inspect.
  std::function<void(const Sample&)> check = {};
};

class ReaderTable : public testing::TestWithParam<Case> {};

TEST_P(ReaderTable, ReadsOrRefusesTheWholeRecord) {
  const Case& c = GetParam();
  std::optional<Sample> sample;
  // The text is passed to the assertion because the failing input is what identifies a broken row.
  EXPECT_EQ(json::Reader::Read(c.text, sample), c.ok) << c.text;
  if (c.ok && c.check) {
    ASSERT_TRUE(sample.has_value());
    c.check(*sample);
  }
  // An error late in the text, such as the second list element in WrongKindDeepInside, must also
  // discard the members already read.
  if (!c.ok) {
    EXPECT_FALSE(sample.has_value());
  }
}

// Null is accepted where a value can be absent: text becomes empty, a record stays unset and an
// array is empty. Numbers, bools, enums and array elements of record type refuse it. Integer
// limits are tested on both sides, so 2147483647 passes and 2147483648 fails, whether bare or
// quoted. An enum takes an unlisted number but not an unlisted name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTable,
    testing::Values(
        Case{"EmptyObjectKeepsDefaults", "{}", true,
             [](const Sample& s) {
               EXPECT_EQ(s.small, 7);
               EXPECT_EQ(s.text, "default");
               EXPECT_FALSE(s.inner.has_value());
             }},
        Case{"ExactNames", R"({"small":1,"big":2,"flag":true,"text":"t"})", true,
             [](const Sample& s) {
               EXPECT_EQ(s.small, 1);
               EXPECT_EQ(s.big, 2);
               EXPECT_TRUE(s.flag);
               EXPECT_EQ(s.text, "t");
             }},
        Case{"CaseFoldedNames", R"({"SMALL":3,"Text":"x","INNER":{"ID":4}})", true,
             [](const Sample& s) {
               // Name folding also applies inside nested records, where "ID" fills id. An exact
               // name still beats a variant, whichever comes first, as the next rows show.
               EXPECT_EQ(s.small, 3);
               EXPECT_EQ(s.text, "x");
               ASSERT_TRUE(s.inner);
               EXPECT_EQ(s.inner->id, 4);
             }},
        Case{"ExactNameWinsBeforeAVariant", R"({"small":1,"Small":2})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, 1); }},
        Case{"ExactNameWinsAfterAVariant", R"({"Small":2,"small":1})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, 1); }},
        Case{"UnknownMembersAreSkipped", R"({"zzz":{"a":[1,{"b":null}]},"small":5})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, 5); }},
        Case{"EnumByNumber", R"({"kind":2})", true,
             [](const Sample& s) { EXPECT_EQ(s.kind, Kind::scratchLottery); }},
        Case{"EnumByName", R"({"kind":"wheel"})", true,
             [](const Sample& s) { EXPECT_EQ(s.kind, Kind::wheel); }},
        Case{"EnumByNameIgnoringCase", R"({"kind":"WHEEL"})", true,
             [](const Sample& s) { EXPECT_EQ(s.kind, Kind::wheel); }},
        Case{"EnumUnknownNumberPasses", R"({"kind":3})", true,
             [](const Sample& s) { EXPECT_EQ(static_cast<int32_t>(s.kind), 3); }},
        Case{"EnumUnknownName", R"({"kind":"square"})", false},
        Case{"NullTextIsAbsent", R"({"text":null})", true,
             [](const Sample& s) { EXPECT_EQ(s.text, ""); }},
        Case{"NullRecordIsAbsent", R"({"inner":null})", true,
             [](const Sample& s) { EXPECT_FALSE(s.inner); }},
        Case{"NullArrayIsAbsent", R"({"list":null,"numbers":null})", true,
             [](const Sample& s) { EXPECT_TRUE(s.list.empty()); }},
        Case{"NullNumber", R"({"small":null})", false}, Case{"NullBool", R"({"flag":null})", false},
        Case{"NullEnum", R"({"kind":null})", false},
        Case{"NullArrayElement", R"({"list":[null]})", false},
        Case{"DecimalTextForInteger", R"({"small":"-42","big":"9007199254740993"})", true,
             [](const Sample& s) {
               // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the row fails if
               // quoted integers are ever converted through floating point.
               EXPECT_EQ(s.small, -42);
               EXPECT_EQ(s.big, 9007199254740993);
             }},
        Case{"NonNumericTextForInteger", R"({"small":"12a"})", false},
        Case{"SpacedTextForInteger", R"({"small":" 12"})", false},
        Case{"EmptyTextForInteger", R"({"small":""})", false},
        Case{"Int32Max", R"({"small":2147483647})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, 2147483647); }},
        Case{"Int32Min", R"({"small":-2147483648})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, INT32_MIN); }},
        Case{"Int32Overflow", R"({"small":2147483648})", false},
        Case{"Int32Underflow", R"({"small":-2147483649})", false},
        Case{"Int32OverflowInText", R"({"small":"2147483648"})", false},
        Case{"Int64Max", R"({"big":9223372036854775807})", true,
             [](const Sample& s) { EXPECT_EQ(s.big, INT64_MAX); }},
        Case{"Int64Overflow", R"({"big":9223372036854775808})", false},
        Case{"FractionForInteger", R"({"small":1.5})", false},
        Case{"WholeNumberInOtherNotation", R"({"small":1e3,"big":5.0})", true,
             [](const Sample& s) {
               // The value decides, not the notation: 1e3 and 5.0 are whole and pass, while 1.5 in
               // the row above is refused.
               EXPECT_EQ(s.small, 1000);
               EXPECT_EQ(s.big, 5);
             }},
        Case{"FloatTakesIntegersAndFractions", R"({"ratio":1.25})", true,
             [](const Sample& s) { EXPECT_FLOAT_EQ(s.ratio, 1.25f); }},
        Case{"FloatOutOfRange", R"({"ratio":1e300})", false},
        Case{"TextForBool", R"({"flag":"true"})", false},
        Case{"NumberForBool", R"({"flag":1})", false},
        Case{"ObjectForText", R"({"text":{}})", false},
        Case{"NumberForText", R"({"text":5})", false},
        Case{"ArrayForRecord", R"({"inner":[]})", false},
        Case{"ObjectForArray", R"({"list":{}})", false},
        Case{"WrongKindDeepInside", R"({"list":[{"id":1},{"id":"x"}]})", false},
        Case{"CutOff", R"({"small":1,"text":"ab)", false},
        Case{"TrailingComma", R"({"small":1,})", false},
        Case{"TrailingCommaInArray", R"({"numbers":[1,2,]})", false},
        Case{"TrailingText", R"({"small":1} x)", false}, Case{"NotJson", "<html>", false},
        Case{"Empty", "", false}, Case{"TopLevelArrayForRecord", "[]", false},
        Case{"RawControlCharacterInText", "{\"text\":\"a\nb\"}", false},
        Case{"EscapesDecode", R"({"text":"a\"\\\/\u00e9\ud83d\ude00\n"})", true,
             [](const Sample& s) { EXPECT_EQ(s.text, "a\"\\/\xC3\xA9\xF0\x9F\x98\x80\n"); }},
        Case{"LoneSurrogateBecomesReplacement", R"({"text":"\ud800x"})", true,
             [](const Sample& s) { EXPECT_EQ(s.text, "\xEF\xBF\xBDx"); }},
        Case{"EscapedMemberName", R"({"sm\u0061ll":9})", true,
             [](const Sample& s) { EXPECT_EQ(s.small, 9); }},
        Case{"LeadingZero", R"({"small":01})", false}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique within the suite. The cast is needed because isalnum is undefined for negative
        // char values.
        if (std::isalnum(static_cast<unsigned char>(*p)))
          name.push_back(*p);
      }
      return name;
    });

// A null body and a failure both leave the optional empty, so only the return value tells them
// apart. Whitespace around null is accepted.
TEST(ReaderTest, NullBodyGivesNoRecordAndSucceeds) {
  std::optional<Sample> sample;
  EXPECT_TRUE(json::Reader::Read(" null ", sample));
  EXPECT_FALSE(sample.has_value());
  std::optional<std::vector<Inner>> list;
  EXPECT_TRUE(json::Reader::Read("null", list));
  EXPECT_FALSE(list.has_value());
}

TEST(ReaderTest, TopLevelArrayOfRecords) {
  std::optional<std::vector<Inner>> list;
  ASSERT_TRUE(json::Reader::Read(R"([{"id":1,"name":"a"},{"ID":2}])", list));
  ASSERT_EQ(list->size(), 2u);
  // The second element names its member "ID", so folding works for records in a top-level array
  // too.
  EXPECT_EQ((*list)[1].id, 2);
}

TEST(ReaderTest, NestingBeyondTheLimitFailsInsteadOfOverflowing) {
  // The brackets are balanced and sit under an unknown member, so the text is well formed and only
  // its depth can cause the refusal. This also shows that the limit holds while a value is merely
  // being skipped.
  std::string deep = R"({"zzz":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  std::optional<Sample> sample;
  EXPECT_FALSE(json::Reader::Read(deep, sample));
}

}  // namespace
