/*
 * Maps each TDigest to OpenSSL's digest description and wraps an EVP_MD_CTX in THasher. The
 * constructor picks the digest and starts the context, Update feeds bytes, and Final reads the
 * result and then starts the same context again, so one hasher can give several digests in a row.
 * Digest is the one-call form over a fresh hasher. Every OpenSSL failure goes through
 * RaiseOpenSslError.
 */
#include "Digest.h"

#include <openssl/evp.h>

#include "Digest_p.h"
#include "OpenSslError_p.h"
#include "OpenSslHandles.h"

namespace crypto {

const EVP_MD* DigestMd(TDigest algorithm) {
  switch (algorithm) {
    case TDigest::Md5:
      return EVP_md5();
    case TDigest::Sha1:
      return EVP_sha1();
    case TDigest::Sha256:
      return EVP_sha256();
    case TDigest::Sha512:
      return EVP_sha512();
    case TDigest::Ripemd160:
      return EVP_ripemd160();
  }
  // Reached only for a value outside the enumeration; the THasher constructor turns this null into
  // ECryptoError.
  return nullptr;
}

struct THasher::Impl {
  const EVP_MD* md = nullptr;
  ossl::MdCtxPtr ctx;

  // Resets the context to a fresh digest of md; called on construction and again after each Final.
  void Start() {
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) RaiseOpenSslError("Falha ao iniciar o resumo");
  }
};

THasher::THasher(TDigest algorithm) : impl_(std::make_unique<Impl>()) {
  impl_->md = DigestMd(algorithm);
  impl_->ctx.reset(EVP_MD_CTX_new());
  if (!impl_->md || !impl_->ctx) RaiseOpenSslError("Falha ao iniciar o resumo");
  impl_->Start();
}

THasher::~THasher() = default;

void THasher::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(impl_->ctx.get(), bytes.data(), bytes.size()) != 1)
    RaiseOpenSslError("Falha ao calcular o resumo");
}

std::string THasher::Final() {
  // EVP_MAX_MD_SIZE fits every digest; the real length comes back in size (20 for Sha1, 64 for
  // Sha512) and trims the string.
  std::string out(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(impl_->ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size) != 1)
    RaiseOpenSslError("Falha ao calcular o resumo");
  out.resize(size);
  // Restarting lets the next Update begin a new digest on the finished context.
  impl_->Start();
  return out;
}

std::string Digest(TDigest algorithm, std::string_view bytes) {
  THasher hasher(algorithm);
  hasher.Update(bytes);
  return hasher.Final();
}

}  // namespace crypto
