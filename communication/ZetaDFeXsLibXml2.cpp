#include "ZetaDFeXsLibXml2.h"

#include <sstream>

#include "AlvoAssinatura_p.h"
#include "Base64.h"
#include "CryptoError.h"
#include "LibXml2_p.h"
#include "XmlDSig_p.h"
#include "XmlTextoCanonico_p.h"
#include "ZetaDFeException.h"
#include "ZetaDFeOpenSSL.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"

namespace {

const std::string kDsig(xmldsig::kNamespace);
constexpr const char* kErroParse = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";

std::string_view ParteLocal(std::string_view nome) {
  const std::size_t doisPontos = nome.find(':');
  return doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
}

// The digest the template names: SHA-256 and SHA-512 as set, SHA-1 for every
// other setting (so the digest always matches the algorithm written).
TSSLDgst DigestDoModelo(TSSLDgst digest) { return digest == dgstSHA256 || digest == dgstSHA512 ? digest : dgstSHA1; }

xmlNode* UltimoElementoFilho(xmlNode* pai) {
  for (xmlNode* no = pai->last; no; no = no->prev)
    if (no->type == XML_ELEMENT_NODE) return no;
  return nullptr;
}

// The signature of `inf` (the signed element, may be null): a matching child
// of its parent after it (looked for from the last), then a following sibling,
// then the root's last child.
xmlNode* LocalizarNoAssinatura(xmlDoc* doc, const std::string& signatureNode, const std::string& ns, xmlNode* inf) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  if (!raiz) return nullptr;
  if (inf && inf->parent && inf->parent->type == XML_ELEMENT_NODE) {
    for (xmlNode* no = inf->parent->last; no && no != inf; no = no->prev)
      if (xs::NoConfere(no, signatureNode, ns)) return no;
  }
  if (inf) {
    for (xmlNode* no = inf->next; no; no = no->next)
      if (xs::NoConfere(no, signatureNode, ns)) return no;
  }
  xmlNode* ultimo = UltimoElementoFilho(raiz);
  return xs::NoConfere(ultimo, signatureNode, ns) ? ultimo : nullptr;
}

void Preencher(xmlNode* assinatura, const char* nome, const std::string& valor) {
  xmlNode* no = xs::LocalizarElemento(assinatura, nome);
  if (!no) throw EZetaDFeException(std::string("Node ") + nome + " não encontrado");
  xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(valor.c_str()));
}

// Empty when the text is not Base64.
std::string DecodificarBase64(const std::string& texto) {
  try {
    return crypto::DecodeBase64(xs::SemBrancos(texto));
  } catch (const crypto::ECryptoError&) {
    return {};
  }
}

// The template as libxml2 writes it back: each empty element as start and end tag.
std::string SemTagsVazias(std::string modelo) {
  for (std::size_t vazia; (vazia = modelo.find(" />")) != std::string::npos;) {
    const std::size_t abre = modelo.rfind('<', vazia);
    const std::size_t fimNome = modelo.find(' ', abre);
    modelo.replace(vazia, 3, "></" + modelo.substr(abre + 1, fimNome - abre - 1) + ">");
  }
  return modelo;
}

// Values written into the text as they are: nothing to escape, no line break.
bool SoBase64(std::string_view texto) {
  return texto.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
         std::string_view::npos;
}

bool IdSimples(std::string_view id) {
  return !id.empty() && id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") ==
                            std::string_view::npos;
}

// Whether the value stands quoted once in the text: a value of letters, digits
// and ".-_" can only be written as it is, so no other attribute holds it.
bool ValorUnico(std::string_view xml, std::string_view valor) {
  int vezes = 0;
  for (std::size_t p = xml.find(valor); p != std::string_view::npos; p = xml.find(valor, p + valor.size())) {
    const std::size_t depois = p + valor.size();
    if (p > 0 && depois < xml.size() && (xml[p - 1] == '"' || xml[p - 1] == '\'') && xml[depois] == xml[p - 1] &&
        ++vezes > 1)
      return false;
  }
  return vezes == 1;
}

