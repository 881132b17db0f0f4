#pragma once
// Message digests over byte strings, in one call or fed piece by piece (a
// stream read in blocks). Results are the raw digest bytes.

#include <memory>
#include <string>
#include <string_view>

namespace crypto {

enum class TDigest { Md5, Sha1, Sha256, Sha512, Ripemd160 };

// Raises ECryptoError with OpenSSL's text when the digest cannot be computed.
std::string Digest(TDigest algorithm, std::string_view bytes);

// One digest computed over several pieces.
class THasher {
 public:
  // Raises ECryptoError when OpenSSL cannot start the digest.
  explicit THasher(TDigest algorithm);
  ~THasher();
  THasher(const THasher&) = delete;
  THasher& operator=(const THasher&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything given so far; the hasher starts over afterwards.
  std::string Final();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace crypto
