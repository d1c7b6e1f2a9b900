/*
 * Checks the static text and range helpers: short amounts, byte sizes, times, dates, clamping and
 * filtering. Several tests are tables of inputs and expected texts, picked at the edges where a
 * unit changes or rounding carries. The time tests need a fixture because ToTime gets its unit
 * letters from a lookup function that is shared static state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "src/framework/Extension.h"

namespace {

using game::Extension;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

struct AmountCase {
  int64_t num;
  const char* expected;
};

// Amounts below 10,000, negative ones of whatever size included, are grouped in full. Above that
// the unit is chosen first and rounding to about three digits comes second: 999,999 is still in
// the K row, 999.999 rounds to 1000, and the result is 1000K rather than 1M. Trailing zeros are
// dropped, so 9.999999 with two decimals becomes 10M.
TEST(ExtensionTest, ToKmbLongFollowsEachRowAndItsRounding) {
  const AmountCase cases[] = {
      {0, "0"},
      {9'999, "9,999"},
      {-12'345, "-12,345"},
      {kInt64Min, "-9,223,372,036,854,775,808"},
      {10'000, "10K"},
      {12'345, "12.3K"},
      {12'350, "12.4K"},  // half away from zero
      {12'349, "12.3K"},
      {99'999, "100K"},
      {123'456, "123K"},
      {999'999, "1000K"},
      {1'234'567, "1.23M"},
      {1'005'000, "1.01M"},  // a double would print 1M here
      {1'004'999, "1M"},
      {9'999'999, "10M"},
      {12'345'678, "12.3M"},
      {123'456'789, "123M"},
      {1'000'000'000, "1B"},
      {2'147'483'647, "2.15B"},
      {9'999'999'999, "10B"},
      {12'345'678'901, "12.3B"},
      {999'999'999'999, "1000B"},
      {1'234'567'890'123, "1.23T"},
      {99'999'999'999'999, "100T"},
      {123'456'789'012'345, "123T"},
      {1'005'000'000'000'000, "1.01P"},
      {99'949'999'999'999'999, "99.9P"},
      {999'999'999'999'999'999, "1000P"},
      {1'000'000'000'000'000'000, "1E"},
      {kInt64Max, "9.22E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Extension::ToKMB(c.num), c.expected) << c.num;
}

TEST(ExtensionTest, ToKmbIntUsesTheSameRowsAndBillionsAbove) {
  const AmountCase cases[] = {
      {9'999, "9,999"},      {10'000, "10K"},          {99'999, "100K"},
      {999'999, "1000K"},    {9'999'999, "10M"},       {999'999'999, "1000M"},
      {1'000'000'000, "1B"}, {2'147'483'647, "2.15B"}, {-2'147'483'647 - 1, "-2,147,483,648"},
  };
  // The cast selects the 32-bit overload; without it the int64_t field would test the long version
  // again.
  for (const auto& c : cases)
    EXPECT_EQ(Extension::ToKMB(static_cast<int32_t>(c.num)), c.expected) << c.num;
}

TEST(ExtensionTest, InStandardGroupsThousands) {
  EXPECT_EQ(Extension::InStandard(int32_t{1234567}), "1,234,567");
  EXPECT_EQ(Extension::InStandard(int32_t{-999}), "-999");
  EXPECT_EQ(Extension::InStandard(int64_t{1000}), "1,000");
  EXPECT_EQ(Extension::InStandard(kInt64Max), "9,223,372,036,854,775,807");
}

// Steps of 1000 with one fixed decimal. The last row shows the float division: near 9.2 billion
// neighbouring floats are 1024 apart, so 9223372036.85 lands on 9223371776.
TEST(ExtensionTest, ToKmgBytesDividesInSinglePrecision) {
  const AmountCase cases[] = {
      {-5, "-5B"},
      {999, "999B"},
      {1'000, "1.0KB"},
      {1'234, "1.2KB"},
      {999'999, "1000.0KB"},
      {1'500'000, "1.5MB"},
      {999'999'999, "1000.0MB"},
      {2'000'000'000, "2.0GB"},
      {kInt64Max, "9223371776.0GB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Extension::ToKMGBytes(c.num), c.expected) << c.num;
  EXPECT_EQ(Extension::ToKMGBytes(int32_t{1500}), "1.5KB");
}

class ExtensionTimeTest : public ::testing::Test {
 protected:
  ExtensionTimeTest() {
    Extension::SetTextLookup([](std::string_view key) {
      if (key == "^text_d")
        return std::string("d");
      if (key == "^text_h")
        return std::string("h");
      if (key == "^text_m")
        return std::string("m");
      return std::string("s");
    });
  }
  // Clears the lookup so that it does not leak into tests that run later in the same process.
  ~ExtensionTimeTest() override { Extension::SetTextLookup({}); }
};

// Without showDay the hours run past 24: 90,061 s is 86,400 + 3,661, so 25:01:01, or 1 d 01:01:01
// with days. The sign is dropped unless asked for, and then zero counts as minus. For the smallest
// int64_t the magnitude does not fit the type, so plain negation would overflow.
TEST_F(ExtensionTimeTest, CountdownForms) {
  struct Case {
    int64_t num;
    bool showDay;
    bool showSign;
    const char* expected;
  };
  const Case cases[] = {
      {3'725, false, false, "01:02:05"},     {0, false, true, "-00:00:00"},
      {-65, false, false, "00:01:05"},       {65, false, true, "+00:01:05"},
      {-65, false, true, "-00:01:05"},       {86'399, true, false, "23:59:59"},
      {90'061, true, false, "1 d 01:01:01"}, {90'061, false, false, "25:01:01"},
      {360'000, false, false, "100:00:00"},  {kInt64Min, false, false, "2562047788015215:30:08"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Extension::ToTime(c.num, c.showDay, c.showSign), c.expected) << c.num;
  EXPECT_EQ(Extension::ToTime(int32_t{3'725}, false, false), "01:02:05");
}

// Of the units d, h, m and s, a leading zero is skipped while more units are left than showDigit
// asks for. For 5 s and two units, d and h go, then two remain and 0m 5s is printed. After the
// first printed unit zeros stay, as in 1h0m for 3,601.
TEST_F(ExtensionTimeTest, CompactDurationSkipsLeadingZerosWhileSpareUnitsRemain) {
  struct Case {
    int64_t num;
    uint32_t showDigit;
    bool showSpace;
    const char* expected;
  };
  const Case cases[] = {
      {90'061, 2, true, "1d 1h"},  {3'725, 2, false, "1h2m"},     {3'600, 1, false, "1h"},
      {5, 2, true, "0m 5s"},       {0, 1, false, "0s"},           {59, 4, true, "0d 0h 0m 59s"},
      {59, 9, false, "0d0h0m59s"}, {-3'725, 3, true, "1h 2m 5s"}, {90'061, 0, true, ""},
      {86'400, 1, false, "1d"},    {3'601, 2, false, "1h0m"},
  };
  // The uint32_t second argument picks this overload; a bool there would pick the countdown form.
  for (const auto& c : cases)
    EXPECT_EQ(Extension::ToTime(c.num, c.showDigit, c.showSpace), c.expected) << c.num;
}

TEST(ExtensionTest, SetInRangeTestsTheLowerBoundFirst) {
  EXPECT_EQ(Extension::SetInRange(-1, 0, 100), 0);
  EXPECT_EQ(Extension::SetInRange(101, 0, 100), 100);
  EXPECT_EQ(Extension::SetInRange(50, 0, 100), 50);
  EXPECT_EQ(Extension::SetInRange(5, 10, 0), 10) << "min > max: a small number gives min";
  // Not below 10 but above 0, so the upper bound applies.
  EXPECT_EQ(Extension::SetInRange(20, 10, 0), 0);
  EXPECT_EQ(Extension::SetInRange(1.5f, 0.0f, 1.0f), 1.0f);
  // NaN is neither below min nor above max, so it comes back unchanged.
  EXPECT_TRUE(std::isnan(Extension::SetInRange(std::nanf(""), 0.0f, 1.0f)));
}

TEST(ExtensionTest, DatesAreEnglishDefaultTextWithoutZone) {
  EXPECT_EQ(Extension::UnixTimeSecToStringDate(0), "1/1/1970 12:00:00 AM");
  EXPECT_EQ(Extension::UnixTimeSecToStringDate(951'832'800), "2/29/2000 2:00:00 PM");
  // Rounds down to the previous second; cutting towards zero would give midnight of 1/1/1970.
  EXPECT_EQ(Extension::UnixTimeMilliSecToStringDate(-1), "12/31/1969 11:59:59 PM");
}

TEST(ExtensionTest, ToArrayKeepsMatchingElementsInOrder) {
  const std::vector<int> list = {5, 2, 8, 1, 9};
  EXPECT_EQ(Extension::ToArray(list, [](int value) { return value > 4; }),
            (std::vector<int>{5, 8, 9}));
}

}  // namespace
