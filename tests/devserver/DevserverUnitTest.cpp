// Pure pieces of the devserver's HTTP layer, without a network.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "devserver/server/Crypto.h"
#include "devserver/server/DataDir.h"
#include "devserver/server/FaultRules.h"
#include "devserver/server/HttpUtil.h"
#include "devserver/server/IdTokenIssuer.h"
#include "devserver/server/RsaKey.h"

namespace devserver {
namespace {

// Crypto::Hex is compared with lower-case text, so each line checks the digest and the hex encoder
// together.
TEST(CryptoTest, MatchesPublishedVectors) {
  EXPECT_EQ(Crypto::Hex(Crypto::Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231 test case 2.
  EXPECT_EQ(Crypto::Hex(Crypto::HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // RFC 7914 section 11, PBKDF2-HMAC-SHA256 with 1 iteration.
  EXPECT_EQ(Crypto::Hex(Crypto::Pbkdf2Sha256("passwd", "salt", 1, 16)),
            "55ac046e56e3089fec1691c22544b605");
}

TEST(CryptoTest, Base64UrlRoundTripsAndRejectsNonCanonicalText) {
  // The lengths 0 to 3 cover each remainder modulo 3, and so each possible tail of the encoding.
  // The last string is given its length of 4 because it holds a zero byte, at which a construction
  // from the bare literal would stop.
  for (std::string bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                            std::string("\xff\xfe\x00\x01", 4)}) {
    // The result is an optional compared with a plain string, so it must hold a value. Empty text
    // therefore has to decode to an empty string and not count as a failure.
    EXPECT_EQ(Crypto::FromBase64Url(Crypto::Base64Url(bytes)), bytes);
  }
  // The bits 11111011 11111111 split into 62, 63 and, padded with two zero bits, 60. These are the
  // characters -, _ and 8, with no = padding after them.
  EXPECT_EQ(Crypto::Base64Url("\xfb\xff"), "-_8");
  EXPECT_FALSE(Crypto::FromBase64Url("Zm9v+"));  // standard alphabet
  // Z and h stand for 25 and 33, which give the byte 0x66 and the four spare bits 0001. The
  // accepted spelling of that byte is Zg.
  EXPECT_FALSE(Crypto::FromBase64Url("Zh"));     // leftover bits not zero
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(Crypto::FromBase64Url("Z"));
}

TEST(HttpUtilTest, QueryDecodingKeepsPlusAndDecodesPercent) {
  struct Case {
    std::string raw;
    std::string key;
    std::string value;
  };
  // A plus sign stays a plus, and a broken escape such as %zz stays as written instead of failing
  // the query. A key without an equals sign gets an empty value. In a%3Db=c the split is at the
  // literal equals sign and decoding comes after it, which gives the key a=b.
  const std::vector<Case> cases = {
      {"name=a%2Bb", "name", "a+b"}, {"name=a+b", "name", "a+b"},
      {"name=a%20b", "name", "a b"}, {"name=%E3%81%82", "name", "\xe3\x81\x82"},
      {"name=100%", "name", "100%"}, {"name=%zz", "name", "%zz"},
      {"flag", "flag", ""},          {"a%3Db=c", "a=b", "c"},
  };
  for (const auto& c : cases) {
    auto query = HttpUtil::ParseQuery(c.raw);
    // This has to be an ASSERT, as the next line dereferences what find returns.
    ASSERT_EQ(query.count(c.key), 1u) << c.raw;
    EXPECT_EQ(query.find(c.key)->second, c.value) << c.raw;
  }
  // The empty piece between the two ampersands does no harm, and a repeated key keeps both of its
  // values.
  auto repeated = HttpUtil::ParseQuery("x=1&&x=2");
  EXPECT_EQ(repeated.count("x"), 2u);
}

// The first rule added that fits the request wins, so the order of the Add calls and of the Take
// calls both matter. One GET uses up the 500 rule, and the same request then falls through to the
// wildcard. The uid rule stays hidden because the wildcard before it also covers /api/v1/spin.
TEST(FaultRulesTest, FirstMatchingRuleAppliesAndCountedRulesExpire) {
  FaultRules rules;
  rules.Add({{"route", "/api/v1/player"}, {"method", "GET"}, {"status", 500}, {"count", 1}});
  rules.Add({{"route", "/api/v1/*"}, {"status", 404}});
  rules.Add({{"route", "/api/v1/spin"}, {"uid", "u1"}, {"status", 503}});
  EXPECT_EQ(rules.Take("POST", "/api/v1/player", "")->status, 404) << "method must match";
  EXPECT_EQ(rules.Take("GET", "/api/v1/player", "")->status, 500);
  EXPECT_EQ(rules.Take("GET", "/api/v1/player", "")->status, 404) << "count 1 is used up";
  EXPECT_EQ(rules.Take("POST", "/api/v1/spin", "u1")->status, 404) << "earlier rule first";
  // Paths outside the /api/v1/ prefix fit no rule, and Take then returns an empty result.
  EXPECT_FALSE(rules.Take("GET", "/identity/v1/jwks", ""));
  EXPECT_FALSE(rules.Take("GET", "/api/v2/player", ""));
}

TEST(FaultRulesTest, BodyFaults) {
  FaultRule rule;
  const std::string object = R"({"a":1,"b":2})";
  // The truncated fault keeps the first 6 of the object's 13 characters, which no longer parse as
  // JSON. A rule with an empty body fault leaves the reply as it was.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"null", "null"},          {"empty", ""},        {"empty-object", "{}"},
      {"truncated", "{\"a\":1"}, {"wrong-kind", "[]"}, {"", object},
  };
  for (const auto& [body, expected] : cases) {
    rule.body = body;
    EXPECT_EQ(FaultRules::MangleBody(rule, object), expected) << body;
  }
  // The replacement for wrong-kind depends on the reply: an object turns into an array, and here
  // an array turns into an object.
  rule.body = "wrong-kind";
  EXPECT_EQ(FaultRules::MangleBody(rule, "[1]"), "{}");
}

class IdTokenIssuerTest : public ::testing::Test {
 protected:
  static RsaKey& Key() {
    // Generating an RSA key is slow, so one key is made on first use and shared by the tests of
    // this fixture, while each test builds its own issuer around it.
    static RsaKey key = RsaKey::Generate();
    return key;
  }
  IdTokenIssuer issuer{Key()};
  // Issue and Verify take the current time as an argument, so expiry is tested against this fixed
  // clock without waiting.
  static constexpr int64_t kNow = 1'700'000'000;
};

TEST_F(IdTokenIssuerTest, AcceptsItsOwnTokenUntilItExpires) {
  std::string token = issuer.Issue("uid-1", "anonymous", kNow);
  auto claims = issuer.Verify(token, kNow + 10);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->uid, "uid-1");
  EXPECT_EQ(claims->expiresAt, kNow + 3600);
  // The end of the lifetime is exclusive: 3599 seconds after issue the token still counts, at 3600
  // it does not.
  EXPECT_TRUE(issuer.Verify(token, kNow + 3599));
  EXPECT_FALSE(issuer.Verify(token, kNow + 3600));
}

TEST_F(IdTokenIssuerTest, RejectsTokensItDidNotSign) {
  static RsaKey otherKey = RsaKey::Generate();
  IdTokenIssuer other(otherKey);
  std::string good = issuer.Issue("uid-1", "anonymous", kNow);
  size_t first = good.find('.');
  size_t second = good.rfind('.');
  // Joins a new header and payload to the signature of the good token. The substring from the
  // second dot brings that dot along, so none is added here.
  auto forge = [&](const nlohmann::json& header, const nlohmann::json& payload) {
    return Crypto::Base64Url(header.dump()) + "." + Crypto::Base64Url(payload.dump()) +
           good.substr(second);
  };
  auto payload =
      nlohmann::json::parse(*Crypto::FromBase64Url(good.substr(first + 1, second - first - 1)));
  auto header = nlohmann::json::parse(*Crypto::FromBase64Url(good.substr(0, first)));
  auto otherSubject = payload;
  otherSubject["sub"] = "uid-2";
  auto noneHeader = header;
  noneHeader["alg"] = "none";
  auto hmacHeader = header;
  hmacHeader["alg"] = "HS256";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"other key", other.Issue("uid-1", "anonymous", kNow)},
      {"changed payload", forge(header, otherSubject)},
      {"alg none", forge(noneHeader, payload).substr(0, second + 1)},
      {"alg HS256", forge(hmacHeader, payload)},
      {"empty", ""},
      {"two parts", good.substr(0, second)},
      {"four parts", good + ".x"},
  };
  // Verifying at the moment of issue rules out expiry as the reason for a rejection.
  for (const auto& [name, token] : cases)
    EXPECT_FALSE(issuer.Verify(token, kNow)) << name;
}

TEST_F(IdTokenIssuerTest, RejectsWrongIssuerOrAudienceEvenWhenSigned) {
  // Signs an arbitrary payload with the fixture's own key and key id, so the signature holds and
  // the claims alone decide. What is signed is the encoded text of header, dot and payload, not
  // the JSON.
  auto sign = [&](nlohmann::json payload) {
    std::string input =
        Crypto::Base64Url(nlohmann::json({{"alg", "RS256"}, {"kid", issuer.KeyId()}}).dump()) +
        "." + Crypto::Base64Url(payload.dump());
    return input + "." + Crypto::Base64Url(Key().SignSha256(input));
  };
  nlohmann::json payload = {{"iss", IdTokenIssuer::kIssuer},
                            {"aud", IdTokenIssuer::kAudience},
                            {"sub", "u"},
                            {"iat", kNow},
                            {"exp", kNow + 60}};
  // The unchanged payload must pass first; otherwise the rejections below could come from a badly
  // built token.
  EXPECT_TRUE(issuer.Verify(sign(payload), kNow));
  auto wrongIssuer = payload;
  wrongIssuer["iss"] = "https://elsewhere.test";
  auto wrongAudience = payload;
  wrongAudience["aud"] = "another-project";
  auto noSubject = payload;
  noSubject["sub"] = "";
  auto textExpiry = payload;
  // The expiry must be a JSON number. This text is refused although the number it spells lies far
  // after kNow.
  textExpiry["exp"] = "99999999999";
  for (const auto& bad : {wrongIssuer, wrongAudience, noSubject, textExpiry}) {
    EXPECT_FALSE(issuer.Verify(sign(bad), kNow)) << bad.dump();
  }
}

TEST(RsaKeyTest, AKeptKeyIsLoadedWithoutGeneratingAnother) {
  // The random suffix keeps runs at the same time out of each other's directory.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qm-rsa-" + Crypto::RandomHex(8));
  DataDir dir(root);
  int generated = 0;
  const auto generate = [&generated] {
    ++generated;
    return RsaKey::Generate();
  };
  const std::string first = RsaKey::LoadOrCreate(dir, "key.pem", generate).PrivatePem();
  EXPECT_EQ(generated, 1);
  // Each round loads the key as a new server start would, and must give back the same PEM text
  // without calling generate.
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(RsaKey::LoadOrCreate(dir, "key.pem", generate).PrivatePem(), first);
  }
  EXPECT_EQ(generated, 1) << "a key was generated although the file held one";
  // A file that holds no key leads to an exception and is not replaced by a new key.
  dir.WriteAtomically("key.pem", "not a key", 0600);
  EXPECT_THROW(RsaKey::LoadOrCreate(dir, "key.pem", generate), std::runtime_error);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace devserver
