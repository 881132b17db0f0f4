#pragma once
// The signer as the tests sign (OpenSSL with the test business certificate,
// the libxml2 signer), and the writer's reference notes as it writes them.

#include <string>

#include "CertificadosTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaDFeSSL.h"
#include "pcnNFeW.h"

inline void ConfigurarAssinaturaTeste(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl.SetSenha(kSenhaCertificadosTeste);
}

// The note's text with the CSRT; empty, with the writer's first alert in
// `alerta`, when it does not build.
inline std::string XmlNotaReferencia(const notas_referencia::TNotaReferencia& nota, std::string& alerta) {
  TNFe nfe;
  nota.preencher(nfe);
  TNFeW w(nfe);
  w.IdCSRT = notas_referencia::kIdCSRT;
  w.CSRT = notas_referencia::kCSRT;
  if (w.BuildXml()) return w.Gerador().ArquivoFormatoXML();
  alerta = w.Gerador().ListaDeAlertas().empty() ? "" : w.Gerador().ListaDeAlertas().front();
  return {};
}

// A sale of 198 items with `lotes` batches each, as the writer writes it,
// unsigned, so its schema cause is the missing signature at the very end.
inline std::string NotaGrandeSemAssinatura(int lotes) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 198);
  notas_referencia::Lotes(nfe, lotes);
  TNFeW escritor(nfe);
  return escritor.BuildXml() ? escritor.Gerador().ArquivoFormatoXML() : std::string();
}

// A signature in the shape the schema asks for; its values are not checked
// by the schema, so a made-up one makes the note valid.
inline std::string AssinaturaDeFormato(const std::string& xml) {
  const std::size_t id = xml.find("Id=\"NFe") + 4;
  const std::string referencia = xml.substr(id, 47);
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"#" + referencia + "\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA</X509Certificate>"
         "</X509Data></KeyInfo></Signature>";
}
