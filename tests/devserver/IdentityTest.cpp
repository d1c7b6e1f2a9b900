// The identity emulator over HTTPS: accounts, errors, tokens, social sign-in and linking.
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <fstream>
#include <sstream>

#include "devserver/server/Crypto.h"
#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// The server is declared before the client because the client is built from it. Each test has its
// own server, so an e-mail address or social id used in one test is still free in the next.
class IdentityTest : public ::testing::Test {
 protected:
  HttpReply SignUpEmail(const std::string& email, const std::string& password) {
    return client.PostJson("/identity/v1/signup/email", {{"email", email}, {"password", password}});
  }
  HttpReply SignInEmail(const std::string& email, const std::string& password) {
    return client.PostJson("/identity/v1/signin/email", {{"email", email}, {"password", password}});
  }
  std::string SocialToken(const std::string& userId) {
    auto reply = client.PostJson("/social/v1/login", {{"userId", userId}});
    // ASSERT works only in functions that return void, so this helper records the failure and
    // carries on; a reply without the field then gives an empty token.
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.Json().value("accessToken", "");
  }
  // The id token in the header says which account is extended, and the access token in the body
  // says which social identity is added to it.
  HttpReply Link(const std::string& idToken, const std::string& accessToken) {
    return client.PostJson("/identity/v1/link/social", {{"accessToken", accessToken}},
                           {"Authorization: Bearer " + idToken});
  }
  // Meant for error replies only: without an error object in the body, the call to value throws.
  static std::string ErrorCode(const HttpReply& reply) {
    return reply.Json()["error"].value("code", "");
  }
  // Tests the token check alone. An account without a player gets 404 from the game, which still
  // counts as accepted.
  bool GameAccepts(const std::string& idToken) {
    return client.Get("/api/v1/player", {"id-token: " + idToken}).status != 401;
  }

  DevServerProcess server;
  HttpsClient client = server.Client();
};

TEST_F(IdentityTest, AnonymousAccountGetsWorkingTokens) {
  auto reply = client.Post("/identity/v1/signup/anonymous");
  ASSERT_EQ(reply.status, 200);
  auto session = reply.Json();
  EXPECT_EQ(session["expiresIn"], 3600);
  EXPECT_TRUE(session["isNewUser"].get<bool>());
  EXPECT_TRUE(session["account"]["isAnonymous"].get<bool>());
  EXPECT_GT(session["account"]["createdAt"].get<int64_t>(), 0);
  // Reads the account back with the new id token, which shows that the identity routes accept it
  // too, besides the game API checked below.
  auto account = client.Get("/identity/v1/account",
                            {"Authorization: Bearer " + session["idToken"].get<std::string>()});
  ASSERT_EQ(account.status, 200);
  EXPECT_EQ(account.Json()["uid"], session["uid"]);
  EXPECT_TRUE(GameAccepts(session["idToken"]));
}

