#pragma once
// The receipt-query request, consReci + document kind (consReciNFe).
//
// One object per request: create it, set tpAmb and nRec, call BuildXml, take
// Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.

#include <string>

#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TConsReciDFe {
 public:
  TConsReciDFe(std::string versao, std::string atributoNamespace, std::string sufixoDocumento);

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  TpcnTipoAmbiente tpAmb = taProducao;
  std::string nRec;
  std::string Versao;
  std::string AtributoNamespace;  // written as it stands into the root start tag
  std::string SufixoDocumento;    // "NFe"

  // True when this build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  TGerador gerador_;
};
