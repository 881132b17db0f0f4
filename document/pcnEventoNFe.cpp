/*
 * Holds the logic behind the event objects. A fixed table maps event types to descriptions. The
 * condition of use falls back to its fixed text. The authority falls back to the key's first two
 * digits. Code and name lookups refuse values outside the enumeration's range. The event builder
 * relies on these for descEvento, tpEvento, cOrgao and the Id.
 */
#include "pcnEventoNFe.h"

namespace {

struct TDescricaoEvento {
  TCodigoTpEvento tipo;
  std::string_view descricao;
};

// The search is linear and the first match wins. Several types share one text, and a type missing
// from the table gets an empty description.
constexpr TDescricaoEvento DescricoesEvento[] = {
    {tpevCCe, "Carta de Correcao"},
    {tpevCancelamento, "Cancelamento"},
    {tpevManifDestConfirmacao, "Confirmacao da Operacao"},
    {tpevManifDestCiencia, "Ciencia da Operacao"},
    {tpevManifDestDesconhecimento, "Desconhecimento da Operacao"},
    {tpevManifDestOperNaoRealizada, "Operacao nao Realizada"},
    {tpevEncerramento, "Encerramento"},
    {tpevEPEC, "EPEC"},
    {tpevInclusaoCondutor, "Inclusao Condutor"},
    {tpevMultiModal, "Registro Multimodal"},
    {tpevRegistroPassagem, "Registro de Passagem"},
    {tpevRegistroPassagemBRId, "Registro de Passagem BRId"},
    {tpevEPECNFe, "EPEC"},
    {tpevRegistroCTe, "CT-e Autorizado para NF-e"},
    {tpevRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado"},
    {tpevRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID"},
    {tpevCTeCancelado, "CT-e Cancelado"},
    {tpevMDFeCancelado, "MDF-e Cancelado"},
    {tpevMDFeCancelado2, "MDF-e Cancelado"},
    {tpevVistoriaSuframa, "Vistoria SUFRAMA"},
    {tpevPedProrrog1, "Pedido de Prorrogacao"},
    {tpevPedProrrog2, "Pedido de Prorrogacao"},
    {tpevCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao"},
    {tpevCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao"},
    {tpevEventoFiscoPP1, "Evento Fisco"},
    {tpevEventoFiscoPP2, "Evento Fisco"},
    {tpevEventoFiscoCPP1, "Evento Fisco"},
    {tpevEventoFiscoCPP2, "Evento Fisco"},
    {tpevRegistroPassagemNFe, "Registro de Passagem NF-e"},
    {tpevConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA"},
    {tpevCTeAutorizado, "CT-e Autorizado"},
    {tpevMDFeAutorizado, "MDF-e Autorizado"},
    {tpevMDFeAutorizado2, "MDF-e Autorizado"},
    {tpevCancelamentoPorSubstituicao, "Cancelamento por substituicao"},
};

}  // namespace

// Replacing empty with the fixed text means xCondUso() never returns an empty string.
void TDetEvento::AtribuirCondUso(std::string_view value) { xCondUso_ = value.empty() ? kCondicaoUsoCCe : value; }

std::int32_t TInfEvento::OrgaoEfetivo() const {
  if (cOrgao != 0) return cOrgao;
  // Example: cOrgao 0 with a key starting "41" gives 41. A key shorter than two characters, or
  // starting with a non-digit, gives 0.
  if (chNFe.size() < 2) return 0;
  const char a = chNFe[0];
  const char b = chNFe[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

std::string TInfEvento::DescricaoDoEvento() const {
  for (const TDescricaoEvento& d : DescricoesEvento)
    if (d.tipo == tpEvento) return std::string(d.descricao);
  return {};
}

std::string TInfEvento::CodigoDoEvento() const {
  // A value cast in from outside the enumeration has no code to look up.
  if (tpEvento < tpevNaoMapeado || tpEvento > tpev110116Outro) return {};
  return TpEventoParaTexto(tpEvento);
}

std::string TInfEvento::NomeDoTipoEvento() const {
  // Same range guard as CodigoDoEvento, so a value outside tpevNaoMapeado..tpev110116Outro never
  // reaches the name lookup.
  if (tpEvento < tpevNaoMapeado || tpEvento > tpev110116Outro) return {};
  return TpEventoParaNome(tpEvento);
}
