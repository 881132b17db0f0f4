#pragma once
// The reader of the protocol-query reply, retConsSitNFe: the note's protocol,
// the cancellation part of an old-style reply and the note's processed events.
//
// Put the reply body into Leitor().SetArquivo and call ReadXml; each read
// replaces what an earlier read filled.

#include <cstdint>
#include <memory>
#include <string>

#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"
#include "pcnProcNFe.h"
#include "pcnRetEnvEventoNFe.h"

struct TRetCancNFe {
  TpcnTipoAmbiente tpAmb = taProducao;
  TDateTime dhRecbto = 0;
  std::int32_t cStat = 0;
  std::int32_t cUF = 0;
  std::string chNFe;
  std::string verAplic;
  std::string nProt;
  std::string xMotivo;
};

struct TRetEventoNFeCollectionItem {
  TRetEventoNFe RetEventoNFe;
};
class TRetEventoNFeCollection : public TZetaObjectList<TRetEventoNFeCollectionItem> {};

class TRetConsSitNFe {
 public:
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::int32_t cUF = 0;
  TDateTime dhRecbto = 0;
  std::string chNFe;
  TProcNFe protNFe;  // only its protocol fields
  TRetCancNFe retCancNFe;
  TRetEventoNFeCollection procEventoNFe;  // in document order
  std::string nRec;
  std::string TextoProtNFe;  // the whole protNFe element as it stands in the reply

  // False when the root is missing or a date or number is malformed.
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();
  void LerProtocolo();
  void LerCancelamento();
  void LerEventos();

  TLeitor leitor_;
};
