#pragma once
// TDFeSSL: the one object through which the fiscal components reach
// certificates, digests, RSA and XML signatures, schema validation and HTTPS.
// It holds the certificate and connection settings and hands the work to three
// strategies, each chosen by a setting (SSLCryptLib, SSLHttpLib,
// SSLXmlSignLib); changing a setting frees the old strategy and makes the new
// one. Everything runs on the caller's thread except a post with
// TimeOutPorThread, which runs on a worker thread; posts are serialised by one
// lock, nothing else is locked. Failures raise EZetaDFeException.
//
// The password (Senha) is kept in memory only, masked with a key taken from
// the time of its assignment. The mask only keeps it from showing in a memory
// dump at a glance; it is no protection, and the password is never written to
// a file, a log or a message.

#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZetaDFeSSLClasses.h"

class TDFeSendThread;

// Run before every signature with a copy of the XML; a handler that changes
// the text makes it the signed result as it is.
using TDFeSSLAntesDeAssinar = std::function<void(
    std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
    const std::string& signatureNode, const std::string& selectionNamespaces, const std::string& idSignature)>;

class TDFeSSL {
 public:
  TDFeSSL();
  // Breaks off and waits for a post still running on a worker thread.
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // Every setting to its default and the three base strategies.
  void Limpar();

