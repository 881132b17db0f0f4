#pragma once
// TDFeOpenSSL: the crypto strategy that works from a PKCS#12 certificate (the
// facade's ArquivoPFX or DadosPFX with Senha) through the platform's OpenSSL
// layer: certificate record, digests and RSA signatures. It cannot read a
// certificate by serial number nor list a store. Failures raise EZetaDFeException.

#include <memory>

#include "Certificate.h"
#include "ZetaDFeSSLClasses.h"

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL& ssl) : TDFeSSLCryptClass(ssl) {}

  // The loaded certificate; null before LerCertificado.
  const crypto::Certificate* ObterContextoCertificado() override;
  std::string VersaoBiblioteca() override;
  // MD5, RIPEMD-160, SHA-1, SHA-256 and SHA-512; the other digests raise
  // "Erro ao carregar Digest: " and their name.
  std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assinar) override;
  // Unsigned: true when hash is exactly the digest.
  bool ValidarHash(std::istream& stream, TSSLDgst digest, const std::string& hash, bool assinado) override;
  // Reads ArquivoPFX (moving its bytes to DadosPFX) or DadosPFX with Senha.
  void LerCertificado() override;
  void LiberarCertificado() override;
  bool CarregarCertificadoPublico(const std::string& base64) override;

 protected:
  const char* NomeClasse() const override { return "TDFeOpenSSL"; }

 private:
  void PreencherDados();
  std::string Resumo(std::istream& stream, TSSLDgst digest) const;

  crypto::PrivateKey chave_;
  crypto::Certificate certificado_;
};
