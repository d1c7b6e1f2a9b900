/*
 * Checks and makes signed purchase tokens. The constructor loads the shared key file, or creates
 * it, and keeps the key both as hex text and as bytes. Sign encodes the JSON and appends an HMAC
 * of the encoded text; Verify goes the other way, testing the signature first and only then
 * decoding and parsing. Every way in which a token can fail gives nullopt, while trouble with the
 * key file throws.
 */
#include "devserver/game/ReceiptVerifier.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "devserver/game/Json.h"

namespace devserver::game {

namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

// Accepts both letter cases and refuses an odd length or any other character. A pair is high digit
// times 16 plus low digit: "2f" gives 2 * 16 + 15 = 47.
std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9')
        return c - '0';
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

// SHA-256 gives 32 bytes, so the result is 64 lower-case hex digits.
std::string HmacHex(const std::string& key, const std::string& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  return Hex(digest, length);
}

// Ignores ASCII case, since hex may be written either way. CRYPTO_memcmp takes the same time
// wherever the texts differ, and it needs the equal lengths checked first.
bool SameText(std::string a, std::string b) {
  if (a.size() != b.size())
    return false;
  for (auto& c : a)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : b)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Trim(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  return text.substr(start);
}

}  // namespace

std::string ReceiptVerifier::LoadOrCreateKey(const std::string& path) {
  // O_EXCL makes creation atomic: when two processes start together, just one gets the descriptor
  // and writes the key, and the other goes on to read it. Mode 0600 keeps the file to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
      ::close(fd);
      throw std::runtime_error("no random bytes for the store key");
    }
    const std::string hex = Hex(bytes, sizeof bytes);
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size());
    ::close(fd);
    if (!written)
      throw std::runtime_error("cannot write " + path);
    return hex;
  }
  // errno must be read before any other call can change it. EEXIST alone means that there is a key
  // to read.
  if (errno != EEXIST)
    throw std::runtime_error("cannot create " + path);
  // The other side may have created the file a moment ago: wait until its key is complete.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The file is opened afresh on each attempt to see what has been written since. 100 attempts
    // 10 ms apart wait for about one second.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string key = Trim(text.str());
    // 32 bytes make 64 hex digits, so a shorter text is a key still being written. Trim has
    // already removed a trailing newline, which would otherwise count and become part of the key.
    if (key.size() >= 64)
      return key;
    ::usleep(10000);
  }
  throw std::runtime_error("the store key in " + path + " is incomplete");
}

// m_keyBytes is computed from m_keyHex, so the header must keep declaring m_keyHex first: members
// are initialized in declaration order.
ReceiptVerifier::ReceiptVerifier(const std::string& dataDir)
    : m_keyHex(LoadOrCreateKey(dataDir + "/store-key")),
      m_keyBytes(FromHex(m_keyHex).value_or(std::string())) {}

// Turns each 3 bytes into 4 characters and writes no '=' padding: "Man" becomes "TWFu", "Ma"
// becomes "TWE" and "M" becomes "TQ".
std::string ReceiptVerifier::ToBase64Url(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for input shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                   (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    out += {kBase64Url[(n >> 18) & 63], kBase64Url[(n >> 12) & 63], kBase64Url[(n >> 6) & 63],
            kBase64Url[n & 63]};
  }
  if (bytes.size() - i == 1) {
    const auto n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kBase64Url[(n >> 18) & 63], kBase64Url[(n >> 12) & 63]};
  } else if (bytes.size() - i == 2) {
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) |
                   (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {kBase64Url[(n >> 18) & 63], kBase64Url[(n >> 12) & 63], kBase64Url[(n >> 6) & 63]};
  }
  return out;
}

std::optional<std::string> ReceiptVerifier::FromBase64Url(const std::string& input) {
  std::string text = input;
  while (!text.empty() && text.back() == '=')
    text.pop_back();
  // One leftover character carries 6 bits, too few for a byte, so no encoder produces this length.
  if (text.size() % 4 == 1)
    return std::nullopt;
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    // The search covers exactly 64 characters, so a zero byte in the input cannot match the
    // terminator of the alphabet.
    const char* at = std::char_traits<char>::find(kBase64Url, 64, c);
    if (at == nullptr)
      return std::nullopt;
    buffer = (buffer << 6) | static_cast<uint32_t>(at - kBase64Url);
    bits += 6;
    // A byte is taken as soon as 8 bits are waiting, and older bits simply shift out of the top.
    // For "TWE" the count goes 6, 12 (byte out, 4 left), 10 (byte out, 2 left); the last 2 bits
    // are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::string ReceiptVerifier::Sign(const std::string& payloadJson) const {
  const std::string body = ToBase64Url(payloadJson);
  // The HMAC covers the encoded text, not the JSON, so Verify can check it without decoding
  // anything.
  return body + "." + HmacHex(m_keyBytes, body);
}

std::optional<Receipt> ReceiptVerifier::Verify(const std::string& token) const {
  // The base64url alphabet has no dot, so the last one separates body and signature. A token
  // without a dot or with an empty body is refused.
  const size_t dot = token.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return std::nullopt;
  const std::string body = token.substr(0, dot);
  const std::string signature = token.substr(dot + 1);
  // Either reading of "the key" is accepted: its 32 bytes, or the hex text as written in the file.
  if (!SameText(signature, HmacHex(m_keyBytes, body)) &&
      !SameText(signature, HmacHex(m_keyHex, body))) {
    return std::nullopt;
  }
  // Reached only with a matching signature, so unsigned input never gets to the decoder or the
  // JSON parser.
  auto payload = FromBase64Url(body);
  if (!payload)
    return std::nullopt;
  Json json = Json::parse(*payload, nullptr, false);
  if (!json.is_object())
    return std::nullopt;
  auto product = json.find("productId");
  auto order = json.find("orderId");
  if (product == json.end() || !product->is_string() || order == json.end() || !order->is_string())
    return std::nullopt;
  Receipt receipt{product->get<std::string>(), order->get<std::string>(), 0};
  // The order id is what ReceiptStore uses to recognize a credited order, so a receipt without one
  // is refused.
  if (receipt.orderId.empty())
    return std::nullopt;
  // Optional: a missing or non-integer time leaves 0 and does not reject the receipt.
  auto time = json.find("purchaseTime");
  if (time != json.end() && time->is_number_integer())
    receipt.purchaseTime = time->get<int64_t>();
  return receipt;
}

}  // namespace devserver::game
