#pragma once
// X.509 certificates and RSA private keys as the signing layer needs them: the
// key and certificate of a PKCS#12 file, a certificate read from DER, the
// certificate's printed fields, and PKCS#1 v1.5 signatures of a digest computed
// beforehand (so a long text can be digested piece by piece). Each object owns
// its OpenSSL object behind a private Impl; copies share it (it never changes).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Digest.h"

namespace crypto {

class Certificate {
 public:
  // An empty certificate: Empty() is true and every other call raises ECryptoError.
  Certificate() = default;
  // Raises ECryptoError when the bytes are not one DER certificate.
  static Certificate FromDer(std::string_view der);

  bool Empty() const { return !impl_; }
  std::string Der() const;
  // The serial number's bytes as stored, most significant first.
  std::string SerialNumber() const;
  // Subject and issuer as "C=BR, O=Name, CN=Holder": short names, entries in
  // the certificate's order joined by ", ", values in UTF-8 and not escaped.
  std::string Subject() const;
  std::string Issuer() const;
  // End of validity as Unix time (seconds since 1970-01-01 UTC).
  std::int64_t NotAfter() const;
  // The value of the first subject-alternative-name entry of kind otherName
  // whose type is the dotted OID: the content of a string value (OCTET STRING,
  // UTF8String, IA5String, ...), else the value's DER. Empty when there is none.
  std::string OtherName(std::string_view oid) const;
  // True when the signature is the PKCS#1 v1.5 signature of the digest (made
  // with `algorithm`) by this certificate's RSA key. Any failure gives false.
  bool VerifyDigest(TDigest algorithm, std::string_view digest, std::string_view signature) const;

 private:
  friend struct Pkcs12Reader;
  struct Impl;
  explicit Certificate(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

class PrivateKey {
 public:
  // An empty key: Empty() is true and SignDigest raises ECryptoError.
  PrivateKey() = default;
  // An unencrypted PKCS#8 PrivateKeyInfo (DER). Raises ECryptoError.
  static PrivateKey FromPkcs8Der(std::string_view der);
  bool Empty() const { return !impl_; }
  // The PKCS#1 v1.5 signature of the digest, which was made with `algorithm`;
  // big-endian as OpenSSL writes it. Raises ECryptoError.
  std::string SignDigest(TDigest algorithm, std::string_view digest) const;

 private:
  friend struct Pkcs12Reader;
  struct Impl;
  explicit PrivateKey(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

struct Pkcs12Contents {
  PrivateKey key;  // empty when the file holds none
  Certificate certificate;
};

// The key and certificate of PKCS#12 data. Files made with the old RC2 and
// 3DES encryption load too: OpenSSL's legacy provider is loaded for this call
// only, in a context of its own, and the objects returned live outside it.
// Raises ECryptoError (OpenSSL's texts kept) when the data is not PKCS#12, the
// password does not open it or it holds no certificate.
Pkcs12Contents LoadPkcs12(std::string_view data, std::string_view password);

// Whether the password opens PKCS#12 data: its integrity check (MAC) comes out
// right with it; data without one opens with any. Raises ECryptoError when the
// data is not PKCS#12.
bool Pkcs12PasswordOpens(std::string_view data, std::string_view password);

// The OpenSSL library's version text ("OpenSSL 3.0.x ...").
std::string LibraryVersion();

}  // namespace crypto
