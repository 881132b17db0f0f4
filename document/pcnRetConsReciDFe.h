#pragma once
// The reader of the receipt-query reply, retConsReci + document kind, with the
// protocol of each note of the batch.
//
// A service object may keep one reader across polls: put the reply body into
// Leitor().SetArquivo and call ReadXml; each read replaces what an earlier
// read filled, protocols included.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

struct TProtDFeCollectionItem {
  std::string Id;  // the infProt Id attribute
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string TextoProtocolo;  // the whole protocol element as it stands in the reply
  std::int32_t cMsg = 0;
  std::string xMsg;
};
class TProtDFeCollection : public TZetaObjectList<TProtDFeCollectionItem> {};

class TRetConsReciDFe {
 public:
  explicit TRetConsReciDFe(std::string sufixoDocumento = "NFe") : SufixoDocumento(std::move(sufixoDocumento)) {}

  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string nRec;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::int32_t cUF = 0;
  std::int32_t cMsg = 0;
  std::string xMsg;
  TProtDFeCollection ProtDFe;  // filled only for cStat 104, in document order
  std::string SufixoDocumento;

  // False when the root is missing or a date or number is malformed.
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();
  void LerProtocolos();

  TLeitor leitor_;
};
