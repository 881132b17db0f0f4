/*
 * Makes one object of each owned OpenSSL type through its owner alias, so each Free overload runs
 * at the end of scope, including a BIO chain, a stack holding three certificates, and owners left
 * empty. The assertions check only that each object was made; the frees themselves run when the
 * test returns.
 */
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include "OpenSslHandles.h"

namespace {

using namespace crypto::ossl;

TEST(OpenSslHandles, EachOwnerFreesItsObject) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  ASSERT_TRUE(bio);
  EXPECT_EQ(BIO_write(bio.get(), "abc", 3), 3);
  // A chain is freed whole.
  BIO* b64 = BIO_new(BIO_f_base64());
  ASSERT_NE(b64, nullptr);
  // release hands the memory BIO to the chain, and the owner now holds the base64 BIO on top, so
  // BIO_free_all frees both.
  bio.reset(BIO_push(b64, bio.release()));

  MdCtxPtr md(EVP_MD_CTX_new());
  PKeyCtxPtr keyCtx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  PKeyPtr key(EVP_PKEY_new());
  X509Ptr cert(X509_new());
  Pkcs12Ptr p12(PKCS12_new());
  ProviderPtr provider(OSSL_PROVIDER_load(nullptr, "default"));
  EXPECT_TRUE(md && keyCtx && key && cert && p12 && provider);

  // The stack owns the certificates pushed into it.
  X509StackPtr chain(sk_X509_new_null());
  ASSERT_TRUE(chain);
  for (int i = 0; i < 3; ++i) {
    X509Ptr c(X509_new());
    // sk_X509_push gives the new count, above zero on success; only then does c let go, since the
    // stack's deleter now frees the certificate. If the assertion fails, c still frees it.
    ASSERT_GT(sk_X509_push(chain.get(), c.get()), 0);
    c.release();
  }
  EXPECT_EQ(sk_X509_num(chain.get()), 3);

  // Empty owners are fine too.
  X509StackPtr none;
  // An owner holding nullptr never calls Free at all, since unique_ptr skips the deleter for null.
  ProviderPtr noProvider;
}

}  // namespace
