/*
 * Chooses and builds the three strategies from their settings and forwards every certificate,
 * digest, signing, validation and HTTP call of TDFeSSL to them. NovaCrypt, NovaHttp and
 * NovaXmlSign first look the value up in a table that marks strategies left out of this build, and
 * raise before anything is made. The certificate-source setters clear one another and release a
 * loaded certificate. Posts pass through secaoCritica_ unless TimeOutPorThread sends them to a
 * worker thread.
 */
#include "ZetaDFeSSL.h"

#include <filesystem>
#include <istream>
#include <sstream>

#include "Base64.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaDFeCapicom.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpCurl.h"
#include "ZetaDFeHttpWinHttp.h"
#include "ZetaDFeOpenSSL.h"
#include "ZetaDFeSendThread.h"
#include "ZetaDFeWinCrypt.h"
#include "ZetaDFeXsLibXml2.h"
#include "ZetaDFeXsMsXml.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "ZetaValidador.h"

namespace {

// The MIME type Enviar uses when the caller gives none.
constexpr const char* kMimeSoap = "application/soap+xml; charset=utf-8";

// The strategies of each setting, in the enumeration's order, with the reason
// this build leaves one out (none when it is built).
struct Estrategia {
  const char* nome;
  const char* ausente;
};
// Each table is indexed by the enumeration's value. Only xsXmlSec is marked as left out.
constexpr Estrategia kCrypt[] = {
    {"cryNone", nullptr}, {"cryOpenSSL", nullptr}, {"cryCapicom", nullptr}, {"cryWinCrypt", nullptr}};
constexpr Estrategia kHttp[] = {{"httpNone", nullptr},
                                {"httpWinINet", nullptr},
                                {"httpWinHttp", nullptr},
                                {"httpOpenSSL", nullptr},
                                {"httpIndy", nullptr}};
// Choosing xsXmlSec raises "Suporte a "xsXmlSec" foi desativado por compilação: DFE_SEM_XMLSEC,
// DFE_SEM_OPENSSL".
constexpr Estrategia kXmlSign[] = {{"xsNone", nullptr},
                                   {"xsXmlSec", ": DFE_SEM_XMLSEC, DFE_SEM_OPENSSL"},
                                   {"xsMsXml", nullptr},
                                   {"xsMsXmlCapicom", nullptr},
                                   {"xsLibXml2", nullptr}};

// Raises, as for a strategy left out of the build, when this one is.
template <std::size_t N>
void ConferirEstrategia(const Estrategia (&tabela)[N], int valor) {
  // The enumeration value is used directly as the table index.
  const Estrategia& e = tabela[valor];
  if (e.ausente)
    throw EZetaDFeException(std::string("Suporte a \"") + e.nome + "\" foi desativado por compilação" + e.ausente);
}

std::unique_ptr<TDFeSSLCryptClass> NovaCrypt(TSSLCryptLib lib, TDFeSSL& ssl) {
  ConferirEstrategia(kCrypt, lib);
  if (lib == cryOpenSSL) return std::make_unique<TDFeOpenSSL>(ssl);
  if (lib == cryWinCrypt) return std::make_unique<TDFeWinCrypt>(ssl);
  if (lib == cryCapicom) return std::make_unique<TDFeCapicom>(ssl);
  // cryNone, and any value not matched above, gets the base strategy.
  return std::make_unique<TDFeSSLCryptClass>(ssl);
}

std::unique_ptr<TDFeSSLHttpClass> NovaHttp(TSSLHttpLib lib, TDFeSSL& ssl) {
  ConferirEstrategia(kHttp, lib);
  if (lib == httpWinHttp || lib == httpWinINet) return std::make_unique<TDFeHttpWinHttp>(ssl, lib);
  if (lib == httpIndy) return std::make_unique<TDFeHttpIndy>(ssl);
  if (lib == httpOpenSSL) return std::make_unique<TDFeHttpCurl>(ssl);
  return std::make_unique<TDFeSSLHttpClass>(ssl);
}

std::unique_ptr<TDFeSSLXmlSignClass> NovaXmlSign(TSSLXmlSignLib lib, TDFeSSL& ssl) {
  ConferirEstrategia(kXmlSign, lib);
  if (lib == xsLibXml2) return std::make_unique<TDFeSSLXmlSignLibXml2>(ssl);
  if (lib == xsMsXml) return std::make_unique<TDFeSSLXmlSignMsXml>(ssl);
  if (lib == xsMsXmlCapicom) return std::make_unique<TDFeSSLXmlSignMsXmlCapicom>(ssl);
  // xsXmlSec never gets here because ConferirEstrategia raises first; xsNone gets the base class.
  return std::make_unique<TDFeSSLXmlSignClass>(ssl);
}

// Measures by seeking to the end and then rewinds to the start. A failed tellg gives -1, which
// raises "Stream vazio" just like zero bytes.
std::size_t TamanhoDoStream(std::istream* stream) {
  if (!stream) throw EZetaDFeException("Stream inválido");
  stream->clear();
  stream->seekg(0, std::ios::end);
  const std::streamoff tamanho = stream->tellg();
  stream->seekg(0);
  if (tamanho <= 0) throw EZetaDFeException("Stream vazio");
  return static_cast<std::size_t>(tamanho);
}

}  // namespace

