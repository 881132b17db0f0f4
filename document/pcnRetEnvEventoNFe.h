#pragma once
// The reader of the event-reception service's answer, retEnvEvento (or a
// single retEvento), and of a document that carries the event itself before
// its result: a processed event (procEventoNFe) as stored on disk or returned
// inside a protocol-query reply.
//
// One object per reply, used by one thread at a time: put the text into
// Leitor().SetArquivo and call ReadXml. Each read replaces what an earlier
// read filled.

#include <cstdint>
#include <string>

#include "ZetaBase.h"
#include "pcnEventoNFe.h"
#include "pcnLeitor.h"
#include "pcnSignature.h"

struct TRetInfEventoCollectionItem {
  TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public TZetaObjectList<TRetInfEventoCollectionItem> {};

class TRetEventoNFe {
 public:
  TRetEventoNFe() = default;
  TRetEventoNFe(const TRetEventoNFe&) = delete;
  TRetEventoNFe& operator=(const TRetEventoNFe&) = delete;

  std::int64_t idLote = 0;  // up to 15 digits
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::int32_t cStat = 0;
  std::int32_t cOrgao = 0;
  std::string xMotivo;
  TRetInfEventoCollection retEvento;  // the results, in document order
  TInfEvento InfEvento;               // the echoed event, when the text carries one
  TSignature Signature;               // the echoed event's signature values
  std::string TextoEvento;            // the text being read, kept for the caller; not read

  // True when the text held an event or a result group. A malformed date or
  // number ends the read with false, keeping what was read before it.
  [[nodiscard]] bool ReadXml();

 private:
  void Limpar();
  void LerEvento();
  void LerDetEvento();
  void LerAssinatura();
  void LerCabecalho(std::string_view grupo);
  void LerResultado(TRetInfEvento& resultado);

  TLeitor leitor_;
};
