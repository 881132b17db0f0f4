#include "ZetaDFeXsMsXml.h"

#include <functional>

#include "AlvoAssinatura_p.h"
#include "Base64.h"
#include "CryptoError.h"
#include "MsXml_p.h"
#include "Utf8.h"
#include "XmlDSig_p.h"
#include "ZetaDFeCapicom.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilXml.h"

namespace {

constexpr const char* kNoPadrao = ".//ds:Signature";
const std::string kDeclaracaoDs = "xmlns:ds=\"" + std::string(xmldsig::kNamespace) + "\"";
constexpr int kModoCertificados = 2;
constexpr int kProvRsaFull = 1;
constexpr int kProvRsaAes = 24;
constexpr const char* kProvedorEnhanced = "Microsoft Enhanced Cryptographic Provider v1.0";

// The COM library's start for the calling thread; the stand-in only needs
// libxml2 ready, which never fails.
struct Com {
  Com() { xs::Preparar(); }
};

TSSLDgst DgstDe(crypto::TDigest algoritmo) {
  switch (algoritmo) {
    case crypto::TDigest::Sha256:
      return dgstSHA256;
    case crypto::TDigest::Sha512:
      return dgstSHA512;
    default:
      return dgstSHA1;
  }
}

// Where the loaded certificate's private key lives, as the key-provider
// property tells it: the container is named by the certificate's serial number.
struct DadosCsp {
  int tipo = kProvRsaAes;
  std::string provedor = "Microsoft Enhanced RSA and AES Cryptographic Provider";
  std::string container;
};

DadosCsp ProvedorDaChave(TDFeSSL& ssl) {
  DadosCsp dados;
  dados.container = ssl.DadosCertificado().NumeroSerie();
  return dados;
}

// The CSP as the signature object sees it: the one container is the loaded
// certificate's, whose key signs through the facade.
msxml::ProvedorCsp Csp(TDFeSSL& ssl) {
  return [&ssl](int, const std::string&, const std::string& container) -> std::shared_ptr<msxml::Chave> {
    if (container.empty() || container != ssl.DadosCertificado().NumeroSerie()) return nullptr;
    auto chave = std::make_shared<msxml::Chave>();
    chave->assinar = [&ssl](std::string_view dados, crypto::TDigest algoritmo) {
      return ssl.CalcHash(std::string(dados), DgstDe(algoritmo), fhBinario, true);
    };
    chave->cadeia.push_back(crypto::DecodeBase64(ssl.DadosCertificado().CertificadoBase64()));
    return chave;
  };
}

struct Pedido {
  const std::string& conteudoXml;
  const std::string& docElement;
  const std::string& infElement;
  std::string signatureNode;
  std::string selectionNamespaces;
  const std::string& idSignature;
  const std::string& idAttr;
};

// The key of the signature object, null when none.
using CriarChave = std::function<std::shared_ptr<msxml::Chave>(msxml::DigitalSignature&)>;

// The Reference of the signature node names the signed element by its own Id.
void ApontarReferencia(xmlNode* assinatura, const std::string& id) {
  const std::string ds(xmldsig::kNamespace);
  xmlNode* referencia = xs::FilhoElemento(xs::FilhoElemento(assinatura, "SignedInfo", ds), "Reference", ds);
  if (!referencia) return;  // the signature object says what is missing
  const std::string uri = id.empty() ? std::string() : "#" + id;
  xmlSetProp(referencia, reinterpret_cast<const xmlChar*>("URI"), reinterpret_cast<const xmlChar*>(uri.c_str()));
}

// docElement's own signature, its last child of that name; null when none.
xmlNode* AssinaturaDoDocumento(xmlNode* documento) {
  for (xmlNode* no = documento->last; no; no = no->prev)
    if (xs::NoConfere(no, "Signature", xmldsig::kNamespace)) return no;
  return nullptr;
}

// The node to sign. For the default node, docElement's signature, or a new
// template as its last child: another signature of the document (a
// protocol's) is never taken for it. For another node, a new template, then
// the node the expression selects.
xmlNode* NoAssinatura(TDFeSSL& ssl, msxml::DOMDocument& doc, const Pedido& p, const xs::Alvo& alvo, const char* semNo) {
  xmlNode* no = p.signatureNode == kNoPadrao ? AssinaturaDoDocumento(alvo.documento) : nullptr;
  if (!no) {
    xmlNode* modelo = xs::IncluirModelo(doc.Documento(), alvo.documento,
                                        MontarModeloAssinatura(alvo.id, false, p.idSignature, ssl.SSLDgst()));
    no = p.signatureNode == kNoPadrao ? modelo : doc.selectSingleNode(p.signatureNode);
  }
  if (!no) throw EZetaDFeException(semNo);
  ApontarReferencia(no, alvo.id);
  return no;
}

// What AjustarXMLAssinado does to the text, done to the signature just made
// alone (the text's way would take the last signature of the document, a
// protocol's after the note): SignatureValue without blanks or line breaks,
// and X509Data with the one certificate given (without one: the last of the
// chain).
void ArrumarAssinatura(xmlNode* assinatura, const std::string& certificado) {
  const std::string ds(xmldsig::kNamespace);
  const auto x = [](const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); };
  if (xmlNode* valor = xs::FilhoElemento(assinatura, "SignatureValue", ds))
    xmlNodeSetContent(valor, x(xs::SemBrancos(xs::Conteudo(valor))));
  xmlNode* dados = xs::FilhoElemento(xs::FilhoElemento(assinatura, "KeyInfo", ds), "X509Data", ds);
  if (!dados) return;
  std::string manter = certificado;
  if (manter.empty())
    for (xmlNode* no = dados->children; no; no = no->next)
      if (xs::NoConfere(no, "X509Certificate", ds)) manter = xs::SemBrancos(xs::Conteudo(no));
  xmlNodeSetContent(dados, nullptr);
  xmlNewTextChild(dados, assinatura->ns, x("X509Certificate"), x(manter));
}

