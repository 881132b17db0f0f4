#pragma once
// The OpenSSL objects behind a Certificate and a PrivateKey, for code that
// hands them to OpenSSL itself (the TLS client certificate of the HTTPS
// transport). The pointers are borrowed: they stay valid while the Certificate
// or PrivateKey (or a copy of it) lives; a caller that keeps one longer takes
// its own reference (X509_up_ref, EVP_PKEY_up_ref).

#include "Certificate.h"
#include "OpenSslHandles.h"

namespace crypto::ossl {

// Raise ECryptoError for an empty certificate or key.
X509* Handle(const Certificate& certificate);
EVP_PKEY* Handle(const PrivateKey& key);

}  // namespace crypto::ossl
