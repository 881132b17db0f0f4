#pragma once
// The settings' enumerations of the certificate and signature facade and the
// bases of its three kinds of strategy: crypto (certificate, digests, RSA
// signatures), HTTP (one SOAP post) and XML signature (sign, check, validate
// against a schema). A base refuses what it does not do with an
// EZetaDFeException naming the operation and the class; a strategy overrides
// what it does. Each strategy keeps a reference to its facade, which outlives
// it, and reads the settings from it when it works.

#include <iosfwd>
#include <memory>
#include <string>

#include "ZetaDFeArvoreXml.h"
#include "ZetaDFeSSLCertificado.h"
#include "ZetaDFeSSLTipos.h"

namespace crypto {
class Certificate;
}

class TDFeSSL;

enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum TFormatoHash { fhHexadecimal, fhBase64, fhBinario };

class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ssl) : ssl_(ssl) {}
  virtual ~TDFeSSLCryptClass() = default;
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  // The loaded certificate (none here); valid until the certificate is released.
  virtual const crypto::Certificate* ObterContextoCertificado() { return nullptr; }
  // The PKCS#12 bytes of the certificate: the facade's DadosPFX.
  virtual std::string ObterDadosPFX();
  // Empties the record and the list.
  virtual void Limpar();
  virtual std::string VersaoBiblioteca() { return {}; }
  // The digest of the stream's bytes (from its start), or with assinar its RSA
  // signature by the loaded certificate's key.
  virtual std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assinar);
  // True when hash is the stream's digest, or with assinado a valid signature of it.
  virtual bool ValidarHash(std::istream& stream, TSSLDgst digest, const std::string& hash, bool assinado);
  virtual void LerCertificado() { certificadoLido_ = true; }
  virtual void LiberarCertificado();
  // The serial number of the certificate chosen (and loaded), empty when none.
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  // Reads a DER certificate given in Base64 as the loaded one (public part only).
  virtual bool CarregarCertificadoPublico(const std::string& base64);

  void CarregarSeNecessario();
  void CarregarDadosSeNecessario();

  bool CertificadoLido() const { return certificadoLido_; }
  TDadosCertificado& DadosCertificado() { return dados_; }
  TListaCertificados& ListaCertificados() { return lista_; }

 protected:
  // The class name the refusals name.
  virtual const char* NomeClasse() const { return "TDFeSSLCryptClass"; }
  [[noreturn]] void NaoSuportado(const char* operacao) const;
  TDFeSSL& ssl_;
  TDadosCertificado dados_;
  TListaCertificados lista_;
  bool certificadoLido_ = false;
};

class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL& ssl) : ssl_(ssl) {}
  virtual ~TDFeSSLHttpClass() = default;
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  // A new object of the same class for the facade (the send thread's own).
  virtual std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const;
  // HTTP status and system error code of the last post.
  virtual int CodigoHTTP() { return 0; }
  virtual int CodigoErroInterno() { return 0; }
  virtual void ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType);
  // Posts the text and gives the answer's body. Runs on a worker thread too.
  virtual std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                             const std::string& mimeType);
  // Breaks off a post in progress; called from another thread than Enviar's.
  virtual void Interromper() {}

 protected:
  virtual const char* NomeClasse() const { return "TDFeSSLHttpClass"; }
  [[noreturn]] void NaoImplementado(const char* operacao) const;
  TDFeSSL& ssl_;
};

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ssl) : ssl_(ssl) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual std::string Assinar(const std::string& conteudoXml, const std::string& docElement,
                              const std::string& infElement, const std::string& signatureNode,
                              const std::string& selectionNamespaces, const std::string& idSignature,
                              const std::string& idAttr);
  virtual bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro);
  // As Assinar, also giving the signed document's tree when the strategy has one
  // (null otherwise).
  virtual std::string AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                                       const std::string& infElement, std::shared_ptr<const TArvoreXml>& arvore);
  // As Validar on the tree's element; by default on its canonical text.
  virtual bool ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema, std::string& msgErro);
  virtual bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                                 const std::string& signatureNode, const std::string& selectionNamespaces,
                                 const std::string& idSignature, const std::string& idAttr);

  // The digest named by the SignatureMethod of a Signature element's text
  // (rsa-sha1, rsa-sha256 or rsa-sha512). Raises EZetaDFeException when it
  // names none or another.
  static TSSLDgst ObterDigest(const std::string& signatureXml);

  // The signature template (with an empty X509Certificate when comX509, the
  // facade's digest) put right before the last closing tag of docElement; the
  // reference is the Id found from docElement on. Raises when that tag is missing.
  std::string IncluirModeloAssinatura(const std::string& xml, bool comX509, const std::string& docElement,
                                      const std::string& idSignature, const std::string& idAttr);
  // A signed text made tidy: a declaration that is not UTF-8 dropped, line
  // breaks removed, the KeyInfo left with the one certificate given (without
  // one: the last of the chain), and no blanks from SignatureValue to KeyInfo's end.
  static std::string AjustarXMLAssinado(std::string xml, const std::string& certificadoBase64);

 protected:
  virtual const char* NomeClasse() const { return "TDFeSSLXmlSignClass"; }
  [[noreturn]] void NaoSuportado(const char* operacao) const;
  TDFeSSL& ssl_;
};
