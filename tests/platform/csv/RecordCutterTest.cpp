/*
 * Cuts CSV text into records and checks the raw text, the unquoted fields and the starting line of
 * each. CutAll calls Next until it reports the end or an error, and the table test compares the
 * raw records gathered so far together with the failure flag. Malformed quoting ends the cutting,
 * but records delivered before it remain valid.
 */
#include "platform/csv/RecordCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one full pass delivered. With failed set, records holds those cut before the error.
struct Cut {
  std::vector<csv::Record> records;
  bool failed = false;
};

Cut CutAll(std::string_view text) {
  Cut cut;
  csv::RecordCutter cutter(text);
  // Reused for each call to Next, so push_back has to store a copy.
  csv::Record record;
  while (true) {
    auto status = cutter.Next(record);
    if (status == csv::RecordCutter::Status::End)
      break;
    if (status == csv::RecordCutter::Status::Error) {
      cut.failed = true;
      break;
    }
    cut.records.push_back(record);
  }
  return cut;
}

std::vector<std::string> Raws(const Cut& cut) {
  std::vector<std::string> raws;
  for (const auto& record : cut.records)
    raws.push_back(record.raw);
  return raws;
}

struct RawCase {
  const char* name;
  std::string text;
  std::vector<std::string> raws;
  bool failed;
};

class RecordCutterRaw : public testing::TestWithParam<RawCase> {};

TEST_P(RecordCutterRaw, CutsRecordsAsWritten) {
  const auto& c = GetParam();
  auto cut = CutAll(c.text);
  EXPECT_EQ(Raws(cut), c.raws);
  EXPECT_EQ(cut.failed, c.failed);
}

// A line break may be CRLF, CR or LF, and inside quotes it belongs to the field. Empty lines give
// no record, whereas a line of spaces or of bare commas does. In the refusing cases "ok" is still
// delivered, and nothing after the bad record is.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCutterRaw,
    testing::Values(RawCase{"EveryLineBreakKind", "a,b\r\nc\rd\ne", {"a,b", "c", "d", "e"}, false},
                    RawCase{"EmptyLinesAreNoRecords", "\n\na\r\n\r\n\nb\n\n", {"a", "b"}, false},
                    RawCase{"SpacesMakeARecord", "a\n   \nb", {"a", "   ", "b"}, false},
                    RawCase{"QuotedLineBreakKeepsRecordWhole",
                            "1,\"two\nlines\",3\n4",
                            {"1,\"two\nlines\",3", "4"},
                            false},
                    RawCase{
                        "QuotedCrLfInsideField", "1,\"x\r\ny\"\r\n2", {"1,\"x\r\ny\"", "2"}, false},
                    RawCase{"QuoteInsideUnquotedFieldRefuses", "ok\nab\"c\nnext", {"ok"}, true},
                    RawCase{"TextAfterClosingQuoteRefuses", "ok\n\"ab\"c,d", {"ok"}, true},
                    RawCase{"OpenQuoteAtEndRefuses", "ok\n\"never closed,\nstill", {"ok"}, true},
                    RawCase{"EmptyText", "", {}, false},
                    RawCase{"EmptyFieldsStay", ",,\n", {",,"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCutter, UnquotesFieldsAndKeepsRawText) {
  // Inside a quoted field a doubled quote stands for one quote, and the comma is plain text. raw
  // keeps the outer and doubled quotes that fields drops.
  auto cut = CutAll("7,\"Bad, \"\"Word\"\"\",x");
  ASSERT_EQ(cut.records.size(), 1u);
  EXPECT_EQ(cut.records[0].raw, "7,\"Bad, \"\"Word\"\"\",x");
  EXPECT_EQ(cut.records[0].fields, (std::vector<std::string>{"7", "Bad, \"Word\"", "x"}));
}

TEST(RecordCutter, ReportsLineOfEachRecordAndStaysFailed) {
  csv::RecordCutter cutter("a\n\n\"b\nc\"\nd\"x");
  csv::Record record;
  ASSERT_EQ(cutter.Next(record), csv::RecordCutter::Status::Record);
  EXPECT_EQ(record.line, 1u);
  ASSERT_EQ(cutter.Next(record), csv::RecordCutter::Status::Record);
  EXPECT_EQ(record.line, 3u);
  EXPECT_EQ(cutter.Next(record), csv::RecordCutter::Status::Error);
  EXPECT_NE(cutter.ErrorMessage().find("line 5"), std::string::npos);
  // An error is final: a further call must not resume behind the bad record.
  EXPECT_EQ(cutter.Next(record), csv::RecordCutter::Status::Error);
}

}  // namespace
