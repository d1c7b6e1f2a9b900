/*
 * Checks how format items with an index, width and pattern turn into text. An item that can't be
 * resolved is left in the output exactly as written, and the items around it are still filled in.
 * The good and the broken formats sit in tables, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "src/framework/CompositeFormat.h"

namespace {

using game::CompositeFormat;

TEST(CompositeFormatTest, ThePlaceholdersOfTheGamesTexts) {
  struct Case {
    // Just a label for the failure message; the format under test is the one in the call.
    const char* format;
    std::string expected;
    std::string actual;
  };
  // The sign follows the rounded value: 1234567.5 under N0 becomes 1,234,568, and -0.4 becomes 0
  // with no minus. Zeros set a minimum width, so 7 under 00 gives 07 but 123 stays 123. The
  // largest uint64 has to stay an integer throughout, since a double would round it up by one.
  const Case cases[] = {
      {"{0}", "42", CompositeFormat::Format("{0}", {42})},
      {"{1:00}", "a 07", CompositeFormat::Format("{0} {1:00}", {"a", 7})},
      {"{0:00} wide", "123", CompositeFormat::Format("{0:00}", {123})},
      {"{0:N0}", "1,234,568", CompositeFormat::Format("{0:N0}", {1234567.5})},
      {"{0:N0} int", "-1,000", CompositeFormat::Format("{0:N0}", {-1000})},
      {"{0:N2}", "1,234.50", CompositeFormat::Format("{0:N2}", {1234.5})},
      {"{0:0.0}", "2.5", CompositeFormat::Format("{0:0.0}", {2.46f})},
      {"{0:0.0} int", "3.0", CompositeFormat::Format("{0:0.0}", {3})},
      {"{0:P0}", "45%", CompositeFormat::Format("{0:P0}", {0.45f})},
      {"{0:P0} full", "100%", CompositeFormat::Format("{0:P0}", {1.0f})},
      {"{0:D3}", "-007", CompositeFormat::Format("{0:D3}", {-7})},
      {"{0:F1}", "-0.1", CompositeFormat::Format("{0:F1}", {-0.05})},
      {"braces", "{0} 5 }", CompositeFormat::Format("{{0}} {0} }}", {5})},
      {"repeat", "x-x", CompositeFormat::Format("{0}-{0}", {"x"})},
      {"alignment", "   ab|cd  |", CompositeFormat::Format("{0,5}|{1,-4}|", {"ab", "cd"})},
      {"text ignores pattern", "abc", CompositeFormat::Format("{0:N0}", {"abc"})},
      {"bool", "True", CompositeFormat::Format("{0}", {true})},
      {"float default", "0.1", CompositeFormat::Format("{0}", {0.1f})},
      {"uint64", "18,446,744,073,709,551,615",
       CompositeFormat::Format("{0:N0}", {std::numeric_limits<uint64_t>::max()})},
      {"custom grouping", "1,234,567", CompositeFormat::Format("{0:#,0}", {1234567})},
      {"custom quoted", "12 pts", CompositeFormat::Format("{0:#' pts'}", {12})},
      {"custom escaped", "12#", CompositeFormat::Format("{0:0\\#}", {12})},
      {"negative rounds to zero", "0", CompositeFormat::Format("{0:N0}", {-0.4})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.actual, c.expected) << c.format;
}

TEST(CompositeFormatTest, BrokenOrUnknownItemsStayAsWritten) {
  const char* const kept[] = {
      "{1}",         // no such argument
      "{}",          // no index
      "{x}",         // not a number
      "{0",          // unterminated
      "{0:N0",       // unterminated pattern
      "{-1}",        // negative index
      "{0:Q4}",      // unknown standard pattern
      "{0:D2x}",     // custom pattern without digit places
      "{0,99999}",   // alignment out of range
      "{0:N100}",    // precision beyond what a text may ask
      "{0:0.0E+0}",  // scientific notation is not supported
      "{9999999}",   // index too long
      "}",           // lone closing brace
      "{",           // lone opening brace
      "{0:'open}",   // unterminated quote
  };
  // Argument 0 exists and is a number, so a format that names item 0 fails for its own syntax and
  // not for want of a value.
  for (const char* format : kept)
    EXPECT_EQ(CompositeFormat::Format(format, {1.5}), format) << format;
  // D works on integers, as -7 under D3 shows above; here the fraction leaves the item unfilled.
  EXPECT_EQ(CompositeFormat::Format("{0:D2}", {1.5}), "{0:D2}") << "D needs an integer";
  EXPECT_EQ(CompositeFormat::Format("a {1} b {0}", {"x"}), "a {1} b x");
  EXPECT_EQ(CompositeFormat::Format("{0} {1}", {}), "{0} {1}");
}

TEST(CompositeFormatTest, NonFiniteNumbersPrintTheirNames) {
  // The patterns don't apply to such values: grouping and decimal places are dropped and the name
  // is printed alone.
  EXPECT_EQ(CompositeFormat::Format("{0:N0}", {std::numeric_limits<double>::quiet_NaN()}), "NaN");
  EXPECT_EQ(CompositeFormat::Format("{0:0.0}", {-std::numeric_limits<double>::infinity()}),
            "-Infinity");
}

}  // namespace