// The steps both signers share: document, template, selection, key, signing
// and the tidying of the signature; `semNo` is the message when no signature
// node is found. The element signed and its Id come from the parsed document;
// line breaks go before the digest, as the text comes back without any.
std::string AssinarComObjeto(TDFeSSL& ssl, Pedido p, const char* semNo, const CriarChave& criarChave,
                             const char* semChave) {
  TDFeSSLXmlSignMsXml::AplicarPadroes(p.signatureNode, p.selectionNamespaces);
  const std::string xml = xs::DocumentoUtf8(p.conteudoXml);
  try {
    msxml::DOMDocument doc;
    doc.async = false;
    doc.validateOnParse = false;
    doc.preserveWhiteSpace = true;
    if (!doc.loadXML(xml)) throw EZetaDFeException("Não foi possível carregar XML\r\n" + xml);
    doc.setProperty("SelectionNamespaces", p.selectionNamespaces);
    xs::RemoverQuebrasDeLinha(doc.Documento()->children);
    const xs::Alvo alvo = xs::LocalizarAlvo(doc.Documento(), p.docElement, p.infElement, p.idAttr);
    msxml::DigitalSignature assinatura(Csp(ssl));
    xmlNode* no = NoAssinatura(ssl, doc, p, alvo, semNo);
    assinatura.setSignature(doc.Documento(), no);
    const std::shared_ptr<msxml::Chave> chave = criarChave(assinatura);
    if (!chave) throw EZetaDFeException(semChave);
    if (!assinatura.sign(*chave, kModoCertificados)) throw EZetaDFeException("Assinatura Falhou.");
    ArrumarAssinatura(no, ssl.DadosCertificado().CertificadoBase64());
    // The only line break left is the one after the declaration.
    std::string assinado = doc.xml();
    std::erase_if(assinado, [](char c) { return c == '\r' || c == '\n'; });
    // As the libxml2 signer: no declaration back when the text brought no UTF-8 one.
    if (!DeclaresUtf8(p.conteudoXml)) RemoverDeclaracaoXml(assinado);
    return assinado;
  } catch (const msxml::EComErro& e) {
    throw EZetaDFeException(e.what());
  }
}

}  // namespace

void TDFeSSLXmlSignMsXml::AplicarPadroes(std::string& signatureNode, std::string& selectionNamespaces) {
  if (signatureNode.empty()) signatureNode = kNoPadrao;
  if (selectionNamespaces.empty())
    selectionNamespaces = kDeclaracaoDs;
  else if (selectionNamespaces.compare(0, 45, kDeclaracaoDs, 0, 45) != 0)
    selectionNamespaces = kDeclaracaoDs + " " + selectionNamespaces;
}

std::string TDFeSSLXmlSignMsXml::Assinar(const std::string& conteudoXml, const std::string& docElement,
                                         const std::string& infElement, const std::string& signatureNode,
                                         const std::string& selectionNamespaces, const std::string& idSignature,
                                         const std::string& idAttr) {
  const Com com;
  ssl_.LerCertificado();
  const DadosCsp csp = ProvedorDaChave(ssl_);
  const CriarChave chave = [&csp](msxml::DigitalSignature& assinatura) -> std::shared_ptr<msxml::Chave> {
    try {
      return assinatura.createKeyFromCSP(csp.tipo, csp.provedor, csp.container);
    } catch (const msxml::EComErro& e) {
      const std::string motivo = utf8::AsciiLower(e.what());
      if (motivo.find("provider type") == std::string::npos || motivo.find("not supported") == std::string::npos)
        return nullptr;
    }
    try {
      return assinatura.createKeyFromCSP(kProvRsaFull, kProvedorEnhanced, csp.container);
    } catch (const msxml::EComErro&) {
      return nullptr;
    }
  };
  return AssinarComObjeto(
      ssl_, {conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr},
      "Erro ao encontrar nó para Assinatura", chave, "Falha ao obter a Chave Privada do Certificado para Assinatura.");
}