void PreencherTexto(std::string& assinatura, std::string_view nome, std::string_view valor) {
  const std::string abertura = "<" + std::string(nome) + ">";
  assinatura.insert(assinatura.find(abertura) + abertura.size(), valor);
}

}  // namespace

// The same signature as the tree's way, made from the text when LerTextoAssinavel
// reads it; null otherwise.
std::optional<std::string> TDFeSSLXmlSignLibXml2::AssinarTexto(const std::string& xml, const std::string& docElement,
                                                               const std::string& infElement,
                                                               const std::string& idAttr) {
  // Only when the element read from the text is the one the tree would sign:
  // the first of its name is in docElement's namespace, and no other element
  // carries its Id.
  const std::optional<std::string> primeiro = xs::IdDoPrimeiroElemento(xml, docElement, infElement, idAttr);
  if (!primeiro || !IdSimples(*primeiro) || !xs::IdReferenciavel(*primeiro) || !ValorUnico(xml, *primeiro))
    return std::nullopt;
  std::optional<xs::TextoAssinavel> lido =
      xs::LerTextoAssinavel(xml, docElement, infElement, idAttr.empty() ? "Id" : idAttr);
  if (!lido || lido->id != *primeiro) return std::nullopt;
  const std::string& id = lido->id;
  const TSSLDgst digest = DigestDoModelo(ssl_.SSLDgst());
  std::string assinatura = SemTagsVazias(MontarModeloAssinatura(id, true, "", digest));
  const std::string digestValue = ssl_.CalcHash(lido->canonico, digest, fhBase64, false);
  if (!SoBase64(digestValue)) return std::nullopt;
  PreencherTexto(assinatura, "DigestValue", digestValue);

  // SignedInfo canonical: the Signature's namespace declared on it.
  const std::string_view fimSignedInfo = "</SignedInfo>";
  const std::size_t inicio = assinatura.find("<SignedInfo>");
  const std::size_t fim = assinatura.find(fimSignedInfo) + fimSignedInfo.size();
  std::string signedInfo = assinatura.substr(inicio, fim - inicio);
  signedInfo.insert(std::string_view("<SignedInfo").size(), " xmlns=\"" + kDsig + "\"");
  const std::string signatureValue = ssl_.CalcHash(signedInfo, digest, fhBase64, true);
  const std::string certificado = ssl_.DadosCertificado().CertificadoBase64();
  if (!SoBase64(signatureValue) || !SoBase64(certificado)) return std::nullopt;
  PreencherTexto(assinatura, "SignatureValue", signatureValue);
  PreencherTexto(assinatura, "X509Certificate", certificado);
  lido->escrito.insert(lido->posicaoAssinatura, assinatura);
  return std::move(lido->escrito);
}

void TDFeSSLXmlSignLibXml2::AjustarNoAssinatura(std::string& signatureNode, std::string& selectionNamespaces) {
  if (signatureNode != "Signature") signatureNode = "Signature";
  if (selectionNamespaces != kDsig) selectionNamespaces = kDsig;
}

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& conteudoXml, const std::string& docElement,
                                           const std::string& infElement, const std::string& signatureNode,
                                           const std::string& selectionNamespaces, const std::string& idSignature,
                                           const std::string& idAttr) {
  std::shared_ptr<_xmlDoc> documento;
  return AssinarDocumento(conteudoXml, docElement, infElement, signatureNode, selectionNamespaces, idSignature, idAttr,
                          documento);
}