TDFeSSL::TDFeSSL() { Limpar(); }

TDFeSSL::~TDFeSSL() {
  // Posts given up on may still be running; each is interrupted, and the list is emptied before
  // the certificate is released.
  for (auto& thread : abandonadas_) thread->Interromper();
  abandonadas_.clear();
  if (crypt_) crypt_->LiberarCertificado();
}

void TDFeSSL::Limpar() {
  // The three settings go back to None, so a later Set to a real strategy differs from it and
  // builds one.
  sslCryptLib_ = cryNone;
  sslHttpLib_ = httpNone;
  sslXmlSignLib_ = xsNone;
  // Base strategies replace whatever was in place, freeing the old ones and their certificate.
  crypt_ = std::make_unique<TDFeSSLCryptClass>(*this);
  http_ = std::make_unique<TDFeSSLHttpClass>(*this);
  xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(*this);
  sslType_ = LT_all;
  sslDgst_ = dgstSHA1;
  storeLocation_ = slCurrentUser;
  storeName_ = "My";
  arquivoPFX_.clear();
  dadosPFX_.clear();
  numeroSerie_.clear();
  senhaMascarada_.clear();
  chaveSenha_.clear();
  proxyHost_.clear();
  proxyPort_.clear();
  proxyUser_.clear();
  proxyPass_.clear();
  // Default post timeout: 5000 ms.
  timeOut_ = 5000;
  timeOutPorThread_ = false;
  nameSpaceURI_.clear();
  arquivoCA_.clear();
  useCertificateHTTP_ = true;
  antesDeAssinar_ = nullptr;
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  // Setting the same value keeps the current strategy and any certificate it has loaded.
  if (value == sslCryptLib_) return;
  // The new strategy is built before the old one is touched, so a raise leaves both crypt_ and the
  // setting as they were.
  auto nova = NovaCrypt(value, *this);
  crypt_ = std::move(nova);
  sslCryptLib_ = value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) {
  if (value == sslHttpLib_) return;
  auto nova = NovaHttp(value, *this);
  http_ = std::move(nova);
  sslHttpLib_ = value;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (value == sslXmlSignLib_) return;
  auto nova = NovaXmlSign(value, *this);
  xmlSign_ = std::move(nova);
  sslXmlSignLib_ = value;
}

void TDFeSSL::DefinirEstrategiaHttp(std::unique_ptr<TDFeSSLHttpClass> http) {
  // A null pointer is ignored. sslHttpLib_ is not changed, so a later SetSSLHttpLib to a different
  // value replaces this transport.
  if (http) http_ = std::move(http);
}

void TDFeSSL::EsquecerCertificadoSeLido() {
  // Releases only when the strategy reports a loaded certificate.
  if (crypt_ && crypt_->CertificadoLido()) crypt_->LiberarCertificado();
}

void TDFeSSL::SetArquivoPFX(const std::string& value) {
  if (value == arquivoPFX_) return;
  arquivoPFX_ = value;
  // The other two sources are emptied directly, without their setters, so their own release logic
  // does not run a second time.
  dadosPFX_.clear();
  numeroSerie_.clear();
  EsquecerCertificadoSeLido();
}

void TDFeSSL::SetDadosPFX(const std::string& value) {
  if (value == dadosPFX_) return;
  dadosPFX_ = value;
  arquivoPFX_.clear();
  numeroSerie_.clear();
  EsquecerCertificadoSeLido();
}

