/*
 * Checks Digest against published vectors for each algorithm, and checks that THasher fed in
 * pieces gives the digest of the whole, starts over after Final, and handles a million-byte input.
 * Hex turns raw digest bytes into lowercase hex for the comparisons.
 */
#include <gtest/gtest.h>

#include <string>

#include "Digest.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    // High nibble first: byte 0x9f gives '9' then 'f'.
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

using crypto::TDigest;

// Published test vectors (RFC 1321, FIPS 180, the RIPEMD-160 authors' page).
TEST(Digest, PublishedVectors) {
  const struct {
    TDigest algorithm;
    const char* input;
    const char* hex;
  } cases[] = {
      {TDigest::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {TDigest::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {TDigest::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {TDigest::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {TDigest::Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {TDigest::Ripemd160, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(crypto::Digest(c.algorithm, c.input)), c.hex) << c.input;
  }
}

TEST(Digest, PiecesGiveTheDigestOfTheWhole) {
  // FIPS 180's two-block message.
  const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  crypto::THasher hasher(TDigest::Sha1);
  // Five-byte slices; the 56-byte message ends in a 1-byte slice, so an uneven last piece is
  // covered as well.
  for (std::size_t at = 0; at < message.size(); at += 5) hasher.Update(std::string_view(message).substr(at, 5));
  EXPECT_EQ(Hex(hasher.Final()), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // The hasher starts over after Final.
  EXPECT_EQ(Hex(hasher.Final()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  // A million "a".
  hasher.Update(std::string(1000000, 'a'));
  // The previous Final left the hasher fresh, so this digest covers only the million 'a'.
  EXPECT_EQ(Hex(hasher.Final()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

}  // namespace