std::string TDFeSSLXmlSignLibXml2::AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                                                    const std::string& infElement,
                                                    std::shared_ptr<const TArvoreXml>& arvore) {
  std::shared_ptr<_xmlDoc> documento;
  std::string assinado = AssinarDocumento(conteudoXml, docElement, infElement, "", "", "", "", documento);
  if (!documento) {
    arvore = std::make_shared<const TArvoreXml>(assinado, std::string(ParteLocal(docElement)));
    return assinado;
  }
  xmlNode* elemento = xs::LocalizarElemento(xmlDocGetRootElement(documento.get()), ParteLocal(docElement));
  arvore = std::make_shared<const TArvoreXml>(std::move(documento), elemento);
  return assinado;
}

// The signed text, and in `documento` the tree it was written from (which
// carries no line break either); null when signed from the text alone.
std::string TDFeSSLXmlSignLibXml2::AssinarDocumento(const std::string& conteudoXml, const std::string& docElement,
                                                    const std::string& infElement, const std::string& signatureNode,
                                                    const std::string& selectionNamespaces,
                                                    const std::string& idSignature, const std::string& idAttr,
                                                    std::shared_ptr<_xmlDoc>& documento) {
  const bool declaraUtf8 = DeclaresUtf8(conteudoXml);
  const std::string xml = xs::DocumentoUtf8(conteudoXml);
  if (idSignature.empty()) {
    if (std::optional<std::string> assinado = AssinarTexto(xml, docElement, infElement, idAttr))
      return declaraUtf8 ? std::move(*assinado) : StripXmlDeclaration(*assinado);
  }
  xs::DocPtr doc = xs::LerDocumento(xml);
  if (!doc) throw EZetaDFeException(kErroParse);

  std::string noAssinatura = signatureNode, espacoDeNomes = selectionNamespaces;
  AjustarNoAssinatura(noAssinatura, espacoDeNomes);
  xmlNode* inf = xs::ElementoAssinavel(doc.get(), docElement, infElement);
  if (xmlNode* antiga = LocalizarNoAssinatura(doc.get(), noAssinatura, espacoDeNomes, inf)) {
    xmlUnlinkNode(antiga);
    xmlFreeNode(antiga);
  }
  // Found again: what the old signature held is gone with it.
  const xs::Alvo alvo = xs::LocalizarAlvo(doc.get(), docElement, infElement, idAttr);
  xs::RemoverQuebrasDeLinha(doc->children);
  const std::string conteudo = xs::Canonizar(doc.get(), alvo.id.empty() ? nullptr : alvo.elemento);

  const TSSLDgst digest = DigestDoModelo(ssl_.SSLDgst());
  xmlNode* assinatura =
      xs::IncluirModelo(doc.get(), alvo.documento, MontarModeloAssinatura(alvo.id, true, idSignature, digest));
  Preencher(assinatura, "DigestValue", ssl_.CalcHash(conteudo, digest, fhBase64, false));
  xmlNode* signedInfo = xs::LocalizarElemento(assinatura, "SignedInfo");
  if (!signedInfo) throw EZetaDFeException("Node SignedInfo não encontrado");
  Preencher(assinatura, "SignatureValue", ssl_.CalcHash(xs::Canonizar(doc.get(), signedInfo), digest, fhBase64, true));
  Preencher(assinatura, "X509Certificate", ssl_.DadosCertificado().CertificadoBase64());

  std::string assinado = xs::Serializar(doc.get());
  if (!declaraUtf8) assinado = StripXmlDeclaration(assinado);
  documento.reset(doc.release(), xs::Free{});
  return NormalizeLineBreaks(assinado, "");
}

namespace {

void ColetarPorId(xmlNode* no, const std::string& atributo, const std::string& id, std::vector<xmlNode*>& achados) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (xmlHasProp(no, reinterpret_cast<const xmlChar*>(atributo.c_str())) && xs::Atributo(no, atributo) == id)
      achados.push_back(no);
    ColetarPorId(no->children, atributo, id, achados);
  }
}