TEST_F(IdentityTest, EmailAccountErrorsAreDistinct) {
  // The duplicate and wrong-password cases below depend on this account.
  ASSERT_EQ(SignUpEmail("ada@example.com", "correct horse").status, 200);
  struct Case {
    std::string name;
    HttpReply reply;
    int status;
    std::string code;
  };
  // The requests are sent while this list is being built, in the order written. The duplicate
  // differs from the first address only in its capitals, so addresses must be compared without
  // regard to case.
  const std::vector<Case> cases = {
      {"bad e-mail", SignUpEmail("not-an-email", "long enough"), 400, "INVALID_EMAIL"},
      {"e-mail with blank", SignUpEmail("a b@example.com", "long enough"), 400, "INVALID_EMAIL"},
      {"short password", SignUpEmail("bob@example.com", "12345"), 400, "WEAK_PASSWORD"},
      {"duplicate", SignUpEmail("ADA@example.com", "another one"), 409, "EMAIL_EXISTS"},
      {"wrong password", SignInEmail("ada@example.com", "wrong horse"), 401, "WRONG_PASSWORD"},
      {"unknown e-mail", SignInEmail("eve@example.com", "whatever"), 404, "EMAIL_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.reply.status, c.status) << c.name;
    EXPECT_EQ(ErrorCode(c.reply), c.code) << c.name;
  }
}

TEST_F(IdentityTest, EmailSignInFindsTheSameAccount) {
  auto signUp = SignUpEmail("ada@example.com", "correct horse");
  ASSERT_EQ(signUp.status, 200);
  // The different capitals must lead to the same account, as they do at sign-up.
  auto signIn = SignInEmail("Ada@Example.com", "correct horse");
  ASSERT_EQ(signIn.status, 200);
  EXPECT_EQ(signIn.Json()["uid"], signUp.Json()["uid"]);
  EXPECT_FALSE(signIn.Json()["isNewUser"].get<bool>());
  EXPECT_TRUE(GameAccepts(signIn.Json()["idToken"]));
}

TEST_F(IdentityTest, SecretsAreNotStoredInTheClear) {
  auto signUp = SignUpEmail("ada@example.com", "correct horse battery");
  ASSERT_EQ(signUp.status, 200);
  // The social token is issued before the server stops, so that it would be among the stored data
  // if it were kept as it is.
  std::string social = SocialToken("1000001");
  server.Stop();  // flush the database
  std::string everything;
  // Joins the raw bytes of the files directly in the data directory, so a secret is found
  // whichever of them holds it.
  for (const auto& entry : std::filesystem::directory_iterator(server.DataDir())) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    everything += bytes.str();
  }
  EXPECT_EQ(everything.find("correct horse battery"), std::string::npos);
  EXPECT_EQ(everything.find(signUp.Json()["refreshToken"].get<std::string>()), std::string::npos);
  EXPECT_EQ(everything.find(social), std::string::npos);
  server.Start();
}

// Builds an OpenSSL public key from the modulus and exponent of a JWK. Both are big-endian bytes
// in base64url, the byte order that BN_bin2bn expects. The caller owns the result and must free
// it.
static EVP_PKEY* KeyFromJwk(const nlohmann::json& jwk) {
  auto n = *Crypto::FromBase64Url(jwk["n"].get<std::string>());
  auto e = *Crypto::FromBase64Url(jwk["e"].get<std::string>());
  BIGNUM* modulus = BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), n.size(), nullptr);
  BIGNUM* exponent = BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), e.size(), nullptr);
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, modulus);
  OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, exponent);
  // The builder only refers to the two numbers until this call copies them, so they must not be
  // freed earlier.
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  EVP_PKEY* key = nullptr;
  EVP_PKEY_fromdata_init(context);
  EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params);
  EVP_PKEY_CTX_free(context);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  BN_free(modulus);
  BN_free(exponent);
  return key;
}

// Checks the signature with OpenSSL directly and nothing but the published key, so the result does
// not rest on the server's own verification code.
TEST_F(IdentityTest, IdTokenIsAnRs256JwtVerifiableWithThePublishedKeySet) {
  auto session = client.Post("/identity/v1/signup/anonymous").Json();
  std::string token = session["idToken"];
  auto jwks = client.Get("/identity/v1/jwks").Json();
  // With exactly one key published, index 0 below must be the key that signed the token.
  ASSERT_EQ(jwks["keys"].size(), 1u);
  size_t first = token.find('.');
  size_t second = token.find('.', first + 1);
  auto header = nlohmann::json::parse(*Crypto::FromBase64Url(token.substr(0, first)));
  auto payload =
      nlohmann::json::parse(*Crypto::FromBase64Url(token.substr(first + 1, second - first - 1)));
  EXPECT_EQ(header["alg"], "RS256");
  EXPECT_EQ(header["kid"], jwks["keys"][0]["kid"]);
  EXPECT_EQ(payload["sub"], session["uid"]);
  // The issuer and audience must be the ones the settings overlay announces, since that is where a
  // client learns what to expect.
  EXPECT_EQ(payload["iss"], server.Overlay()["identity"]["issuer"]);
  EXPECT_EQ(payload["aud"], server.Overlay()["identity"]["audience"]);
  EXPECT_EQ(payload["exp"].get<int64_t>() - payload["iat"].get<int64_t>(), 3600);

  EVP_PKEY* key = KeyFromJwk(jwks["keys"][0]);
  ASSERT_NE(key, nullptr);
  std::string signature = *Crypto::FromBase64Url(token.substr(second + 1));
  // The signature covers the encoded text up to the second dot, not the decoded JSON.
  std::string signedPart = token.substr(0, second);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key);
  // The call gives 1 for a match, 0 for a mismatch and possibly a negative number on an error, so
  // the check below compares with 1 and not just with zero. The result is stored so that the
  // context and key are freed before it is checked.
  int verified = EVP_DigestVerify(
      context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
      reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size());
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  EXPECT_EQ(verified, 1);
}

