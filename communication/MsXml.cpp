/*
 * Implements an MSXML-style DOM document, schema cache and signature object on top of the xs
 * libxml2 helpers. DOMDocument::loadXML fills doc_ and refuses any DTD, setProperty stores
 * prefix/URI pairs that selectSingleNode registers for each query, and validate picks a schema
 * from SchemaCache by the root element's namespace. DigitalSignature works on a document and
 * Signature element given by setSignature, which must come before sign, verify or
 * ElementoReferenciado. LerPartes checks the signature's algorithms and resolves its Reference for
 * both signing and verifying, and Canonico produces the canonical text that gets digested.
 */
#include "MsXml_p.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <climits>

#include "Base64.h"
#include "CryptoError.h"
#include "PrologoXml_p.h"
#include "Utf8.h"
#include "XmlDSig_p.h"

namespace msxml {

namespace {

// The pointer is into `s`'s own buffer, so it is only good while `s` lives unchanged; a temporary
// argument lasts to the end of the full expression.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
// Every signature child is looked up in this namespace through Filho.
const std::string kDsig(xmldsig::kNamespace);

struct LiberarXPath {
  void operator()(xmlXPathContext* p) const noexcept { xmlXPathFreeContext(p); }
  void operator()(xmlXPathObject* p) const noexcept { xmlXPathFreeObject(p); }
  void operator()(xmlParserCtxt* p) const noexcept { xmlFreeParserCtxt(p); }
};

// errorCode is -1 when there is no error or its code is 0; the message loses trailing blanks, and
// `padrao` stands in when libxml2 gave none.
ErroParse DoErro(const xmlError* e, const char* padrao) {
  ErroParse erro;
  erro.errorCode = e && e->code ? e->code : -1;
  erro.line = e ? e->line : 0;
  erro.linepos = e ? e->int2 : 0;
  erro.reason = std::string(utf8::TrimRight(e && e->message ? e->message : padrao));
  return erro;
}

// The last validation error, with its line.
struct ErrosValidacao {
  bool houve = false;
  ErroParse erro;
  static void Registrar(void* dados, xmlError* e) {
    auto* v = static_cast<ErrosValidacao*>(dados);
    // Only the first error is kept: once `houve` is set, later reports are dropped.
    if (!v || !e || v->houve) return;
    v->houve = true;
    v->erro = DoErro(e, "documento inválido");
  }
};

// Base64 in lines of 76 characters, as the signature object writes it.
std::string Base64EmLinhas(std::string_view bytes) {
  const std::string texto = crypto::EncodeBase64(bytes);
  std::string linhas;
  // A 200-character encoding becomes lines of 76, 76 and 48 characters joined by '\n', with no
  // newline at the end.
  for (std::size_t i = 0; i < texto.size(); i += 76) {
    if (i) linhas += '\n';
    linhas += texto.substr(i, 76);
  }
  return linhas;
}

// Taken by value so the blanks can be erased in place; text that does not decode yields an empty
// string, which callers treat as no value.
std::string DecodificarBase64(std::string texto) {
  std::erase_if(texto, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  try {
    return crypto::DecodeBase64(texto);
  } catch (const crypto::ECryptoError&) {
    return {};
  }
}

xmlNode* Filho(xmlNode* pai, const char* nome) { return xs::FilhoElemento(pai, nome, kDsig); }

std::string Algoritmo(xmlNode* pai, const char* nome) { return xs::Atributo(Filho(pai, nome), "Algorithm"); }

crypto::TDigest DigestDaAssinatura(const std::string& metodo) {
  // SignatureMethod is compared ignoring ASCII case, DigestMethod below exactly.
  const std::string m = utf8::AsciiLower(metodo);
  if (m == xmldsig::kRsaSha1) return crypto::TDigest::Sha1;
  if (m == xmldsig::kRsaSha256) return crypto::TDigest::Sha256;
  if (m == xmldsig::kRsaSha512) return crypto::TDigest::Sha512;
  throw EComErro("SignatureMethod not supported: " + metodo);
}

crypto::TDigest DigestDaReferencia(const std::string& metodo) {
  if (metodo == xmldsig::kSha1) return crypto::TDigest::Sha1;
  if (metodo == xmldsig::kSha256) return crypto::TDigest::Sha256;
  if (metodo == xmldsig::kSha512) return crypto::TDigest::Sha512;
  throw EComErro("DigestMethod not supported: " + metodo);
}

// Walks the siblings and, depth first, their descendants, collecting every element whose Id
// matches, so a duplicate Id can be detected.
void ColetarPorId(xmlNode* no, const std::string& id, std::vector<xmlNode*>& achados) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (xmlHasProp(no, X("Id")) && xs::Atributo(no, "Id") == id) achados.push_back(no);
    ColetarPorId(no->children, id, achados);
  }
}

// The parts of a signature the object works with, checked.
struct Partes {
  xmlNode* signedInfo = nullptr;
  xmlNode* referencia = nullptr;
  xmlNode* apice = nullptr;  // null: the whole document
  crypto::TDigest metodoAssinatura{};
  crypto::TDigest metodoDigest{};
};

Partes LerPartes(xmlDoc* doc, xmlNode* assinatura) {
  Partes p;
  p.signedInfo = Filho(assinatura, "SignedInfo");
  p.referencia = Filho(p.signedInfo, "Reference");
  if (!p.signedInfo || !p.referencia) throw EComErro("Invalid signature: SignedInfo/Reference missing");
  if (Algoritmo(p.signedInfo, "CanonicalizationMethod") != xmldsig::kC14N)
    throw EComErro("CanonicalizationMethod not supported");
  // Starts at the first Transform and walks its siblings; every element sibling, whatever its
  // name, must name one of the two accepted algorithms.
  for (xmlNode* t = Filho(Filho(p.referencia, "Transforms"), "Transform"); t; t = t->next) {
    if (t->type != XML_ELEMENT_NODE) continue;
    const std::string algoritmo = xs::Atributo(t, "Algorithm");
    if (algoritmo != xmldsig::kEnveloped && algoritmo != xmldsig::kC14N)
      throw EComErro("Transform not supported: " + algoritmo);
  }
  p.metodoAssinatura = DigestDaAssinatura(Algoritmo(p.signedInfo, "SignatureMethod"));
  p.metodoDigest = DigestDaReferencia(Algoritmo(p.referencia, "DigestMethod"));
  // An empty URI leaves `apice` null (the whole document). Any other URI must be "#id" matching
  // exactly one element: "#NFe1" looks for Id="NFe1", and a URI without '#' finds nothing and is
  // refused.
  const std::string uri = xs::Atributo(p.referencia, "URI");
  if (!uri.empty()) {
    std::vector<xmlNode*> achados;
    if (uri[0] == '#') ColetarPorId(xmlDocGetRootElement(doc), uri.substr(1), achados);
    if (achados.size() != 1) throw EComErro("Reference URI not found or not unique: " + uri);
    p.apice = achados[0];
  }
  return p;
}

// Any std::exception from canonicalization becomes an EComErro with the same message.
std::string Canonico(xmlDoc* doc, xmlNode* apice, xmlNode* excluido) {
  try {
    return xs::Canonizar(doc, apice, excluido);
  } catch (const std::exception& e) {
    throw EComErro(e.what());
  }
}

}  // namespace

