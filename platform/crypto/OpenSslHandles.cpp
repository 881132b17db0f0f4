/*
 * Defines each overload of the Free deleter as a call to OpenSSL's own free function for that
 * type; the owner aliases in the header call it when they let go of an object.
 */
#include "OpenSslHandles.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace crypto::ossl {

// BIO_free_all frees the whole chain pushed onto this BIO, not only the top one.
void Free::operator()(BIO* p) const noexcept { BIO_free_all(p); }
void Free::operator()(EVP_MD_CTX* p) const noexcept { EVP_MD_CTX_free(p); }
void Free::operator()(EVP_PKEY* p) const noexcept { EVP_PKEY_free(p); }
void Free::operator()(EVP_PKEY_CTX* p) const noexcept { EVP_PKEY_CTX_free(p); }
void Free::operator()(X509* p) const noexcept { X509_free(p); }
void Free::operator()(stack_st_X509* p) const noexcept { sk_X509_pop_free(p, X509_free); }
void Free::operator()(PKCS12* p) const noexcept { PKCS12_free(p); }
// The check keeps the header's rule that each call accepts nullptr.
void Free::operator()(OSSL_PROVIDER* p) const noexcept {
  if (p) OSSL_PROVIDER_unload(p);
}
void Free::operator()(OSSL_LIB_CTX* p) const noexcept { OSSL_LIB_CTX_free(p); }
// GENERAL_NAMES_free frees every name in the list as well as the list.
void Free::operator()(stack_st_GENERAL_NAME* p) const noexcept { GENERAL_NAMES_free(p); }

}  // namespace crypto::ossl
