// The text operations of the signing base that the COM signers used around
// their signature: inserting the template and tidying the signed text.

#include <algorithm>

#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSSLClasses.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilXml.h"

namespace {

// Searched with rfind, so the anchor is the last SignatureValue in the text.
constexpr std::string_view kSignatureValue = "<SignatureValue>";

// Replaces what lies between the end of `abertura` (first after `desde`) and
// the last `fechamento`; false when either is missing.
bool TrocarConteudo(std::string& xml, std::size_t desde, std::string_view abertura, std::string_view fechamento,
                    const std::string& conteudo) {
  // The opening tag is searched forward from desde, but the closing tag from the end. Everything
  // between the first opening and the last closing is replaced, nested copies included.
  const std::size_t inicio = xml.find(abertura, desde);
  const std::size_t fim = xml.rfind(fechamento);
  // This also refuses a closing tag that lies before the opening tag ends.
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio + abertura.size()) return false;
  xml.replace(inicio + abertura.size(), fim - inicio - abertura.size(), conteudo);
  return true;
}

}  // namespace

std::string TDFeSSLXmlSignClass::IncluirModeloAssinatura(const std::string& xml, bool comX509,
                                                         const std::string& docElement, const std::string& idSignature,
                                                         const std::string& idAttr) {
  // The reference Id is taken from the unchanged text, before the template is inserted.
  const std::string id = ExtrairURIAssinatura(xml, docElement, idAttr);
  const std::string fechamento = "</" + docElement + ">";
  const std::size_t fim = xml.rfind(fechamento);
  if (fim == std::string::npos) throw EZetaDFeException("Não encontrei final do elemento: " + fechamento);
  std::string resultado = xml;
  // Inserting at the closing tag makes the template the last child of docElement.
  resultado.insert(fim, MontarModeloAssinatura(id, comX509, idSignature, ssl_.SSLDgst()));
  return resultado;
}

std::string TDFeSSLXmlSignClass::AjustarXMLAssinado(std::string xml, const std::string& certificadoBase64) {
  if (!DeclaresUtf8(xml)) {
    const std::string declaracao = ExtrairDeclaracaoXml(xml);
    // The declaration is erased where it is first found in the text.
    if (!declaracao.empty()) xml.erase(xml.find(declaracao), declaracao.size());
  }
  // Line breaks are removed before any searching, so the anchor and tag offsets below refer to the
  // joined text.
  std::erase(xml, '\n');
  std::erase(xml, '\r');
  const std::size_t ancora = xml.rfind(kSignatureValue);
  // Without a SignatureValue, only the declaration and line-break changes apply.
  if (ancora == std::string::npos) return xml;
  if (!certificadoBase64.empty()) {
    const std::string certificado = "<X509Certificate>" + certificadoBase64 + "</X509Certificate>";
    // Existing X509Data content is replaced. When there is none, KeyInfo's content becomes a new
    // X509Data wrapping the certificate.
    if (!TrocarConteudo(xml, ancora, "<X509Data>", "</X509Data>", certificado))
      TrocarConteudo(xml, ancora, "<KeyInfo>", "</KeyInfo>", "<X509Data>" + certificado + "</X509Data>");
  } else {
    // Only the last certificate of the chain stays.
    const std::size_t primeiro = xml.find("<X509Certificate>", ancora);
    const std::size_t ultimo = xml.rfind("<X509Certificate>");
    // Everything from the first certificate up to the start of the last is erased; with three
    // certificates, the first two go.
    if (primeiro != std::string::npos && ultimo > primeiro) xml.erase(primeiro, ultimo - primeiro);
  }
  const std::size_t inicio = xml.rfind(kSignatureValue);
  const std::size_t fim = xml.find("</KeyInfo>", inicio);
  if (fim != std::string::npos) {
    // std::remove shifts the non-space characters forward inside [inicio, fim). The erase then
    // drops the leftover tail, so fim's old offset is never used again. Only spaces are removed,
    // not tabs.
    const auto primeiroBranco = std::remove(xml.begin() + static_cast<std::ptrdiff_t>(inicio),
                                            xml.begin() + static_cast<std::ptrdiff_t>(fim), ' ');
    xml.erase(primeiroBranco, xml.begin() + static_cast<std::ptrdiff_t>(fim));
  }
  return xml;
}
