#pragma once
// The service-status request, consStatServ.
//
// One object per request: create it, set tpAmb and cUF, call BuildXml, take
// Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.

#include <cstdint>
#include <string>

#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TConsStatServ {
 public:
  TConsStatServ(std::string versao, std::string atributoNamespace, std::string sufixoRaiz, bool incluirCUF);

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUF = 0;
  std::string Versao;
  std::string AtributoNamespace;  // written as it stands into the root start tag
  std::string SufixoRaiz;         // appended to the root's name
  bool IncluirCUF = false;

  // True when this build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  TGerador gerador_;
};
