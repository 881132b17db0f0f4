#pragma once
// The reader of the service-status reply, retConsStatServ.
//
// Put the reply body into Leitor().SetArquivo and call ReadXml; each read
// replaces what an earlier read filled.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

class TRetConsStatServ {
 public:
  explicit TRetConsStatServ(std::string sufixoRaiz = "") : SufixoRaiz(std::move(sufixoRaiz)) {}

  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  TDateTime dhRecbto = 0;
  std::int32_t cStat = 0;
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string xMotivo;
  std::int32_t cUF = 0;
  std::string verAplic;
  std::int32_t tMed = 0;    // mean response time, seconds
  TDateTime dhRetorno = 0;  // expected return of the service
  std::string xObs;
  std::string SufixoRaiz;

  // False when the root is missing or a date or number is malformed (the
  // fields read before it are kept).
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();

  TLeitor leitor_;
};