// --- schema cache ---

void SchemaCache::add(const std::string& namespaceURI, const std::string& arquivo) {
  xs::Preparar();
  // Collects libxml2's errors while the schema is read, so the last one can be appended to the
  // message.
  xs::CapturaErros erros;
  const xs::SchemaParserCtxtPtr contexto(xmlSchemaNewParserCtxt(arquivo.c_str()));
  std::shared_ptr<xmlSchema> schema(contexto ? xmlSchemaParse(contexto.get()) : nullptr, xs::Free{});
  if (!schema) throw EComErro("Schema inválido: " + arquivo + (erros.Houve() ? " - " + erros.Mensagem() : ""));
  // A namespace already cached gets the new schema in place; otherwise the pair is appended.
  for (auto& [ns, s] : schemas_)
    if (ns == namespaceURI) {
      s = std::move(schema);
      return;
    }
  schemas_.emplace_back(namespaceURI, std::move(schema));
}

xmlSchema* SchemaCache::Schema(const std::string& namespaceURI) const {
  for (const auto& [ns, s] : schemas_)
    if (ns == namespaceURI) return s.get();
  return nullptr;
}

// --- DOM document ---

bool DOMDocument::loadXML(const std::string& xml) {
  xs::Preparar();
  // The old document is dropped first, so a failed load leaves no document.
  doc_.reset();
  erro_ = {};
  // The size is passed to libxml2 as an int.
  if (xml.size() > static_cast<std::size_t>(INT_MAX)) {
    erro_ = {-1, 0, 0, "documento grande demais"};
    return false;
  }
  // Refused before libxml2 would read it whole.
  if (const std::string recusa = xs::RecusaDoPrologo(xml); !recusa.empty()) {
    erro_ = {-1, 1, 1, recusa};
    return false;
  }
  const xs::CapturaErros silencio;
  const std::unique_ptr<xmlParserCtxt, LiberarXPath> contexto(xmlNewParserCtxt());
  if (!contexto) throw EComErro("Out of memory");
  const int opcoes = XML_PARSE_NONET | (preserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS);
  xs::DocPtr doc(xmlCtxtReadMemory(contexto.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, opcoes));
  if (!doc) {
    // The reason comes from the parser context's own last error, not from `silencio`, which only
    // keeps libxml2 quiet.
    erro_ = DoErro(xmlCtxtGetLastError(contexto.get()), "documento mal formado");
    return false;
  }
  if (doc->intSubset || doc->extSubset) {
    erro_ = {-1, 1, 1, "DTD (DOCTYPE) não é aceita"};
    return false;
  }
  doc_ = std::move(doc);
  return true;
}

