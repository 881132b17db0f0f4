#pragma once
// The protocol-query request, consSitNFe.
//
// One object per request: set tpAmb, chNFe and Versao, call BuildXml, take
// Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.

#include <string>

#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TConsSitNFe {
 public:
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  TpcnTipoAmbiente tpAmb = taProducao;
  std::string chNFe;
  std::string Versao;

  // True when this build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  TGerador gerador_;
};
