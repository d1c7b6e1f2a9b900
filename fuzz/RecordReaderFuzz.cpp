// Feeds arbitrary text to the record reader as the largest replies, and checks that what
// it accepts writes back and reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "src/network/schemas/ActivitySchema.h"
#include "src/network/schemas/BatchResultsSchema.h"
#include "src/network/schemas/DailyLoginSchema.h"
#include "src/network/schemas/LeaderboardSchema.h"
#include "src/network/schemas/MailsSchema.h"
#include "src/network/schemas/PlayerSchema.h"

namespace {

template <class T>
void ReadAndRoundTrip(std::string_view text) {
  std::optional<T> record;
  if (!json::Reader::Read(text, record) || !record)
    return;
  const std::string written = json::Writer::Write(*record);
  std::optional<T> again;
  if (!json::Reader::Read(written, again) || !again)
    std::abort();
  if (json::Writer::Write(*again) != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadAndRoundTrip<game::PlayerSchema>(text);
  ReadAndRoundTrip<game::MailsSchema>(text);
  ReadAndRoundTrip<game::LeaderboardSchema>(text);
  ReadAndRoundTrip<game::DailyLoginSchema>(text);
  ReadAndRoundTrip<std::vector<game::ActivitySchema>>(text);
  ReadAndRoundTrip<game::BatchResultsSchema>(text);
  return 0;
}