void TDFeSSL::SetNumeroSerie(const std::string& value) {
  std::string semBrancos;
  // Only spaces are removed here. For example, "ab 12 cd" is stored as "AB12CD".
  for (const char c : value)
    if (c != ' ') semBrancos += c;
  semBrancos = std::string(utf8::Trim(utf8::Upper(semBrancos)));
  if (semBrancos == numeroSerie_) return;
  numeroSerie_ = std::move(semBrancos);
  arquivoPFX_.clear();
  dadosPFX_.clear();
  EsquecerCertificadoSeLido();
}

std::string TDFeSSL::Senha() const { return MascararTexto(senhaMascarada_, chaveSenha_); }

void TDFeSSL::SetSenha(const std::string& value) {
  // The new value is masked with the current key and compared to the stored mask. An equal
  // password keeps the loaded certificate.
  if (MascararTexto(value, chaveSenha_) == senhaMascarada_) return;
  EsquecerCertificadoSeLido();
  // Each change draws a new key from the current time of day, so the stored mask changes even for
  // a password assigned before.
  chaveSenha_ = FormatarDataHora(Clock::Now(), "hhnnsszzz");
  senhaMascarada_ = MascararTexto(value, chaveSenha_);
}

std::string TDFeSSL::Assinar(const std::string& conteudoXml, const std::string& docElement,
                             const std::string& infElement, const std::string& signatureNode,
                             const std::string& selectionNamespaces, const std::string& idSignature,
                             const std::string& idAttr) {
  // The lambda captures by reference and runs only when no handler has changed the text.
  return AssinarPor(conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, [&] {
    return xmlSign_->Assinar(conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature,
                             idAttr);
  });
}

std::string TDFeSSL::AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                                      const std::string& infElement, std::shared_ptr<const TArvoreXml>& arvore) {
  // Emptied first, so a result taken from the handler gives back a null tree.
  arvore.reset();
  return AssinarPor(conteudoXml, docElement, infElement, "", "", "",
                    [&] { return xmlSign_->AssinarComArvore(conteudoXml, docElement, infElement, arvore); });
}

std::string TDFeSSL::AssinarPor(const std::string& conteudoXml, const std::string& docElement,
                                const std::string& infElement, const std::string& signatureNode,
                                const std::string& selectionNamespaces, const std::string& idSignature,
                                const std::function<std::string()>& assinar) {
  // A declaration is kept only when the input declares UTF-8; otherwise the signer's output is
  // returned as it comes.
  const std::string declaracao = DeclaresUtf8(conteudoXml) ? ExtrairDeclaracaoXml(conteudoXml) : std::string();
  if (antesDeAssinar_) {
    std::string copia = conteudoXml;
    antesDeAssinar_(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
    // A changed copy is the result as is: it is not signed and its declaration is not restored.
    if (copia != conteudoXml) return copia;
  }
  std::string assinado = assinar();
  if (declaracao.empty()) return assinado;
  const std::string atual = ExtrairDeclaracaoXml(assinado);
  // The signer dropped the declaration, so the input's is put in front of its output.
  if (atual.empty()) return declaracao + assinado;
  // A differing declaration, such as encoding="utf-8" for the input's encoding="UTF-8", is
  // replaced in place at its first occurrence.
  if (atual != declaracao) assinado.replace(assinado.find(atual), atual.size(), declaracao);
  return assinado;
}

std::string TDFeSSL::Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                            const std::string& mimeType) {
  // The certificate is loaded on the caller's thread before either path, so a thread post never
  // has to read it.
  if (useCertificateHTTP_) LerCertificado();
  const std::string mime = mimeType.empty() ? std::string(kMimeSoap) : mimeType;
  // This path does not take secaoCritica_ here.
  if (timeOutPorThread_) return EnviarPorThread(conteudoXml, url, soapAction, mime);
  // Only one post runs at a time through the same HTTP strategy.
  const std::lock_guard<std::mutex> post(secaoCritica_);
  return http_->Enviar(conteudoXml, url, soapAction, mime);
}

void TDFeSSL::ConferirArquivoSchema(const std::string& arqSchema) {
  if (arqSchema.empty()) throw EZetaDFeException("Arquivo de Schema não especificado");
  std::error_code erro;
  // A path whose existence check fails is reported as not found, rather than raising a filesystem
  // error.
  if (!std::filesystem::exists(arqSchema, erro))
    throw EZetaDFeException("Arquivo \r\n" + arqSchema + "\r\nNão encontrado");
}

