/*
 * Converts the event, author, CSC-operation, NFe-situation and modal enumerations to the codes
 * written in fiscal documents, each through one constant table. Event types are only written here.
 * TpEventoParaTexto takes the code at the value's position in a plain array, while
 * TpEventoParaNome and the other converters go through tables that pair each code with its value.
 * Reading codes back is offered for the author, CSC operation, situation and modal, each reader
 * taking an ok out-parameter beside the code.
 */
#include "pcnConversaoEventos.h"

#include <iterator>

#include "pcnConversaoBase.h"

namespace {

// One code per value, in value order.
constexpr std::string_view CodigosTpEvento[] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114", "110160",
    "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900", "111500", "111501",
    "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910", "000000", "610610", "610110",
    "110170", "310610", "110115", "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130",
    "240131", "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112", "110116",
    "110180", "110181", "110115", "240140", "240150", "240170", "110116",
};
// The assert checks only the length: one code per enumerator, 62 in all. It does not check order,
// so an enumerator inserted anywhere but at the end needs its code inserted at the same position,
// or every later value takes its neighbour's code. For example, tpevEPECNFe is ordinal 13 and
// takes "110140".
static_assert(std::size(CodigosTpEvento) == tpev110116Outro + 1);

// Covers the enumerators up to tpevAlteracaoPoltrona; the seven after it, tpev110180 through
// tpev110116Outro, have no entry in this table.
constexpr TCodeEntry<TCodigoTpEvento> NomesTpEvento[] = {
    {"NaoMapeado", tpevNaoMapeado},
    {"CCe", tpevCCe},
    {"Cancelamento", tpevCancelamento},
    {"ManifDestConfirmacao", tpevManifDestConfirmacao},
    {"ManifDestCiencia", tpevManifDestCiencia},
    {"ManifDestDesconhecimento", tpevManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", tpevManifDestOperNaoRealizada},
    {"Encerramento", tpevEncerramento},
    {"EPEC", tpevEPEC},
    {"InclusaoCondutor", tpevInclusaoCondutor},
    {"MultiModal", tpevMultiModal},
    {"RegistroPassagem", tpevRegistroPassagem},
    {"RegistroPassagemBRId", tpevRegistroPassagemBRId},
    {"EPECNFe", tpevEPECNFe},
    {"RegistroCTe", tpevRegistroCTe},
    {"RegistroPassagemNFeCancelado", tpevRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", tpevRegistroPassagemNFeRFID},
    {"CTeCancelado", tpevCTeCancelado},
    {"MDFeCancelado", tpevMDFeCancelado},
    {"VistoriaSuframa", tpevVistoriaSuframa},
    {"PedProrrog1", tpevPedProrrog1},
    {"PedProrrog2", tpevPedProrrog2},
    {"CanPedProrrog1", tpevCanPedProrrog1},
    {"CanPedProrrog2", tpevCanPedProrrog2},
    {"EventoFiscoPP1", tpevEventoFiscoPP1},
    {"EventoFiscoPP2", tpevEventoFiscoPP2},
    {"EventoFiscoCPP1", tpevEventoFiscoCPP1},
    {"EventoFiscoCPP2", tpevEventoFiscoCPP2},
    {"RegistroPassagemNFe", tpevRegistroPassagemNFe},
    {"ConfInternalizacao", tpevConfInternalizacao},
    {"CTeAutorizado", tpevCTeAutorizado},
    {"MDFeAutorizado", tpevMDFeAutorizado},
    {"PrestDesacordo", tpevPrestDesacordo},
    {"GTV", tpevGTV},
    {"MDFeAutorizado2", tpevMDFeAutorizado2},
    {"NaoEmbarque", tpevNaoEmbarque},
    {"MDFeCancelado2", tpevMDFeCancelado2},
    {"MDFeAutorizadoComCTe", tpevMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", tpevRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", tpevRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", tpevRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", tpevCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", tpevAverbacaoExportacao},
    {"AutCteComplementar", tpevAutCteComplementar},
    {"CancCteComplementar", tpevCancCteComplementar},
    {"CTeSubstituicao", tpevCTeSubstituicao},
    {"CTeAnulacao", tpevCTeAnulacao},
    {"LiberacaoEPEC", tpevLiberacaoEPEC},
    {"LiberacaoPrazoCanc", tpevLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", tpevAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", tpevAutorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", tpevAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", tpevAutorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", tpevCancelamentoPorSubstituicao},
    {"AlteracaoPoltrona", tpevAlteracaoPoltrona},
};

// There is no author code "4": the codes go from "3" to "5" and from "6" to "9". The code
// therefore cannot be formed as the ordinal plus one; tpautorFisco is ordinal 3 but code "5".
constexpr TCodeEntry<TCodigoTpAutor> CodigosTpAutor[] = {
    {"1", tpautorEmitente}, {"2", tpautorDestinatario}, {"3", tpautorEmpresa},
    {"5", tpautorFisco},    {"6", tpautorRFB},          {"9", tpautorOutrosOrgaos},
};

// Here the codes are the ordinal plus one; indopNovoCSC, ordinal 1, is "2".
constexpr TCodeEntry<TCodigoIndOp> CodigosIndOp[] = {
    {"1", indopConsultaCSC},
    {"2", indopNovoCSC},
    {"3", indopRevogaCSC},
};

// Codes "1" to "4", each the ordinal of csitnfe1 to csitnfe4 plus one.
constexpr TCodeEntry<TCodigoCSitNFe> CodigosCSitNFe[] = {
    {"1", csitnfe1},
    {"2", csitnfe2},
    {"3", csitnfe3},
    {"4", csitnfe4},
};

// Modal codes carry a leading zero, so the table holds "01" for modalRodoviario and no plain "1".
constexpr TCodeEntry<TCodigoModal> CodigosModal[] = {
    {"01", modalRodoviario},  {"02", modalAereo},      {"03", modalAquaviario},
    {"04", modalFerroviario}, {"05", modalDutoviario}, {"06", modalMultimodal},
};

}  // namespace

// Takes the code at the value's ordinal in CodigosTpEvento instead of searching by code. Values
// that share a code still write correctly this way: tpevEncerramento and
// tpevCancelamentoPorSubstituicao both give "110112". Reading a code back goes through per-kind
// tables such as CodigosTpEventoNFe.
std::string TpEventoParaTexto(TCodigoTpEvento value) { return CodeTableTextAtIndex(value, CodigosTpEvento); }

std::string TpEventoParaNome(TCodigoTpEvento value) {
  // Gives the name from NomesTpEvento, for example "ManifDestCiencia" for tpevManifDestCiencia,
  // rather than the numeric event code.
  return CodeTableLookupToText<TCodigoTpEvento>(value, NomesTpEvento);
}

std::string TpAutorParaTexto(TCodigoTpAutor value) {
  return CodeTableLookupToText<TCodigoTpAutor>(value, CodigosTpAutor);
}

// The text must be one of the six author codes exactly as listed; for example, "9" is
// tpautorOutrosOrgaos.
TCodigoTpAutor TextoParaTpAutor(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpAutor>(ok, code, CodigosTpAutor);
}

std::string IndOpParaTexto(TCodigoIndOp value) { return CodeTableLookupToText<TCodigoIndOp>(value, CodigosIndOp); }

// Same table both ways, so "3" reads as indopRevogaCSC, which IndOpParaTexto writes back as "3".
TCodigoIndOp TextoParaIndOp(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndOp>(ok, code, CodigosIndOp);
}

TCodigoCSitNFe TextoParaCSitNFe(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSitNFe>(ok, code, CodigosCSitNFe);
}

// Reading expects the two-digit form, for example "06" for modalMultimodal.
TCodigoModal TextoParaModal(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoModal>(ok, code, CodigosModal);
}