void DOMDocument::setProperty(const std::string& nome, const std::string& valor) {
  if (nome != "SelectionNamespaces") throw EComErro("Propriedade desconhecida: " + nome);
  // Earlier pairs are discarded. For "xmlns:ds='u'", p = 0 and igual = 8, so the prefix is
  // substr(6, 2) = "ds" and the URI is the text between the quotes.
  prefixos_.clear();
  // xmlns:p="uri" or xmlns:p='uri', separated by blanks.
  for (std::size_t p = valor.find("xmlns:"); p != std::string::npos; p = valor.find("xmlns:", p + 1)) {
    const std::size_t igual = valor.find('=', p);
    // A pair with no '=' or nothing after it ends the scan without error.
    if (igual == std::string::npos || igual + 1 >= valor.size()) break;
    const char aspa = valor[igual + 1];
    const std::size_t fim = valor.find(aspa, igual + 2);
    if ((aspa != '"' && aspa != '\'') || fim == std::string::npos)
      throw EComErro("SelectionNamespaces inválido: " + valor);
    prefixos_.emplace_back(valor.substr(p + 6, igual - p - 6), valor.substr(igual + 2, fim - igual - 2));
  }
}

// A new XPath context is built for each call, evaluated from the document node. The node returned
// belongs to doc_ and stays valid only until the next loadXML.
xmlNode* DOMDocument::selectSingleNode(const std::string& xpath) {
  if (!doc_) return nullptr;
  const std::unique_ptr<xmlXPathContext, LiberarXPath> contexto(xmlXPathNewContext(doc_.get()));
  if (!contexto) throw EComErro("Out of memory");
  for (const auto& [prefixo, uri] : prefixos_) xmlXPathRegisterNs(contexto.get(), X(prefixo), X(uri));
  contexto->node = reinterpret_cast<xmlNode*>(doc_.get());
  const xs::CapturaErros silencio;
  const std::unique_ptr<xmlXPathObject, LiberarXPath> resultado(xmlXPathEvalExpression(X(xpath), contexto.get()));
  if (!resultado) throw EComErro("Expressão XPath inválida: " + xpath);
  // A result that is not a node set (a number, a string) or is empty gives null.
  if (resultado->type != XPATH_NODESET || !resultado->nodesetval || resultado->nodesetval->nodeNr == 0) return nullptr;
  return resultado->nodesetval->nodeTab[0];
}

// Empty when no document is loaded.
std::string DOMDocument::xml() const { return doc_ ? xs::Serializar(doc_.get()) : std::string(); }

ErroParse DOMDocument::validate() {
  xmlNode* raiz = doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
  // An empty ErroParse returned below means the document is valid.
  if (!raiz) return {-1, 0, 0, "documento vazio"};
  const std::string ns = raiz->ns && raiz->ns->href ? reinterpret_cast<const char*>(raiz->ns->href) : "";
  xmlSchema* schema = schemas ? schemas->Schema(ns) : nullptr;
  if (!schema) return {-1, 0, 0, "Nenhum schema para o namespace '" + ns + "'"};
  const xs::SchemaValidCtxtPtr validacao(xmlSchemaNewValidCtxt(schema));
  if (!validacao) throw EComErro("Out of memory");
  ErrosValidacao erros;
  xmlSchemaSetValidStructuredErrors(validacao.get(), &ErrosValidacao::Registrar, &erros);
  const int resultado = xmlSchemaValidateDoc(validacao.get(), doc_.get());
  if (resultado == 0) return {};
  // libxml2 failed without reporting an error, so its return code is returned instead.
  if (erros.houve) return erros.erro;
  return {resultado, 0, 0, "documento inválido"};
}

// --- digital signature ---

void DigitalSignature::setSignature(xmlDoc* doc, xmlNode* assinatura) {
  // Neither pointer is owned; both must outlive the calls that follow.
  doc_ = doc;
  assinatura_ = assinatura;
}

