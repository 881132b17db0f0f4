#pragma once
// The XML-signature strategies that drove MSXML's digital-signature object:
// TDFeSSLXmlSignMsXml with the store's (or the PKCS#12's) certificate and
// TDFeSSLXmlSignMsXmlCapicom with the CAPICOM strategy's. Here they drive our
// own stand-in for those objects (MsXml_p.h), so their steps, defaults and
// messages stay as they were: the template goes in without X509 data as the
// last child of docElement (unless a signature is already there for the
// default node), the key comes from the certificate's key container, the
// object signs with its certificates in KeyInfo, and the signature is tidied
// as AjustarXMLAssinado tidies the text (on that signature alone, so a
// protocol's signature beside it stays as it was). As the libxml2 signer, they sign the element infElement
// of docElement's namespace, named by its own Id, read from the parsed
// document; a text declared ISO-8859-1 or windows-1252 is read as such and
// signed in UTF-8; line breaks go before the digest. All three write the same
// text for the same input.

#include <string>

#include "ZetaDFeSSLClasses.h"

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignMsXml(TDFeSSL& ssl) : TDFeSSLXmlSignClass(ssl) {}

  // Loads the facade's certificate. Raises EZetaDFeException.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr) override;
  // Against the schema file, put in the cache under the facade's NameSpaceURI.
  // Failures come back in msgErro.
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) override;
  // With the certificate inside the signature. Failures come back in msgErro.
  bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                         const std::string& signatureNode, const std::string& selectionNamespaces,
                         const std::string& idSignature, const std::string& idAttr) override;

  // ".//ds:Signature" for an empty node; the ds prefix declared first in the namespaces.
  static void AplicarPadroes(std::string& signatureNode, std::string& selectionNamespaces);

 protected:
  const char* NomeClasse() const override { return "TDFeSSLXmlSignMsXml"; }
};

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  explicit TDFeSSLXmlSignMsXmlCapicom(TDFeSSL& ssl) : TDFeSSLXmlSignMsXml(ssl) {}

  // Needs the facade's crypto strategy to be TDFeCapicom.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr) override;

 protected:
  const char* NomeClasse() const override { return "TDFeSSLXmlSignMsXmlCapicom"; }
};
