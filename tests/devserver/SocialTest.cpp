// The social-network emulator: test-user login, profile queries and generated pictures.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

class SocialTest : public ::testing::Test {
 protected:
  // A failed login shows up as an empty token, since a missing accessToken falls back to the empty
  // string.
  std::string Login(const std::string& userId) {
    return client.PostJson("/social/v1/login", {{"userId", userId}})
        .Json()
        .value("accessToken", "");
  }
  DevServerProcess server;
  HttpsClient client = server.Client();
};

TEST_F(SocialTest, UnknownTestUserCannotLogIn) {
  EXPECT_EQ(client.PostJson("/social/v1/login", {{"userId", "999"}}).status, 404);
}

TEST_F(SocialTest, MeAnswersTheRequestedFields) {
  std::string token = Login("1000001");
  // Stops here on a failed login; otherwise each later check would fail for the same reason.
  ASSERT_FALSE(token.empty());
  auto full = client.Get("/social/v1/me?fields=name,first_name,last_name,friends",
                         {"Authorization: Bearer " + token});
  ASSERT_EQ(full.status, 200);
  auto profile = full.Json();
  EXPECT_EQ(profile["id"], "1000001");
  EXPECT_EQ(profile["name"], "Avery Stone");
  EXPECT_EQ(profile["first_name"], "Avery");
  EXPECT_EQ(profile["last_name"], "Stone");
  ASSERT_EQ(profile["friends"]["data"].size(), 2u);
  EXPECT_EQ(profile["friends"]["data"][0]["id"], "1000002");
  EXPECT_EQ(profile["friends"]["data"][0]["name"], "Blake Rivers");

  // Passes the token in the query instead of the header, so both ways are covered. The id comes
  // back without being asked for, while name and first_name must stay out.
  auto friendsOnly = client.Get("/social/v1/me?fields=friends&access_token=" + token).Json();
  EXPECT_EQ(friendsOnly["id"], "1000001");
  EXPECT_FALSE(friendsOnly.contains("name"));
  EXPECT_FALSE(friendsOnly.contains("first_name"));
  EXPECT_TRUE(friendsOnly.contains("friends"));

  EXPECT_EQ(client.Get("/social/v1/me?fields=name", {"Authorization: Bearer st.forged"}).status,
            401);
  EXPECT_EQ(client.Get("/social/v1/me?fields=name").status, 401);
}

TEST_F(SocialTest, SeededUsersCanLogIn) {
  auto seeded = server.Admin().PostJson("/admin/social/users",
                                        nlohmann::json::array({{{"id", "4242"},
                                                                {"first_name", "Dana"},
                                                                {"last_name", "Lake"},
                                                                {"friends", {"1000001"}},
                                                                {"colour", "102030"}}}));
  ASSERT_EQ(seeded.status, 200) << seeded.body;
  auto profile = client.Get("/social/v1/me?fields=name,first_name",
                            {"Authorization: Bearer " + Login("4242")});
  EXPECT_EQ(profile.Json()["first_name"], "Dana");
  // No name was sent for this user, so it has to be put together from first_name and last_name.
  EXPECT_EQ(profile.Json()["name"], "Dana Lake");
  EXPECT_EQ(server.Admin().PostJson("/admin/social/users", {{"id", "12ab"}}).status, 400);
}

// Holds the inflated image as stored, with 1 + 3 * width bytes per row: a picture 50 pixels wide
// has rows of 151 bytes, 7550 in total.
struct DecodedPng {
  uint32_t width = 0, height = 0;
  std::string pixels;  // filter byte + RGB per row
};

// Needs four bytes from at on. The step through unsigned char matters where char is signed: 0xC8
// would widen to 0xFFFFFFC8 and overwrite the higher bytes. The bytes 00 00 00 C8 give 200.
static uint32_t BigEndian(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Walks the chunks after the 8-byte signature, checks each CRC, takes the size from IHDR and
// inflates the joined IDAT data. It handles only 8-bit RGB and reports other formats as failures.
static DecodedPng DecodeRgbPng(const std::string& png) {
  DecodedPng decoded;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::string idat;
  // An empty chunk takes 12 bytes: length, type and CRC of 4 bytes each. With fewer left there is
  // no further chunk to read.
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t length = BigEndian(png, at);
    std::string type = png.substr(at + 4, 4);
    std::string data = png.substr(at + 8, length);
    uint32_t crc = BigEndian(png, at + 8 + length);
    // The CRC of a chunk covers its type and data but not its length field, hence the start at at
    // + 4 and the length + 4.
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4))
        << type;
    if (type == "IHDR") {
      decoded.width = BigEndian(data, 0);
      decoded.height = BigEndian(data, 4);
      EXPECT_EQ(data[8], 8);  // bit depth
      EXPECT_EQ(data[9], 2);  // RGB
    } else if (type == "IDAT") {
      // The IDAT chunks together form one zlib stream, so they must be joined in order before
      // inflating.
      idat += data;
    }
    at += 12 + length;
  }
  uLongf size = static_cast<uLongf>(decoded.height) * (1 + 3 * decoded.width);
  decoded.pixels.resize(size);
  // uncompress fails when the data inflates to more than size bytes, so Z_OK also rules out
  // surplus rows.
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(decoded.pixels.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
            Z_OK);
  return decoded;
}

TEST_F(SocialTest, ProfilePictureIsAPngOfTheUsersColour) {
  // The three bytes of the colour all differ, so swapped channels would be noticed.
  server.Admin().PostJson("/admin/social/users",
                          {{"id", "77"}, {"name", "Pic"}, {"colour", "c01020"}});
  struct Case {
    std::string type;
    uint32_t size;
  };
  for (const auto& c : std::vector<Case>{{"large", 200}, {"small", 50}, {"normal", 100}}) {
    auto reply = client.Get("/social/v1/77/picture?type=" + c.type);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("content-type"), "image/png");
    auto png = DecodeRgbPng(reply.body);
    EXPECT_EQ(png.width, c.size);
    EXPECT_EQ(png.height, c.size);
    ASSERT_GE(png.pixels.size(), 4u);
    // Index 0 is the filter byte of the first row, so red is at 1 and green at 2; the last byte is
    // the blue of the last pixel. Filters are not undone, so this comparison expects rows stored
    // with filter type 0.
    EXPECT_EQ(static_cast<unsigned char>(png.pixels[1]), 0xc0);
    EXPECT_EQ(static_cast<unsigned char>(png.pixels[2]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(png.pixels.back()), 0x20);
  }
  EXPECT_EQ(client.Get("/social/v1/555/picture?type=large").status, 404);
}

}  // namespace
}  // namespace devserver::testing
