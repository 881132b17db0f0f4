#pragma once
// The TLS client key of a certificate whose key lives on a token: an OpenSSL
// key holding only the public part, whose private RSA operation is made on the
// token through NSS, so libcurl's handshake signs without the key leaving it.

#include <memory>

#include "OpenSslHandles.h"

class TDFeWinCrypt;

namespace chaveToken {

// The store must outlive the key (the post that uses it). Raises
// EZetaDFeException when the certificate's key is not RSA.
std::unique_ptr<EVP_PKEY, crypto::ossl::Free> ChaveTls(TDFeWinCrypt& loja);

}  // namespace chaveToken
