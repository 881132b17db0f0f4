#pragma once
// Event types shared by every kind of fiscal document, event authors, the CSC
// request operation and the codes of the distribution service's replies.

#include <string>
#include <string_view>

// One table of codes for the events of every document kind: some codes stand
// at two values (events of different kinds). Reading a code therefore goes
// through the per-kind converters (TextoParaTpEventoDFe).
enum TCodigoTpEvento {
  tpevNaoMapeado,
  tpevCCe,
  tpevCancelamento,
  tpevManifDestConfirmacao,
  tpevManifDestCiencia,
  tpevManifDestDesconhecimento,
  tpevManifDestOperNaoRealizada,
  tpevEncerramento,
  tpevEPEC,
  tpevInclusaoCondutor,
  tpevMultiModal,
  tpevRegistroPassagem,
  tpevRegistroPassagemBRId,
  tpevEPECNFe,
  tpevRegistroCTe,
  tpevRegistroPassagemNFeCancelado,
  tpevRegistroPassagemNFeRFID,
  tpevCTeCancelado,
  tpevMDFeCancelado,
  tpevVistoriaSuframa,
  tpevPedProrrog1,
  tpevPedProrrog2,
  tpevCanPedProrrog1,
  tpevCanPedProrrog2,
  tpevEventoFiscoPP1,
  tpevEventoFiscoPP2,
  tpevEventoFiscoCPP1,
  tpevEventoFiscoCPP2,
  tpevRegistroPassagemNFe,
  tpevConfInternalizacao,
  tpevCTeAutorizado,
  tpevMDFeAutorizado,
  tpevPrestDesacordo,
  tpevGTV,
  tpevMDFeAutorizado2,
  tpevNaoEmbarque,
  tpevMDFeCancelado2,
  tpevMDFeAutorizadoComCTe,
  tpevRegPasNfeProMDFe,
  tpevRegPasNfeProMDFeCte,
  tpevRegPasAutMDFeComCte,
  tpevCancelamentoMDFeAutComCTe,
  tpevAverbacaoExportacao,
  tpevAutCteComplementar,
  tpevCancCteComplementar,
  tpevCTeSubstituicao,
  tpevCTeAnulacao,
  tpevLiberacaoEPEC,
  tpevLiberacaoPrazoCanc,
  tpevAutorizadoRedespacho,
  tpevAutorizadoRedespIntermed,
  tpevAutorizadoSubcontratacao,
  tpevAutorizadoServMultimodal,
  tpevCancelamentoPorSubstituicao,
  tpevAlteracaoPoltrona,
  tpev110180,
  tpev110181,
  tpev110115Outro,
  tpev240140Outro,
  tpev240150Outro,
  tpev240170Outro,
  tpev110116Outro,
};

// The event code of the value; never empty.
std::string TpEventoParaTexto(TCodigoTpEvento value);
// The name of the value (the folder name of its event files); empty for the
// values that have none.
std::string TpEventoParaNome(TCodigoTpEvento value);

enum TCodigoTpAutor {
  tpautorEmitente,
  tpautorDestinatario,
  tpautorEmpresa,
  tpautorFisco,
  tpautorRFB,
  tpautorOutrosOrgaos,
};

std::string TpAutorParaTexto(TCodigoTpAutor value);
TCodigoTpAutor TextoParaTpAutor(bool& ok, std::string_view code);

enum TCodigoIndOp {
  indopConsultaCSC,
  indopNovoCSC,
  indopRevogaCSC,
};

std::string IndOpParaTexto(TCodigoIndOp value);
TCodigoIndOp TextoParaIndOp(bool& ok, std::string_view code);

enum TCodigoCSitNFe {
  csitnfe1,
  csitnfe2,
  csitnfe3,
  csitnfe4,
};

TCodigoCSitNFe TextoParaCSitNFe(bool& ok, std::string_view code);

enum TCodigoModal {
  modalRodoviario,
  modalAereo,
  modalAquaviario,
  modalFerroviario,
  modalDutoviario,
  modalMultimodal,
};

TCodigoModal TextoParaModal(bool& ok, std::string_view code);
