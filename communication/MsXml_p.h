#pragma once
// A small stand-in for the three MSXML objects the COM signers drive: the DOM
// document (load, XPath selection with "SelectionNamespaces", text, schema
// validation), the schema cache and the XML digital-signature object (keys
// from a CSP or from a certificate node, enveloped signing and verification).
// It stands on libxml2 and OpenSSL. Documents are parsed without DTDs,
// external entities or the network, whatever the properties say. Failures the
// COM objects would raise as COM errors raise msxml::EComErro; a failed load or
// validation is reported through ErroParse, as the objects do.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Certificate.h"
#include "Digest.h"
#include "LibXml2_p.h"

namespace msxml {

class EComErro : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parseError object: errorCode 0 when nothing failed.
struct ErroParse {
  long errorCode = 0;
  long line = 0;
  long linepos = 0;
  std::string reason;
};

// The schemas by target namespace. Raises EComErro for a schema that does not parse.
class SchemaCache {
 public:
  void add(const std::string& namespaceURI, const std::string& arquivo);
  // The schema of the namespace, null when none was added for it.
  xmlSchema* Schema(const std::string& namespaceURI) const;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<xmlSchema>>> schemas_;
};

class DOMDocument {
 public:
  bool async = true;
  bool validateOnParse = true;
  bool resolveExternals = true;  // never honoured: nothing external is loaded
  bool preserveWhiteSpace = false;
  // The cache validate() uses; the caller keeps it alive.
  SchemaCache* schemas = nullptr;

  // False, with parseError filled, when the text is not well-formed or carries a DTD.
  bool loadXML(const std::string& xml);
  const ErroParse& parseError() const { return erro_; }
  // Only "SelectionNamespaces" ("xmlns:p='uri' ..."); others raise EComErro.
  void setProperty(const std::string& nome, const std::string& valor);
  // The first node the XPath selects from the document, null when none;
  // raises EComErro for an expression that does not compile.
  xmlNode* selectSingleNode(const std::string& xpath);
  // The document's text.
  std::string xml() const;
  // Against the schema of the root's namespace in `schemas`.
  ErroParse validate();
  xmlDoc* Documento() const { return doc_.get(); }

 private:
  xs::DocPtr doc_;
  ErroParse erro_;
  std::vector<std::pair<std::string, std::string>> prefixos_;
};

// A key as a CSP or a certificate gives it: `assinar` gives the PKCS#1 v1.5
// signature of the bytes (digested with the algorithm); empty for a public key.
struct Chave {
  std::function<std::string(std::string_view dados, crypto::TDigest algoritmo)> assinar;
  crypto::Certificate certificado;
  // DER certificates written into KeyInfo when signing, the key's first.
  std::vector<std::string> cadeia;
};

// The machine's key containers as the signer's CSP sees them: the key of a
// container, null when there is none.
using ProvedorCsp =
    std::function<std::shared_ptr<Chave>(int tipoProvedor, const std::string& provedor, const std::string& container)>;

class DigitalSignature {
 public:
  explicit DigitalSignature(ProvedorCsp csp = nullptr) : csp_(std::move(csp)) {}

  // The ds:Signature element to sign or verify (in `doc`).
  void setSignature(xmlDoc* doc, xmlNode* assinatura);
  xmlNode* signature() const { return assinatura_; }
  // Raises EComErro "Provider type not supported" for a type other than
  // PROV_RSA_FULL (1) or PROV_RSA_AES (24), "Keyset does not exist" when the
  // container has no key.
  std::shared_ptr<Chave> createKeyFromCSP(int tipoProvedor, const std::string& provedor, const std::string& container);
  // The public key of an X509Certificate node; null when it holds none.
  std::shared_ptr<Chave> createKeyFromNodeList(xmlNode* certificado);
  // Digest of the referenced element (enveloped, C14N), then the signature of
  // SignedInfo; with modoKeyInfo 2 the key's certificates go into KeyInfo.
  // Null when it cannot sign; raises EComErro for an unknown algorithm.
  std::shared_ptr<Chave> sign(const Chave& chave, int modoKeyInfo);
  // Raises EComErro saying what does not match.
  void verify(const Chave& chave);
  // The element the Reference URI names (null: the whole document); raises
  // EComErro when the signature cannot be read.
  xmlNode* ElementoReferenciado() const;

 private:
  ProvedorCsp csp_;
  xmlDoc* doc_ = nullptr;
  xmlNode* assinatura_ = nullptr;
};

}  // namespace msxml
