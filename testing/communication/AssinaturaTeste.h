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
