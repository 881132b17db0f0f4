#pragma once
// TDFeWinCrypt: the crypto strategy of the user's certificate store. The store
// is the NSS certificate database the browsers use ("current user":
// sql:$HOME/.pki/nssdb; "local machine": sql:/etc/pki/nssdb), which also
// reaches tokens and smart cards through their PKCS#11 modules. It loads the
// business's certificate by serial number, or from PKCS#12 data into memory
// only, fills the certificate record, sets a token's PIN, digests and signs
// with the key where it lives (a token key never leaves the token), verifies,
// exports PKCS#12 and lists the store. Failures raise EZetaDFeException.
//
// Another database is named by SetBancoCertificados, else by the environment
// variable FISCORA_NSSDB ("sql:/path" or a folder).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Certificate.h"
#include "ZetaDFeSSLClasses.h"

// The certificate-choice dialog: given the store's certificates, the serial
// number chosen, or an empty text when cancelled. The application installs one.
using TSeletorCertificado = std::function<std::string(const TListaCertificados&)>;

class TDFeWinCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeWinCrypt(TDFeSSL& ssl);
  ~TDFeWinCrypt() override;

  // The chooser every instance calls; none installed: no choice is made.
  static void DefinirSeletor(TSeletorCertificado seletor);

  // The database of the store, overriding the environment and StoreLocation;
  // empty: back to those.
  void SetBancoCertificados(std::string caminho) { banco_ = std::move(caminho); }
  // "sql:/path" of the database in use.
  std::string BancoCertificados() const;

  // The loaded certificate's public part (loads it when needed); null when none.
  const crypto::Certificate* ObterContextoCertificado() override;
  // The PKCS#12 bytes: the facade's DadosPFX, else an export of the loaded
  // certificate protected with Senha (an empty Senha is refused).
  std::string ObterDadosPFX() override;
  std::string VersaoBiblioteca() override;
  // MD2, MD5, SHA-1 (dgstSHA too), SHA-256 and SHA-512; others are refused.
  std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assinar) override;
  bool ValidarHash(std::istream& stream, TSSLDgst digest, const std::string& hash, bool assinado) override;
  // By DadosPFX, else ArquivoPFX, else NumeroSerie from the store. Raises when
  // the certificate has no private key; an expired one only warns (see Aviso).
  void LerCertificado() override;
  void LiberarCertificado() override;
  std::string SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(const std::string& base64) override;

  // Puts PKCS#12 data (a .pfx/.p12 file's bytes) with its key into the
  // store's database (BancoCertificados, made when missing) and returns the
  // serial number of the certificate that has the key, as the store lists it.
  // Raises EZetaDFeException: a wrong password, data that is no PKCS#12, a
  // store with a password of its own, NSS's failure.
  std::string ImportarPFX(const std::string& dados, const std::string& senha);
  // The bytes of a .pfx/.p12 file. Raises EZetaDFeException when unreadable.
  static std::string LerArquivoPFX(const std::string& caminho);

  // The warning of the last load (an expired certificate), empty when none.
  const std::string& Aviso() const { return aviso_; }

  // --- what the HTTPS transport needs for the TLS client key ---
  // True when the key lives on a token (it signs there and never leaves it).
  bool ChaveEmHardware() const;
  // A software key with its certificate as PKCS#12 bytes under the password
  // given (not empty), for the TLS handshake in memory only (libcurl takes
  // them as a blob). Raises for a token key or when none is loaded.
  std::string PFXEmMemoria(const std::string& senha);
  // The raw RSA operation of a token key for the handshake: PKCS#1 v1.5 over a
  // DigestInfo (or TLS 1.2's MD5+SHA-1) the caller built; signs on the token.
  // With `bruto`, the block is already padded (PSS) to the modulus' length.
  std::string AssinarComChave(std::string_view dados, bool bruto = false);
  // The loaded certificate (public part), loading it when needed.
  const crypto::Certificate& CertificadoCarregado();

  struct Impl;

 protected:
  const char* NomeClasse() const override { return "TDFeWinCrypt"; }
  // The record from the loaded certificate; with detection, where the key lives.
  void PreencherDados(bool detectarChave);
  Impl& impl() { return *impl_; }

 private:
  void LerDoRepositorio();
  void LerDoPFX(const std::string& dados, const std::string& senha);
  void ConferirChaveEValidade();
  void GuardarChaveSoftware();
  void DefinirPinSePreciso();
  void DescartarPFX();
  std::string ExportarPFX(const std::string& senha);

  std::unique_ptr<Impl> impl_;
  std::string banco_;
  std::string cachePFX_;
  std::string aviso_;
  crypto::Certificate publico_;
};