// The element the Reference URI names: the one element whose Id is the URI's
// fragment, and (when infElement is given) the first element of that name, the
// one every reader of the document takes. Null, with the reason, otherwise.
xmlNode* ElementoReferenciado(xmlNode* raiz, const std::string& uri, const std::string& idAttr,
                              const std::string& infElement, std::string& msgErro) {
  std::vector<xmlNode*> achados;
  if (uri.size() > 1 && uri[0] == '#') ColetarPorId(raiz, idAttr.empty() ? "Id" : idAttr, uri.substr(1), achados);
  const std::string_view local = ParteLocal(infElement);
  if (achados.size() == 1 && (local.empty() || achados[0] == xs::LocalizarElemento(raiz, local))) return achados[0];
  msgErro = "URI da assinatura \"" + uri + "\" não identifica o elemento \"" + infElement + "\"";
  return nullptr;
}

}  // namespace

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro,
                                              const std::string& infElement, const std::string& signatureNode,
                                              const std::string& selectionNamespaces, const std::string&,
                                              const std::string& idAttr) {
  msgErro.clear();
  const xs::DocPtr doc = xs::LerDocumento(conteudoXml);
  xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  std::string noAssinatura = signatureNode, espacoDeNomes = selectionNamespaces;
  AjustarNoAssinatura(noAssinatura, espacoDeNomes);
  const std::string_view local = ParteLocal(infElement);
  xmlNode* inf = raiz && !local.empty() ? xs::LocalizarElemento(raiz, local) : nullptr;
  xmlNode* assinatura = raiz ? LocalizarNoAssinatura(doc.get(), noAssinatura, espacoDeNomes, inf) : nullptr;
  xmlNode* signedInfo = xs::FilhoElemento(assinatura, "SignedInfo", kDsig);
  xmlNode* referencia = xs::FilhoElemento(signedInfo, "Reference", kDsig);
  if (!doc)
    msgErro = kErroParse;
  else if (!raiz)
    msgErro = "Erro: Falha ao localizar o nó Raiz";
  else if (!assinatura)
    msgErro = "Erro: Falha ao localizar o nó de Assinatura";
  else if (!referencia)
    msgErro = "Node Reference não encontrado";
  if (!msgErro.empty()) return false;

  const TSSLDgst digest = ObterDigest(xs::SerializarNo(doc.get(), assinatura));
  const std::string uri = xs::Atributo(referencia, "URI");
  xmlNode* apice = nullptr;
  if (!uri.empty() && !(apice = ElementoReferenciado(raiz, uri, idAttr, infElement, msgErro))) return false;
  std::string referenciado, signedInfoCanonico;
  try {
    referenciado = xs::Canonizar(doc.get(), apice, assinatura);
    signedInfoCanonico = xs::Canonizar(doc.get(), signedInfo);
  } catch (const EZetaDFeException& e) {
    msgErro = e.what();
    return false;
  }
  const std::string digestValue = DecodificarBase64(xs::Conteudo(xs::FilhoElemento(referencia, "DigestValue", kDsig)));
  if (digestValue.empty() || !ssl_.ValidarHash(referenciado, digest, digestValue, false)) {
    msgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
    return false;
  }
  const std::string certificado =
      xs::SemBrancos(xs::Conteudo(xs::LocalizarElemento(assinatura, "X509Certificate", kDsig)));
  // The signature's own certificate goes into a strategy of its own, so the
  // business's certificate stays loaded and the next signature does not read
  // the PKCS#12 again.
  TDFeOpenSSL verificador(ssl_);
  if (certificado.empty() || !verificador.CarregarCertificadoPublico(certificado)) {
    msgErro = "Certificado da assinatura inválido";
    return false;
  }
  const std::string signatureValue =
      DecodificarBase64(xs::Conteudo(xs::FilhoElemento(assinatura, "SignatureValue", kDsig)));
  std::istringstream textoAssinado(signedInfoCanonico);
  if (signatureValue.empty() || !verificador.ValidarHash(textoAssinado, digest, signatureValue, true)) {
    msgErro = "SignatureValue não confere";
    return false;
  }
  return true;
}
