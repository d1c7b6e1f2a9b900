/*
 * Pins down how the text of a CSV field is trimmed, read as a number and split. Numbers must be
 * plain decimal integers that fit the requested width, and anything else gives an empty optional
 * instead of a partial or clamped value. Trimming works on whole UTF-8 white space characters, so
 * broken byte sequences stay untouched.
 */
#include "platform/csv/FieldText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using csv::FieldText;

// One text with the result expected at each width; nullopt means that the text is refused.
// 2147483648 fits 64 bits but is one above the 32-bit maximum, so only as32 is empty.
struct NumberCase {
  const char* text;
  std::optional<int64_t> as64;
  std::optional<int32_t> as32;
};

class FieldTextNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(FieldTextNumber, ParsesStrictDecimalWithinColumnWidth) {
  const auto& c = GetParam();
  EXPECT_EQ(FieldText::ParseInt64(c.text), c.as64) << c.text;
  EXPECT_EQ(FieldText::ParseInt32(c.text), c.as32) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTextNumber,
    testing::Values(
        NumberCase{"42", 42, 42}, NumberCase{"  -7 ", -7, -7}, NumberCase{"+15", 15, 15},
        NumberCase{"\t3\t", 3, 3}, NumberCase{"2147483647", 2147483647, 2147483647},
        NumberCase{"2147483648", 2147483648LL, std::nullopt},
        NumberCase{"-2147483648", -2147483648LL, INT32_MIN},
        NumberCase{"-2147483649", -2147483649LL, std::nullopt},
        NumberCase{"9223372036854775807", INT64_MAX, std::nullopt},
        NumberCase{"-9223372036854775808", INT64_MIN, std::nullopt},
        NumberCase{"9223372036854775808", std::nullopt, std::nullopt},
        NumberCase{"1.5", std::nullopt, std::nullopt},
        NumberCase{"1e3", std::nullopt, std::nullopt},
        NumberCase{"12abc", std::nullopt, std::nullopt},
        NumberCase{"1 2", std::nullopt, std::nullopt},
        NumberCase{"--1", std::nullopt, std::nullopt}, NumberCase{"-", std::nullopt, std::nullopt},
        NumberCase{"", std::nullopt, std::nullopt}, NumberCase{"   ", std::nullopt, std::nullopt}));

TEST(FieldText, TrimsUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Inner blanks stay, as in "a b". The zero-width space U+200B is not white space in Unicode, so
  // it is kept too.
  for (const Case& c : {Case{" \t word \r\n", "word"}, Case{"\u3000word\u3000", "word"},
                        Case{"\u00A0\u2003 a b \u202F\u205F\u0085", "a b"},
                        Case{"\u2028\u2029\u1680", ""}, Case{"\u200Bword", "\u200Bword"},
                        Case{"word\xA0", "word\xA0"},          // a stray byte is no white space
                        Case{"\xC0\xA0word", "\xC0\xA0word"},  // nor an overlong space
                        Case{"\u3001", "\u3001"}}) {
    EXPECT_EQ(FieldText::TrimBlanks(c.in), c.out) << c.in;
  }
  // Number parsing accepts the same Unicode blanks around the digits, not just spaces and tabs.
  EXPECT_EQ(FieldText::ParseInt32("\u3000"
                                  "12\u00A0"),
            12);
}

TEST(FieldText, SplitsAtEveryCommaIgnoringQuotes) {
  // The comma inside the quotes cuts as well, and the quotes stay in the pieces. The trailing
  // comma adds an empty fourth field.
  auto fields = FieldText::SplitAtEveryComma("7,\"Bad, Word\",");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0], "7");
  EXPECT_EQ(fields[1], "\"Bad");
  EXPECT_EQ(fields[2], " Word\"");
  EXPECT_EQ(fields[3], "");
  // Empty text is still one empty field, so the result is not an empty list.
  EXPECT_EQ(FieldText::SplitAtEveryComma("").size(), 1u);
}

}  // namespace
