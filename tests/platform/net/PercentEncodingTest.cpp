/*
 * Checks that percent-encoding keeps unreserved characters and writes other bytes as upper-case
 * hex, one UTF-8 byte at a time, so a space becomes %20 and not a plus.
 */
#include "platform/net/PercentEncoding.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(PercentEncodingTest, KeepsUnreservedAndEncodesEveryOtherByte) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"Az09-._~", "Az09-._~"}, Case{"a b&c", "a%20b%26c"},
                        Case{"#+/?=%", "%23%2B%2F%3F%3D%25"},
                        Case{"\xE6\x97\xA5\xC3\xA9", "%E6%97%A5%C3%A9"}, Case{"", ""}}) {
    EXPECT_EQ(PercentEncoding::Encode(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace net