std::shared_ptr<Chave> DigitalSignature::createKeyFromCSP(int tipoProvedor, const std::string& provedor,
                                                          const std::string& container) {
  constexpr int kProvRsaFull = 1, kProvRsaAes = 24;
  if (tipoProvedor != kProvRsaFull && tipoProvedor != kProvRsaAes) throw EComErro("Provider type not supported");
  // The key comes from the `csp_` callback; without one, or when it yields a key that cannot sign,
  // the keyset is reported missing.
  std::shared_ptr<Chave> chave = csp_ ? csp_(tipoProvedor, provedor, container) : nullptr;
  if (!chave || !chave->assinar) throw EComErro("Keyset does not exist");
  return chave;
}

std::shared_ptr<Chave> DigitalSignature::createKeyFromNodeList(xmlNode* certificado) {
  // Content that is not base64 or not a DER certificate gives null rather than an error.
  const std::string der = DecodificarBase64(xs::Conteudo(certificado));
  if (der.empty()) return nullptr;
  try {
    auto chave = std::make_shared<Chave>();
    chave->certificado = crypto::Certificate::FromDer(der);
    chave->cadeia.push_back(der);
    return chave;
  } catch (const crypto::ECryptoError&) {
    return nullptr;
  }
}

std::shared_ptr<Chave> DigitalSignature::sign(const Chave& chave, int modoKeyInfo) {
  if (!doc_ || !assinatura_ || !chave.assinar) return nullptr;
  const Partes p = LerPartes(doc_, assinatura_);
  xmlNode* digestValue = Filho(p.referencia, "DigestValue");
  xmlNode* signatureValue = Filho(assinatura_, "SignatureValue");
  if (!digestValue || !signatureValue) return nullptr;
  // Order matters: the digest, taken with the Signature element left out, is written into
  // DigestValue before SignedInfo is canonicalized, so the signature covers the new digest. When
  // the signer later returns nothing, DigestValue has already been overwritten.
  const std::string digest = crypto::Digest(p.metodoDigest, Canonico(doc_, p.apice, assinatura_));
  xmlNodeSetContent(digestValue, X(crypto::EncodeBase64(digest)));
  std::string valor;
  try {
    valor = chave.assinar(Canonico(doc_, p.signedInfo, nullptr), p.metodoAssinatura);
  } catch (const std::exception& e) {
    throw EComErro(e.what());
  }
  if (valor.empty()) return nullptr;
  xmlNodeSetContent(signatureValue, X(Base64EmLinhas(valor)));
  // In this mode any existing KeyInfo content is cleared and replaced by one X509Data holding
  // every certificate of the chain.
  constexpr int kCertificados = 2;
  if (modoKeyInfo == kCertificados && !chave.cadeia.empty()) {
    xmlNode* keyInfo = Filho(assinatura_, "KeyInfo");
    if (!keyInfo) keyInfo = xmlNewChild(assinatura_, assinatura_->ns, X("KeyInfo"), nullptr);
    xmlNodeSetContent(keyInfo, nullptr);
    xmlNode* dados = xmlNewChild(keyInfo, assinatura_->ns, X("X509Data"), nullptr);
    for (const std::string& der : chave.cadeia)
      xmlNewTextChild(dados, assinatura_->ns, X("X509Certificate"), X(Base64EmLinhas(der)));
  }
  return std::make_shared<Chave>(chave);
}

// Throws at the first mismatch: first the reference digest, then the signature over the canonical
// SignedInfo, checked against the digest computed here.
void DigitalSignature::verify(const Chave& chave) {
  if (!doc_ || !assinatura_) throw EComErro("Signature not set");
  const Partes p = LerPartes(doc_, assinatura_);
  const std::string digest = crypto::Digest(p.metodoDigest, Canonico(doc_, p.apice, assinatura_));
  if (DecodificarBase64(xs::Conteudo(Filho(p.referencia, "DigestValue"))) != digest)
    throw EComErro("Reference digest does not match");
  const std::string valor = DecodificarBase64(xs::Conteudo(Filho(assinatura_, "SignatureValue")));
  const std::string assinado = crypto::Digest(p.metodoAssinatura, Canonico(doc_, p.signedInfo, nullptr));
  if (valor.empty() || !chave.certificado.VerifyDigest(p.metodoAssinatura, assinado, valor))
    throw EComErro("SignatureValue does not match");
}

// Resolves the Reference again on each call; null when its URI is empty.
xmlNode* DigitalSignature::ElementoReferenciado() const {
  if (!doc_ || !assinatura_) throw EComErro("Signature not set");
  return LerPartes(doc_, assinatura_).apice;
}

}  // namespace msxml
