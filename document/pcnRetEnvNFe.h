#pragma once
// The reader of the batch-reception reply, retEnviNFe, with its receipt.
//
// Put the reply body into Leitor().SetArquivo and call ReadXml; each read
// replaces what an earlier read filled.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

struct TInfREC {
  std::string nRec;  // receipt number
  TDateTime dhRecbto = 0;
  std::int32_t tMed = 0;
};

class TretEnvNFe {
 public:
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cStat = 0;
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::int32_t cUF = 0;
  std::string verAplic;
  std::string xMotivo;
  TInfREC infRec;

  // False when the root is missing or a date or number is malformed.
  [[nodiscard]] bool ReadXml();

 private:
  TLeitor leitor_;
};
