/*
 * Tests the Base64 helpers: known vectors both ways, every byte value and a multi-megabyte input
 * checked against a bit-by-bit encoder written here, and which texts IsBase64 accepts, with
 * DecodeBase64 raising ECryptoError for each refused non-empty one. It also checks at compile time
 * that ECryptoError derives from Exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Base64.h"
#include "CryptoError.h"
#include "Exception.h"

namespace {

static_assert(std::is_base_of_v<Exception, crypto::ECryptoError>);

// A plain bit-by-bit encoder, to check the library's on long inputs.
std::string Reference(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // bits gathers input bits and count says how many of its low bits are not yet written; each pass
  // writes the top 6 of those.
  unsigned bits = 0;
  int count = 0;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    // bits may wrap on long input; only its low count + 6 bits are ever read, which unsigned
    // wrapping leaves intact.
    bits = (bits << 8) | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      // For "f" (0x66), count reaches 8 and bits >> 2 is 25, written as 'Z'; the 2 bits 10 stay
      // behind.
      out += kAlphabet[(bits >> count) & 63u];
    }
  }
  // Leftover bits are padded with zeros to 6: for "f" the bits 10 become 100000, that is 32 or
  // 'g', and the '=' loop below makes "Zg==".
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63u];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

TEST(Base64, PublishedVectorsBothWays) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::EncodeBase64(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(crypto::DecodeBase64(c.text), c.bytes) << c.text;
  }
}

TEST(Base64, EveryByteValueAndLongInputs) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(crypto::EncodeBase64(all), Reference(all));
  EXPECT_EQ(crypto::DecodeBase64(crypto::EncodeBase64(all)), all);

  // Longer than one slice given to OpenSSL, and not a multiple of three.
  std::string big;
  // Grows until the size reaches (7 << 20) + 2 bytes; byte i is the low 8 bits of (i * 7919) >> 3.
  for (std::size_t i = 0; big.size() < (7u << 20) + 2; ++i) big += static_cast<char>((i * 7919) >> 3);
  const std::string text = crypto::EncodeBase64(big);
  EXPECT_EQ(text, Reference(big));
  EXPECT_EQ(crypto::DecodeBase64(text), big);
}

TEST(Base64, ShapeOfTheText) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"QQ==", true},    {"QUJD", true},   {"QUI=", true},         {"+/+/", true},   {"", false},
      {"QQ=", false},    {"Q===", false},  {"====", false},        {"QQ-=", false},  {"QQ=A", false},
      {"QUJD\n", false}, {" QUJD", false}, {"QUJ\xC3\xA9", false}, {"QUJDQ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::IsBase64(c.text), c.ok) << c.text;
    // Empty text is not Base64 for IsBase64, yet decodes without throwing (the first vector test
    // decodes "" to ""), so it joins the no-throw branch.
    if (c.ok || !*c.text) {
      EXPECT_NO_THROW(crypto::DecodeBase64(c.text)) << c.text;
    } else {
      EXPECT_THROW(crypto::DecodeBase64(c.text), crypto::ECryptoError) << c.text;
    }
  }
}

}  // namespace