std::string TDFeSSLXmlSignMsXmlCapicom::Assinar(const std::string& conteudoXml, const std::string& docElement,
                                                const std::string& infElement, const std::string& signatureNode,
                                                const std::string& selectionNamespaces, const std::string& idSignature,
                                                const std::string& idAttr) {
  const Com com;
  auto* capicom = dynamic_cast<TDFeCapicom*>(&ssl_.SSLCryptClass());
  if (!capicom) throw EZetaDFeException("Erro de configuração. SSLCryptClass não é TDFeCapicom");
  capicom->CarregarSeNecessario();
  const DadosCsp csp = ProvedorDaChave(ssl_);
  const CriarChave chave = [&csp](msxml::DigitalSignature& assinatura) -> std::shared_ptr<msxml::Chave> {
    try {
      return assinatura.createKeyFromCSP(csp.tipo, csp.provedor, csp.container);
    } catch (const msxml::EComErro&) {
      throw EZetaDFeException("Erro ao criar a chave do CSP.");
    }
  };
  return AssinarComObjeto(
      ssl_, {conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr},
      "É preciso carregar o template antes de assinar.", chave, "Erro ao criar a chave do CSP.");
}

bool TDFeSSLXmlSignMsXml::Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) {
  const Com com;
  msgErro.clear();
  msxml::DOMDocument doc;
  doc.async = false;
  doc.resolveExternals = false;
  doc.validateOnParse = true;
  if (!doc.loadXML(conteudoXml)) {
    const msxml::ErroParse& e = doc.parseError();
    msgErro = "Não foi possível carregar o arquivo.\r\nErr: " + std::to_string(e.errorCode) +
              ", Lin: " + std::to_string(e.line) + ", Pos: " + std::to_string(e.linepos) + " - " + e.reason;
    return false;
  }
  msxml::SchemaCache cache;
  try {
    cache.add(ssl_.NameSpaceURI(), arqSchema);
  } catch (const msxml::EComErro& e) {
    msgErro = e.what();
    return false;
  }
  doc.schemas = &cache;
  const msxml::ErroParse erro = doc.validate();
  msgErro = erro.reason;
  return erro.errorCode == 0;
}

bool TDFeSSLXmlSignMsXml::ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro,
                                            const std::string& infElement, const std::string& signatureNode,
                                            const std::string& selectionNamespaces, const std::string&,
                                            const std::string&) {
  const Com com;
  msgErro.clear();
  std::string no = signatureNode, espacos = selectionNamespaces;
  AplicarPadroes(no, espacos);
  try {
    msxml::DOMDocument doc;
    doc.async = false;
    doc.validateOnParse = false;
    doc.preserveWhiteSpace = true;
    if (!doc.loadXML(conteudoXml)) {
      msgErro = "Não foi possível carregar o arquivo.";
      return false;
    }
    doc.setProperty("SelectionNamespaces", espacos);
    msxml::DigitalSignature assinatura;
    xmlNode* noAssinatura = doc.selectSingleNode(no);
    if (!noAssinatura) {
      msgErro = "Não foi possível ler o nó de Assinatura (" + no + ")";
      return false;
    }
    assinatura.setSignature(doc.Documento(), noAssinatura);
    xmlNode* certificado = doc.selectSingleNode(".//ds:KeyInfo/ds:X509Data/ds:X509Certificate");
    if (!certificado) {
      msgErro = "Erro ao ler <X509Data> da Assinatura";
      return false;
    }
    const std::shared_ptr<msxml::Chave> chave = assinatura.createKeyFromNodeList(certificado);
    if (!chave) {
      msgErro = "Erro obter a Chave Publica de <X509Certificate>";
      return false;
    }
    assinatura.verify(*chave);
    // What a reader takes as infElement is its first element of that name: the
    // signature must be over that one, not over another element.
    const std::string local = infElement.substr(infElement.find(':') + 1);
    xmlNode* referenciado = assinatura.ElementoReferenciado();
    if (!local.empty() && referenciado != xs::LocalizarElemento(xmlDocGetRootElement(doc.Documento()), local)) {
      msgErro = "Erro ao verificar assinatura do arquivo: a referência não é o elemento " + infElement;
      return false;
    }
    return true;
  } catch (const msxml::EComErro& e) {
    msgErro = std::string("Erro ao verificar assinatura do arquivo: ") + e.what();
    return false;
  }
}
