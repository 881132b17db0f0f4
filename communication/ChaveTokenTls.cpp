// The RSA_METHOD interface is the one way OpenSSL takes a key whose private
// operation happens elsewhere without an engine or a provider of our own.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "ChaveTokenTls_p.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>
#include <string_view>

#include "CertificateHandles.h"
#include "ZetaDFeException.h"
#include "ZetaDFeWinCrypt.h"

namespace chaveToken {
namespace {

struct LiberarRsa {
  void operator()(RSA* r) const noexcept { RSA_free(r); }
  void operator()(RSA_METHOD* m) const noexcept { RSA_meth_free(m); }
};

// PKCS#1 v1.5 (a DigestInfo) or an already padded PSS block: both go to the
// token; anything else (a decryption, other paddings) is refused.
int CifrarPrivado(int tamanho, const unsigned char* de, unsigned char* para, RSA* rsa, int preenchimento) {
  if (preenchimento != RSA_PKCS1_PADDING && preenchimento != RSA_NO_PADDING) return -1;
  auto* loja = static_cast<TDFeWinCrypt*>(RSA_get_app_data(rsa));
  if (!loja || tamanho < 0) return -1;
  try {
    const std::string assinatura =
        loja->AssinarComChave(std::string_view(reinterpret_cast<const char*>(de), static_cast<std::size_t>(tamanho)),
                              preenchimento == RSA_NO_PADDING);
    if (assinatura.size() != static_cast<std::size_t>(RSA_size(rsa))) return -1;
    std::memcpy(para, assinatura.data(), assinatura.size());
    return static_cast<int>(assinatura.size());
  } catch (const std::exception&) {
    return -1;
  }
}

// The key decrypts nothing: the handshake only asks it to sign.
int DecifrarPrivado(int, const unsigned char*, unsigned char*, RSA*, int) { return -1; }

const RSA_METHOD* Metodo() {
  static const std::unique_ptr<RSA_METHOD, LiberarRsa> metodo = [] {
    std::unique_ptr<RSA_METHOD, LiberarRsa> m(RSA_meth_dup(RSA_PKCS1_OpenSSL()));
    if (!m || RSA_meth_set1_name(m.get(), "fiscora-token") != 1 || RSA_meth_set_priv_enc(m.get(), CifrarPrivado) != 1 ||
        RSA_meth_set_priv_dec(m.get(), DecifrarPrivado) != 1)
      m.reset();
    return m;
  }();
  return metodo.get();
}

}  // namespace

std::unique_ptr<EVP_PKEY, crypto::ossl::Free> ChaveTls(TDFeWinCrypt& loja) {
  const EVP_PKEY* publica = X509_get0_pubkey(crypto::ossl::Handle(loja.CertificadoCarregado()));
  const RSA* rsaPublica = publica ? EVP_PKEY_get0_RSA(publica) : nullptr;
  if (!rsaPublica || !Metodo()) throw EZetaDFeException("O certificado do cliente não pôde ser usado");
  std::unique_ptr<RSA, LiberarRsa> rsa(RSAPublicKey_dup(rsaPublica));
  std::unique_ptr<EVP_PKEY, crypto::ossl::Free> chave(EVP_PKEY_new());
  if (!rsa || !chave || RSA_set_method(rsa.get(), Metodo()) != 1 || RSA_set_app_data(rsa.get(), &loja) != 1 ||
      EVP_PKEY_assign_RSA(chave.get(), rsa.get()) != 1)
    throw EZetaDFeException("O certificado do cliente não pôde ser usado");
  rsa.release();  // the key owns it now
  return chave;
}

}  // namespace chaveToken
