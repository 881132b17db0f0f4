/*
 * Stores passwords as PBKDF2-HMAC-SHA256 hashes computed by OpenSSL, in the text form
 * scheme$iterations$salt$hash, with salt and hash in Base64. HashPassword takes a fresh random
 * salt each time, so one password gives different strings. VerifyPassword recomputes with the
 * stored count and salt and compares with CRYPTO_memcmp; a malformed stored string yields false.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace db {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10000000;

std::string Base64(const unsigned char* data, int size) {
  // Four characters per started group of three bytes: 16 bytes give 24, 32 give 44.
  std::string out(static_cast<std::size_t>(4 * ((size + 2) / 3)), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, size);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool FromBase64(std::string_view text, std::vector<unsigned char>& out) {
  // EVP_DecodeBlock works on whole groups of four, so other lengths are rejected first.
  if (text.empty() || text.size() % 4 != 0) return false;
  out.assign(text.size() / 4 * 3, 0);
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return false;
  // Example: a 24-character salt ending in == decodes to 18 bytes, cut to 16.
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (text.ends_with("==")) {
    size -= 2;
  } else if (text.ends_with("=")) {
    size -= 1;
  }
  out.resize(size);
  return true;
}

bool Derive(std::string_view password, const unsigned char* salt, int saltSize, int iterations, unsigned char* out,
            int outSize) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, saltSize, iterations, EVP_sha256(),
                           outSize, out) == 1;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  unsigned char salt[kSaltBytes];
  unsigned char hash[kHashBytes];
  if (RAND_bytes(salt, sizeof salt) != 1 || !Derive(password, salt, sizeof salt, kIterations, hash, sizeof hash)) {
    throw std::runtime_error("Falha ao calcular o hash da senha");
  }
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + Base64(salt, sizeof salt) + "$" +
         Base64(hash, sizeof hash);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  std::string_view parts[4];
  // Splits at the first three '$'; everything after the third is the hash.
  for (int i = 0; i < 3; ++i) {
    const std::size_t sep = stored.find('$');
    if (sep == std::string_view::npos) return false;
    parts[i] = stored.substr(0, sep);
    stored.remove_prefix(sep + 1);
  }
  parts[3] = stored;
  if (parts[0] != kScheme) return false;
  int iterations = 0;
  auto res = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  // The count must parse completely and lie within 1 to kMaxIterations, which bounds the work a
  // stored string can demand.
  if (res.ec != std::errc() || res.ptr != parts[1].data() + parts[1].size() || iterations < 1 ||
      iterations > kMaxIterations) {
    return false;
  }
  std::vector<unsigned char> salt, expected;
  if (!FromBase64(parts[2], salt) || !FromBase64(parts[3], expected) || expected.empty()) return false;
  // The derived length follows the stored hash, so both sides compare over the same number of
  // bytes.
  std::vector<unsigned char> actual(expected.size());
  if (!Derive(password, salt.data(), static_cast<int>(salt.size()), iterations, actual.data(),
              static_cast<int>(actual.size()))) {
    return false;
  }
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

}  // namespace db
