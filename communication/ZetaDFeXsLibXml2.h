#pragma once
// TDFeSSLXmlSignLibXml2: the XML-signature strategy over libxml2. It signs a
// document with an enveloped XML-DSig signature (Canonical XML 1.0, RSA-SHA1,
// or SHA-256/512 by the facade's SSLDgst), checks such a signature, and
// validates a document against an XML Schema. Digests and RSA signatures come
// from the facade's crypto strategy. Documents are parsed without entity
// substitution, DTDs or the network. Parsed schemas are kept per file (and
// parsed again when the file changes) for the whole process.

#include <optional>
#include <string>

#include "ZetaDFeSSLClasses.h"

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL& ssl) : TDFeSSLXmlSignClass(ssl) {}

  // Signs infElement (the first of that name in docElement's namespace, named
  // by the Reference through its own Id) and adds the Signature as the last
  // child of docElement, replacing an existing one. Line breaks in the
  // document's text are dropped before the digest, so the result has none and
  // still verifies. A text declared ISO-8859-1 or windows-1252 is read as such;
  // the result is UTF-8, without a declaration when the input had no UTF-8 one.
  // Raises EZetaDFeException.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr) override;
  // Failures of the document or the schema come back in msgErro, libxml2's
  // last error code and text for an invalid document; it never raises.
  std::string AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                               const std::string& infElement, std::shared_ptr<const TArvoreXml>& arvore) override;
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) override;
  bool ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema, std::string& msgErro) override;
  // Checks the digest of the element the Reference URI names (its Id attribute:
  // idAttr, or "Id") — which must be the one element with that Id and, when
  // infElement is given, the first element of that name — and the signature of
  // SignedInfo with the certificate inside the signature. The facade's
  // certificate is released at the end. Failures come back in msgErro; an
  // unknown signature method raises.
  bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                         const std::string& signatureNode, const std::string& selectionNamespaces,
                         const std::string& idSignature, const std::string& idAttr) override;
  // The signature is always looked for as "Signature" of the XML-DSig namespace.
  virtual void AjustarNoAssinatura(std::string& signatureNode, std::string& selectionNamespaces);

 protected:
  const char* NomeClasse() const override { return "TDFeSSLXmlSignLibXml2"; }

 private:
  std::string AssinarDocumento(const std::string& conteudoXml, const std::string& docElement,
                               const std::string& infElement, const std::string& signatureNode,
                               const std::string& selectionNamespaces, const std::string& idSignature,
                               const std::string& idAttr, std::shared_ptr<_xmlDoc>& documento);
  std::optional<std::string> AssinarTexto(const std::string& xml, const std::string& docElement,
                                          const std::string& infElement, const std::string& idAttr);
  bool ValidarElemento(_xmlDoc* documento, _xmlNode* elemento, const std::string& arqSchema, std::string& msgErro);
};
