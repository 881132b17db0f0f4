#pragma once
// Owners for OpenSSL's objects: each alias is a std::unique_ptr whose deleter
// calls OpenSSL's own free function for the type, so an object has its owner
// from the call that makes it. The types are only declared here (as OpenSSL
// declares them), so a header of ours never pulls OpenSSL's in; whoever makes
// or uses the objects includes OpenSSL in its own source.

#include <memory>

typedef struct bio_st BIO;
typedef struct evp_md_ctx_st EVP_MD_CTX;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_pkey_ctx_st EVP_PKEY_CTX;
typedef struct x509_st X509;
typedef struct PKCS12_st PKCS12;
typedef struct ossl_provider_st OSSL_PROVIDER;
typedef struct ossl_lib_ctx_st OSSL_LIB_CTX;
struct stack_st_X509;          // STACK_OF(X509)
struct stack_st_GENERAL_NAME;  // GENERAL_NAMES

namespace crypto::ossl {

// Each call accepts nullptr and never throws.
struct Free {
  void operator()(BIO* p) const noexcept;
  void operator()(EVP_MD_CTX* p) const noexcept;
  void operator()(EVP_PKEY* p) const noexcept;
  void operator()(EVP_PKEY_CTX* p) const noexcept;
  void operator()(X509* p) const noexcept;
  // Frees the certificates in the stack too.
  void operator()(stack_st_X509* p) const noexcept;
  void operator()(PKCS12* p) const noexcept;
  // Unloads the provider.
  void operator()(OSSL_PROVIDER* p) const noexcept;
  // Free the providers loaded into the context first.
  void operator()(OSSL_LIB_CTX* p) const noexcept;
  // Frees the names in the list too.
  void operator()(stack_st_GENERAL_NAME* p) const noexcept;
};

using BioPtr = std::unique_ptr<BIO, Free>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Free>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using PKeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Free>;
using X509Ptr = std::unique_ptr<X509, Free>;
using X509StackPtr = std::unique_ptr<stack_st_X509, Free>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Free>;
using ProviderPtr = std::unique_ptr<OSSL_PROVIDER, Free>;
using LibCtxPtr = std::unique_ptr<OSSL_LIB_CTX, Free>;
using GeneralNamesPtr = std::unique_ptr<stack_st_GENERAL_NAME, Free>;

}  // namespace crypto::ossl