  // --- strategies ---
  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  // Raises (changing nothing) for a strategy this build does not have.
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);
  TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
  TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xmlSign_; }
  // Puts a transport of the caller's in place of the current HTTP strategy
  // (the setting stays); for transports made outside this library, as tests do.
  void DefinirEstrategiaHttp(std::unique_ptr<TDFeSSLHttpClass> http);

  // --- settings ---
  TSSLType SSLType() const { return sslType_; }
  void SetSSLType(TSSLType value) { sslType_ = value; }
  TSSLDgst SSLDgst() const { return sslDgst_; }
  void SetSSLDgst(TSSLDgst value) { sslDgst_ = value; }
  TSSLStoreLocation StoreLocation() const { return storeLocation_; }
  void SetStoreLocation(TSSLStoreLocation value) { storeLocation_ = value; }
  const std::string& StoreName() const { return storeName_; }
  void SetStoreName(std::string value) { storeName_ = std::move(value); }
  // ArquivoPFX, DadosPFX and NumeroSerie exclude each other: a new value of one
  // empties the other two and releases a loaded certificate.
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  // Stored without blanks, upper-cased.
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value);
  // PFX password or smart-card PIN. A different value releases a loaded certificate.
  std::string Senha() const;
  void SetSenha(const std::string& value);
  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(std::string value) { proxyHost_ = std::move(value); }
  const std::string& ProxyPort() const { return proxyPort_; }
  void SetProxyPort(std::string value) { proxyPort_ = std::move(value); }
  const std::string& ProxyUser() const { return proxyUser_; }
  void SetProxyUser(std::string value) { proxyUser_ = std::move(value); }
  const std::string& ProxyPass() const { return proxyPass_; }
  void SetProxyPass(std::string value) { proxyPass_ = std::move(value); }
  // Milliseconds.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int value) { timeOut_ = value; }
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  void SetTimeOutPorThread(bool value) { timeOutPorThread_ = value; }
  const std::string& NameSpaceURI() const { return nameSpaceURI_; }
  void SetNameSpaceURI(std::string value) { nameSpaceURI_ = std::move(value); }
  // A PEM file of certification authorities the server's certificate may come
  // from, besides the system's list (the ICP-Brasil chain); empty: none.
  const std::string& ArquivoCA() const { return arquivoCA_; }
  void SetArquivoCA(std::string value) { arquivoCA_ = std::move(value); }
  bool UseCertificateHTTP() const { return useCertificateHTTP_; }
  void SetUseCertificateHTTP(bool value) { useCertificateHTTP_ = value; }
  const TDFeSSLAntesDeAssinar& AntesDeAssinar() const { return antesDeAssinar_; }
  void SetAntesDeAssinar(TDFeSSLAntesDeAssinar value) { antesDeAssinar_ = std::move(value); }

  // --- operations ---
  // The enveloped XML-DSig signature of the element infElement (its Id as the
  // reference), added as the last child of docElement. A UTF-8 declaration of
  // the input is given back unchanged.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                      const std::string& idSignature = "", const std::string& idAttr = "");
  // Posts the text through the HTTP strategy and gives the answer. An empty MIME
  // type means SOAP 1.2 in UTF-8. With TimeOutPorThread the post runs on a worker
  // thread and gives up after TimeOut.
  std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType = "");
  // True when the text is valid against the schema file; otherwise msgErro says
  // why. Raises when the schema path is empty or names no file.
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro);
  // Assinar (default signature node, namespaces and Id attribute) that also
  // gives the signed document's tree where the signer keeps one, for
  // ValidarArvore; null with a handler or a signer that keeps none.
  std::string AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                               const std::string& infElement, std::shared_ptr<const TArvoreXml>& arvore);
  // Validar of a tree's element, without writing and parsing it again.
  bool ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema, std::string& msgErro);
  bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                         const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                         const std::string& idSignature = "", const std::string& idAttr = "");
  // The digest of the stream's bytes (or of the text's), or with assinar its RSA
  // signature by the certificate, in the format asked (hexadecimal upper case,
  // Base64 or raw bytes). A null or empty stream raises.
  std::string CalcHash(std::istream* stream, TSSLDgst digest, TFormatoHash formato = fhBase64, bool assinar = false);
  std::string CalcHash(const std::string& texto, TSSLDgst digest, TFormatoHash formato = fhBase64,
                       bool assinar = false);
  // hash is raw bytes: a digest, or with assinado a signature.
  bool ValidarHash(std::istream* stream, TSSLDgst digest, const std::string& hash, bool assinado = false);
  bool ValidarHash(const std::string& texto, TSSLDgst digest, const std::string& hash, bool assinado = false);

  void LerCertificado();
  void LiberarCertificado();
  bool CertificadoLido() const { return crypt_->CertificadoLido(); }
  // Loads the certificate when needed; valid until it is released.
  const crypto::Certificate* ContextoCertificado();
  TDadosCertificado& DadosCertificado() { return crypt_->DadosCertificado(); }
  TDateTime ValidadeCertificado();
  std::string CNPJCertificado();
  void LerCertificadosStore();
  TListaCertificados& ListaCertificados() { return crypt_->ListaCertificados(); }
  // Releases the certificate and reads a public one (DER in Base64) in its place.
  virtual bool CarregarCertificadoPublico(const std::string& base64);
  // Raises when the document's CNPJ is invalid or its company differs from the
  // certificate's (both 14 digits); anything else passes.
  void ConferirCNPJDocumento(const std::string& cnpjDocumento);
  int CodigoHTTP() { return http_->CodigoHTTP(); }
  int CodigoErroInterno() { return http_->CodigoErroInterno(); }

 private:
  // The handler's turn first (its changed text is the result), then `assinar`;
  // the input's UTF-8 declaration is given back unchanged.
  std::string AssinarPor(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                         const std::string& signatureNode, const std::string& selectionNamespaces,
                         const std::string& idSignature, const std::function<std::string()>& assinar);
  static void ConferirArquivoSchema(const std::string& arqSchema);
  friend class TDFeSendThread;
  std::string EnviarPorThread(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                              const std::string& mimeType);
  void EsquecerCertificadoSeLido();

  std::unique_ptr<TDFeSSLCryptClass> crypt_;
  std::unique_ptr<TDFeSSLHttpClass> http_;
  std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
  TSSLCryptLib sslCryptLib_ = cryNone;
  TSSLHttpLib sslHttpLib_ = httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = xsNone;
  TSSLType sslType_ = LT_all;
  TSSLDgst sslDgst_ = dgstSHA1;
  TSSLStoreLocation storeLocation_ = slCurrentUser;
  std::string storeName_ = "My";
  std::string arquivoPFX_;
  std::string dadosPFX_;
  std::string numeroSerie_;
  std::string senhaMascarada_;
  std::string chaveSenha_;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
  int timeOut_ = 5000;
  bool timeOutPorThread_ = false;
  std::string nameSpaceURI_;
  std::string arquivoCA_;
  bool useCertificateHTTP_ = true;
  TDFeSSLAntesDeAssinar antesDeAssinar_;
  // Held around each post (also by a send thread that was given up on).
  std::mutex secaoCritica_;
  // Posts that gave up on their thread, kept until the thread ends.
  std::vector<std::unique_ptr<TDFeSendThread>> abandonadas_;
};
