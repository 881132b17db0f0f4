#pragma once
// The reader of the security-code service's answer, retAdmCscNFCe, with its
// list of codes.
//
// Put the reply into Leitor().SetArquivo and call ReadXml; each read replaces
// what an earlier read filled.

#include <cstdint>
#include <string>

#include "ZetaBase.h"
#include "pcnConversaoEventos.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

struct TRetdadosCscCollectionItem {
  std::int32_t idCsc = 0;
  std::string codigoCsc;
};
class TRetdadosCscCollection : public TZetaObjectList<TRetdadosCscCollectionItem> {};

class TRetAdmCSCNFCe {
 public:
  TRetAdmCSCNFCe() = default;
  TRetAdmCSCNFCe(const TRetAdmCSCNFCe&) = delete;
  TRetAdmCSCNFCe& operator=(const TRetAdmCSCNFCe&) = delete;

  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  TCodigoIndOp indOp = indopConsultaCSC;
  std::int32_t cStat = 0;
  std::string xMotivo;
  // The codes in document order; a reply without any gives one item with
  // idCsc 0 and an empty code.
  TRetdadosCscCollection dadosCsc;

  // False when the root is missing (or reading fails, keeping the fields
  // read before).
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();

  TLeitor leitor_;
};
