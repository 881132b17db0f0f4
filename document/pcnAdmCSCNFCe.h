#pragma once
// The request of the consumer note's security-code service, admCscNFCe:
// query the active codes, ask for a new one or revoke one.
//
// One object per request: create it, set the fields, call BuildXml and take
// Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.

#include <cstdint>
#include <string>

#include "pcnConversaoEventos.h"
#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TAdmCSCNFCe {
 public:
  TAdmCSCNFCe() = default;

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  std::string Versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  TCodigoIndOp indOp = indopConsultaCSC;
  std::string raizCNPJ;    // the first eight digits of the CNPJ
  std::int32_t idCsc = 0;  // the code's identifier; sent only to revoke it
  std::string codigoCsc;   // the code itself; sent only to revoke it

  // True when this build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  TGerador gerador_;
};