TEST_F(IdentityTest, RefreshTokenGivesANewIdTokenUntilSignedOut) {
  auto session = client.Post("/identity/v1/signup/anonymous").Json();
  std::string refreshToken = session["refreshToken"];
  auto refreshed = client.PostJson("/identity/v1/token", {{"refreshToken", refreshToken}});
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(refreshed.Json()["uid"], session["uid"]);
  EXPECT_TRUE(GameAccepts(refreshed.Json()["idToken"]));
  EXPECT_EQ(client.PostJson("/identity/v1/token", {{"refreshToken", "rt.bogus"}}).status, 401);
  EXPECT_EQ(client.PostJson("/identity/v1/signout", {{"refreshToken", refreshToken}}).status, 204);
  // The same refresh token worked before the sign-out, so this 401 comes from the sign-out and not
  // from a malformed token.
  EXPECT_EQ(client.PostJson("/identity/v1/token", {{"refreshToken", refreshToken}}).status, 401);
}

TEST_F(IdentityTest, SocialSignInCreatesThenFindsTheAccount) {
  auto first =
      client.PostJson("/identity/v1/signin/social", {{"accessToken", SocialToken("1000001")}});
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.Json()["isNewUser"].get<bool>());
  EXPECT_EQ(first.Json()["account"]["facebookId"], "1000001");
  // A second login for the same user id must find the account by that id and not create another
  // one.
  auto again =
      client.PostJson("/identity/v1/signin/social", {{"accessToken", SocialToken("1000001")}});
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.Json()["uid"], first.Json()["uid"]);
  EXPECT_FALSE(again.Json()["isNewUser"].get<bool>());
  auto forged = client.PostJson("/identity/v1/signin/social", {{"accessToken", "st.forged"}});
  EXPECT_EQ(forged.status, 401);
  EXPECT_EQ(ErrorCode(forged), "INVALID_SOCIAL_TOKEN");
}

TEST_F(IdentityTest, LinkingKeepsTheGuestAndRefusesACredentialInUse) {
  TestAccount guest = server.SignUpAnonymous();
  auto linked = Link(guest.idToken, SocialToken("1000002"));
  ASSERT_EQ(linked.status, 200) << linked.body;
  // Linking changes the guest account in place: the uid stays, so what the game keeps under it
  // stays reachable, while the account stops being anonymous.
  EXPECT_EQ(linked.Json()["uid"], guest.uid);
  EXPECT_EQ(linked.Json()["account"]["facebookId"], "1000002");
  EXPECT_FALSE(linked.Json()["account"]["isAnonymous"].get<bool>());

  TestAccount otherGuest = server.SignUpAnonymous();
  // The identity 1000002 already belongs to the first guest, so a second account cannot take it.
  auto inUse = Link(otherGuest.idToken, SocialToken("1000002"));
  EXPECT_EQ(inUse.status, 409);
  EXPECT_EQ(ErrorCode(inUse), "CREDENTIAL_ALREADY_IN_USE");
  // Signing in with that credential reaches the account that owns it.
  auto owner =
      client.PostJson("/identity/v1/signin/social", {{"accessToken", SocialToken("1000002")}});
  // Shows that the refused link left the credential with its first owner.
  EXPECT_EQ(owner.Json()["uid"], guest.uid);

  // The identity 1000003 is still free, so the refusal here is about the guest, who already has a
  // social identity linked.
  auto second = Link(guest.idToken, SocialToken("1000003"));
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(ErrorCode(second), "PROVIDER_ALREADY_LINKED");
  // One of the two tokens is bad in each of these calls: first the id token, then the access
  // token. The second call uses the other guest, who has nothing linked, so that
  // PROVIDER_ALREADY_LINKED cannot be the answer.
  EXPECT_EQ(Link("not-a-token", SocialToken("1000003")).status, 401);
  EXPECT_EQ(ErrorCode(Link(otherGuest.idToken, "st.forged")), "INVALID_SOCIAL_TOKEN");
}

}  // namespace
}  // namespace devserver::testing
