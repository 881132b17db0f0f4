/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 and checks them against the stored text. HashPassword
 * draws a random 16-byte salt, derives 32 bytes at 600000 iterations and joins scheme, count, salt
 * and hash with '$'. VerifyPassword splits that text back, refuses anything malformed, derives
 * again with the stored salt and count, and compares in constant time. Derive is the one call both
 * share.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>

#include "Base64.h"
#include "OpenSslError_p.h"

namespace crypto {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is refused before any derivation, so stored text cannot make one check
// run without bound.
constexpr int kMaxIterations = 10000000;

// Derives exactly out.size() bytes, so the caller sizes out first; false when OpenSSL fails.
bool Derive(std::string_view password, std::string_view salt, int iterations, std::string& out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           iterations, EVP_sha256(), static_cast<int>(out.size()),
                           reinterpret_cast<unsigned char*>(out.data())) == 1;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  std::string salt(kSaltBytes, '\0');
  std::string hash(kHashBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1 ||
      !Derive(password, salt, kIterations, hash)) {
    RaiseOpenSslError("Falha ao calcular o hash da senha");
  }
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + EncodeBase64(salt) + "$" + EncodeBase64(hash);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  std::string_view parts[4];
  // Splits on the first three '$' only; everything after the third becomes the hash.
  // "pbkdf2-sha256$600000$S$H" gives "pbkdf2-sha256", "600000", "S", "H"; fewer than three
  // separators returns false.
  for (int i = 0; i < 3; ++i) {
    const std::size_t sep = stored.find('$');
    if (sep == std::string_view::npos) return false;
    parts[i] = stored.substr(0, sep);
    stored.remove_prefix(sep + 1);
  }
  parts[3] = stored;
  if (parts[0] != kScheme) return false;
  int iterations = 0;
  // The whole field must be digits within 1..kMaxIterations: "600000x" leaves res.ptr short of the
  // end and "0" is below range, so both fail.
  auto res = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  if (res.ec != std::errc() || res.ptr != parts[1].data() + parts[1].size() || iterations < 1 ||
      iterations > kMaxIterations) {
    return false;
  }
  // Checked first because DecodeBase64 raises on bad text, while this function answers false.
  if (!IsBase64(parts[2]) || !IsBase64(parts[3])) return false;
  const std::string salt = DecodeBase64(parts[2]);
  const std::string expected = DecodeBase64(parts[3]);
  // Derived at the stored hash's length, so the comparison covers exactly its bytes.
  std::string actual(expected.size(), '\0');
  // An empty stored hash would compare zero bytes and match any password, so it is refused here.
  if (expected.empty() || !Derive(password, salt, iterations, actual)) return false;
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

}  // namespace crypto
