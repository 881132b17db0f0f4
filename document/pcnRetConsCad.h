#pragma once
// The reader of the register-query reply, retConsCad: the query as the
// authority understood it and the taxpayer records found.
//
// Put the reply body into Leitor().SetArquivo and call ReadXml; each read
// replaces what an earlier read filled.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnLeitor.h"

struct TInfCadCollectionItem {
  std::string IE;
  std::string CNPJ;  // 14 characters when not empty
  std::string CPF;   // 11 characters when not empty
  std::string UF;
  std::int32_t cSit = 0;
  std::int32_t indCredNFe = 0;
  std::int32_t indCredCTe = 0;
  std::string xNome;
  std::string xFant;
  std::string xRegApur;
  std::int32_t CNAE = 0;
  TDateTime dIniAtiv = 0;
  TDateTime dUltSit = 0;
  TDateTime dBaixa = 0;
  std::string IEUnica;
  std::string IEAtual;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::int32_t cMun = 0;
  std::string xMun;
  std::int32_t CEP = 0;
};
class TInfCadCollection : public TZetaObjectList<TInfCadCollectionItem> {};

class TRetConsCad {
 public:
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string versao;
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  TDateTime dhCons = 0;
  std::int32_t cUF = 0;
  TInfCadCollection InfCad;  // one item per record found, none when none was

  // False when infCons is missing or a date or number is malformed.
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();
  void LerCadastro(TInfCadCollectionItem& item);

  TLeitor leitor_;
};
