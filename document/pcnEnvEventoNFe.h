#pragma once
// The request of the event-reception service, envEvento: a batch number and
// one evento per event, each with its infEvento, the detEvento its type needs
// and, when asked, the Signature element's skeleton for the signing layer.
//
// One object per batch, used by one thread at a time: set idLote and Versao,
// add events with Evento.IncluirItem and fill each item's InfEvento (and its
// Signature's URI to have the skeleton written), call BuildXml once, take
// Gerador().ArquivoFormatoXML(). Bad data never raises: it becomes alerts.
// dhEvento takes the offset of the event's state from the process-wide time
// zone settings, so builds with different settings must not overlap.

#include <cstdint>
#include <string>

#include "ZetaBase.h"
#include "pcnEventoNFe.h"
#include "pcnGerador.h"
#include "pcnSignature.h"

// One event of the batch with its signature values and, once read, its result.
struct TInfEventoCollectionItem {
  TInfEvento InfEvento;
  TSignature Signature;
  TRetInfEvento RetInfEvento;
};
class TInfEventoCollection : public TZetaObjectList<TInfEventoCollectionItem> {};

class TEventoNFe {
 public:
  TEventoNFe() = default;
  TEventoNFe(const TEventoNFe&) = delete;
  TEventoNFe& operator=(const TEventoNFe&) = delete;

  // Receives the body and the alerts; alerts of an earlier build remain.
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  std::int64_t idLote = 0;  // up to 15 digits
  TInfEventoCollection Evento;
  std::string Versao;  // e.g. "1.00": every versao attribute and verEvento

  // Writes envEvento and stores each event's Id in its InfEvento.Id; true when
  // no alert was raised.
  [[nodiscard]] bool BuildXml();

  // The recipient of an EPEC event: model 55, and any other model.
  void WriteEpecDestNFe(const TInfEventoCollectionItem& item);
  void WriteEpecDestNFCe(const TInfEventoCollectionItem& item);

 private:
  void WriteEvento(TInfEventoCollectionItem& item);
  void WriteInfEvento(const TInfEvento& evento);
  void WriteAutor(const TInfEvento& evento);
  void WriteDetEvento(const TInfEventoCollectionItem& item);
  void WriteCancelamentoSubstituicao(const TDetEvento& det);
  void WriteEpec(const TInfEventoCollectionItem& item);
  void WritePedidoProrrogacao(const TDetEvento& det);
  // CNPJ (14 digits) or CPF (11 digits) checked; any other length is an alert.
  void WriteDocumento(std::string_view idCNPJ, std::string_view idCPF, std::string_view documento);
  void WriteValoresEpec(const TDetEvento& det, bool comST);
  void WriteUFDocumentoDest(const TDestinatario& dest);

  TGerador gerador_;
};

// "ID" + event code + the key's digits + the sequence with at least two digits.
std::string MontarIdEvento(const TInfEvento& evento);
