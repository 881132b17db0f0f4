#pragma once
// The register-query request, ConsCad: one state and one document (state
// registration, CNPJ or CPF).
//
// One object per request: set UF, one document and Versao, call BuildXml,
// take Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.

#include <string>

#include "pcnGerador.h"

class TConsCad {
 public:
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  std::string UF;  // two-letter abbreviation
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string Versao;

  // Writes the first document set, in the order IE, CNPJ, CPF; true when this
  // build raised no alert.
  [[nodiscard]] bool BuildXml();

 private:
  TGerador gerador_;
};
