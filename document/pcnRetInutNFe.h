#pragma once
// The reader of the number-range voiding reply, retInutNFe, and of a stored
// processed voiding (the request's inutNFe followed by the reply), which also
// gives the request's Id and justification.
//
// Put the text into Leitor().SetArquivo and call ReadXml; each read replaces
// what an earlier read filled.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

class TRetInutNFe {
 public:
  std::string versao;
  std::string Id;  // of an echoed inutNFe
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string xJust;
  std::int32_t cUF = 0;
  std::int32_t ano = 0;
  std::string CNPJ;
  std::int32_t mod = 0;
  std::int32_t serie = 0;
  std::int32_t nNFIni = 0;
  std::int32_t nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // False when neither retInutNFe nor infInut is present, or a date or
  // number is malformed.
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();
  void LerResposta(std::string_view grupo);

  TLeitor leitor_;
};
