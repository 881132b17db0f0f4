#pragma once
// The XML-DSig enveloped signature of a fiscal document as four values (the
// reference URI, digest, signature value and signer's certificate) and the
// Signature element's skeleton written with them. Computing the digest and the
// signature belongs to the signing layer; a reader fills the values back from
// a signed document.

#include <string>

#include "pcnGerador.h"

class TSignature {
 public:
  TSignature() = default;
  TSignature(const TSignature&) = delete;
  TSignature& operator=(const TSignature&) = delete;

  // Copies the four values, not the generator.
  void Assign(const TSignature& source);

  // Receives the skeleton's text; callers copy their own IdentarXML into it first.
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }
  // "#" followed by the Id of the signed element.
  const std::string& URI() const { return uri_; }
  void SetURI(std::string value) { uri_ = std::move(value); }
  // Base64 texts as found in the document.
  const std::string& DigestValue() const { return digestValue_; }
  void SetDigestValue(std::string value) { digestValue_ = std::move(value); }
  const std::string& SignatureValue() const { return signatureValue_; }
  void SetSignatureValue(std::string value) { signatureValue_ = std::move(value); }
  const std::string& X509Certificate() const { return x509Certificate_; }
  void SetX509Certificate(std::string value) { x509Certificate_ = std::move(value); }

  // Writes the skeleton into Gerador().ArquivoFormatoXML() (replacing what was
  // there); true when the values raised no alert. Empty values give elements
  // with nothing between their tags, ready for the signing layer.
  bool MontarAssinatura();

 private:
  TGerador gerador_;
  std::string uri_;
  std::string digestValue_;
  std::string signatureValue_;
  std::string x509Certificate_;
};