bool TDFeSSL::Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) {
  // Cleared before the schema check, so a raise leaves msgErro empty.
  msgErro.clear();
  ConferirArquivoSchema(arqSchema);
  return xmlSign_->Validar(conteudoXml, arqSchema, msgErro);
}

bool TDFeSSL::ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema, std::string& msgErro) {
  msgErro.clear();
  ConferirArquivoSchema(arqSchema);
  return xmlSign_->ValidarArvore(arvore, arqSchema, msgErro);
}

bool TDFeSSL::ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                                const std::string& signatureNode, const std::string& selectionNamespaces,
                                const std::string& idSignature, const std::string& idAttr) {
  msgErro.clear();
  return xmlSign_->ValidarAssinatura(conteudoXml, msgErro, infElement, signatureNode, selectionNamespaces, idSignature,
                                     idAttr);
}

std::string TDFeSSL::CalcHash(std::istream* stream, TSSLDgst digest, TFormatoHash formato, bool assinar) {
  // Called only for its checks and the rewind; the size is discarded.
  TamanhoDoStream(stream);
  const std::string hash = crypt_->CalcHash(*stream, digest, assinar);
  switch (formato) {
    case fhHexadecimal:
      return BytesToHexText(hash);
    case fhBase64:
      // The Base64 text is trimmed of surrounding whitespace.
      return std::string(utf8::Trim(crypto::EncodeBase64(hash)));
    case fhBinario:
      break;
  }
  return hash;
}

std::string TDFeSSL::CalcHash(const std::string& texto, TSSLDgst digest, TFormatoHash formato, bool assinar) {
  // Empty text makes an empty stream and raises "Stream vazio".
  std::istringstream stream(texto);
  return CalcHash(&stream, digest, formato, assinar);
}

bool TDFeSSL::ValidarHash(std::istream* stream, TSSLDgst digest, const std::string& hash, bool assinado) {
  TamanhoDoStream(stream);
  // The stream is checked before the hash, so a null stream raises first.
  if (hash.empty()) throw EZetaDFeException("Hash vazio");
  return crypt_->ValidarHash(*stream, digest, hash, assinado);
}

bool TDFeSSL::ValidarHash(const std::string& texto, TSSLDgst digest, const std::string& hash, bool assinado) {
  std::istringstream stream(texto);
  return ValidarHash(&stream, digest, hash, assinado);
}

// Reads only when the strategy has nothing loaded.
void TDFeSSL::LerCertificado() { crypt_->CarregarSeNecessario(); }

void TDFeSSL::LiberarCertificado() { crypt_->LiberarCertificado(); }

const crypto::Certificate* TDFeSSL::ContextoCertificado() {
  crypt_->CarregarSeNecessario();
  return crypt_->ObterContextoCertificado();
}

TDateTime TDFeSSL::ValidadeCertificado() {
  // Loads only the certificate's record, which is enough for the validity date and the CNPJ.
  crypt_->CarregarDadosSeNecessario();
  return crypt_->DadosCertificado().Validade();
}

std::string TDFeSSL::CNPJCertificado() {
  crypt_->CarregarDadosSeNecessario();
  return crypt_->DadosCertificado().CNPJ();
}

void TDFeSSL::LerCertificadosStore() { crypt_->LerCertificadosStore(); }

bool TDFeSSL::CarregarCertificadoPublico(const std::string& base64) {
  // Released even when base64 is empty, so false always leaves no certificate.
  LiberarCertificado();
  if (base64.empty()) return false;
  return crypt_->CarregarCertificadoPublico(base64);
}

void TDFeSSL::ConferirCNPJDocumento(const std::string& cnpjDocumento) {
  const std::string documento = KeepDigits(cnpjDocumento);
  // A document number that is not 14 digits, such as an 11-digit CPF, is not checked.
  if (documento.size() != 14) return;
  // A certificate without a 14-digit CNPJ passes as well.
  const std::string certificado = KeepDigits(CNPJCertificado());
  if (certificado.size() != 14) return;
  const std::string erro = ConferirCNPJ(documento);
  if (!erro.empty()) throw EZetaDFeException("Erro CNPJ Documento: " + erro);
  // Only the first 8 digits, the company root, must match. For example, document 11222333000181
  // and certificate 11222333000262 pass.
  if (documento.compare(0, 8, certificado, 0, 8) != 0)
    throw EZetaDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}
