#pragma once
// Code tables particular to the NF-e: web services and their message schemas,
// layout and QR-code versions, models, purpose, vehicle, weapon, scale and
// freight codes, the NF-e event codes and the texts printed on the DANFE.

#include <string>
#include <string_view>

#include "pcnConversaoEventos.h"

// Fixed underlying types: a number outside the named ones is still a value of the
// type, and the conversions answer for it.
enum TpcnModeloDF : int { moNFe, moNFCe };

enum TpcnVersaoDF : int { ve200, ve300, ve310, ve400 };

enum TpcnVersaoQrCode { veqr000, veqr100, veqr200 };

// The names after their first three characters are texts (SchemaNFeParaTexto).
enum TSchemaNFe {
  schErro,
  schNfe,
  schcancNFe,
  schInutNFe,
  schEnvCCe,
  schEnvEventoCancNFe,
  schEnvConfRecebto,
  schEnvEPEC,
  schconsReciNFe,
  schconsSitNFe,
  schconsStatServ,
  schconsCad,
  schenvEvento,
  schconsNFeDest,
  schdownloadNFe,
  schretEnviNFe,
  schadmCscNFCe,
  schdistDFeInt,
  scheventoEPEC,
  schCancSubst,
  schPedProrrog1,
  schPedProrrog2,
  schCanPedProrrog1,
  schCanPedProrrog2,
  schManifDestConfirmacao,
  schManifDestCiencia,
  schManifDestDesconhecimento,
  schManifDestOperNaoRealizada,
};

enum TServicoNFe {
  svNfeRecepcao,
  svNfeRetRecepcao,
  svNfeCancelamento,
  svNfeInutilizacao,
  svNfeConsultaProtocolo,
  svNfeStatusServico,
  svNfeConsultaCadastro,
  svRecepcaoEvento,
  svRecepcaoEventoUF,  // events to the note's own authoriser
  svRecepcaoEventoAN,  // events to the national environment
  svNfeConsultaDest,
  svNfeDownloadNF,
  svNfeAutorizacao,
  svNfeRetAutorizacao,
  svAdministrarCSCNFCe,
  svNFeDistribuicaoDFe,
  svEventoEPEC,
};

enum TCodigoFinNFe { finnfeNormal, finnfeComplementar, finnfeAjuste, finnfeDevolucao };

enum TCodigoTpOp { tpopVendaConcessionaria, tpopFaturamentoDireto, tpopVendaDireta, tpopOutros };

enum TCodigoCondVeic { condveicAcabado, condveicInacabado, condveicSemiAcabado };

enum TCodigoTpArma { tparmaUsoPermitido, tparmaUsoRestrito };

// indescalaNenhum has the empty code: the writer leaves the field out.
enum TCodigoIndEscala { indescalaRelevante, indescalaNaoRelevante, indescalaNenhum };

enum TCodigoModFrete {
  modfreteRemetente,
  modfreteDestinatario,
  modfreteTerceiros,
  modfreteProprioRemetente,
  modfreteProprioDestinatario,
  modfreteSemFrete,
};

// The service name keys the web-service address table; "RecepcaoEvento" reads
// back as svRecepcaoEventoAN.
std::string ServicoParaTexto(TServicoNFe value);
TServicoNFe TextoParaServico(bool& ok, std::string_view code);
TSchemaNFe ServicoParaSchemaNFe(TServicoNFe value);

std::string SchemaNFeParaTexto(TSchemaNFe value);
// "e" followed by the event code for an event-detail schema; empty otherwise.
std::string SchemaNFeParaCodigoEvento(TSchemaNFe value);

std::string FinNFeParaTexto(TCodigoFinNFe value);
TCodigoFinNFe TextoParaFinNFe(bool& ok, std::string_view code);

std::string ModeloDFParaTexto(TpcnModeloDF value);
TpcnModeloDF TextoParaModeloDF(bool& ok, std::string_view code);
std::string ModeloDFParaSigla(TpcnModeloDF value);

std::string VersaoDFParaTexto(TpcnVersaoDF value);
double VersaoDFParaNumero(TpcnVersaoDF value);
TpcnVersaoDF NumeroParaVersaoDF(bool& ok, double number);

std::string VersaoQrCodeParaTexto(TpcnVersaoQrCode value);
double VersaoQrCodeParaNumero(TpcnVersaoQrCode value);

std::string TpOpParaTexto(TCodigoTpOp value);
TCodigoTpOp TextoParaTpOp(bool& ok, std::string_view code);

std::string CondVeicParaTexto(TCodigoCondVeic value);
TCodigoCondVeic TextoParaCondVeic(bool& ok, std::string_view code);

std::string TpArmaParaTexto(TCodigoTpArma value);
TCodigoTpArma TextoParaTpArma(bool& ok, std::string_view code);

std::string IndEscalaParaTexto(TCodigoIndEscala value);
TCodigoIndEscala TextoParaIndEscala(bool& ok, std::string_view code);

std::string ModFreteParaTexto(TCodigoModFrete value);
TCodigoModFrete TextoParaModFrete(bool& ok, std::string_view code);

// The NF-e reader of event codes, registered under the kind "NFe".
TCodigoTpEvento TextoParaTpEvento(bool& ok, std::string_view code);

// Printed texts. Text keys are read as integers ("7" and "07" are one key); an
// unknown key prints as itself followed by "NÃO DEFINIDO"/"NÃO DEFINIDA".
std::string DescricaoTpRest(int key);
std::string DescricaoCCorDENATRAN(std::string_view key);
std::string DescricaoCondVeic(TCodigoCondVeic value);
std::string DescricaoCondVIN(std::string_view key);
std::string DescricaoEspVeic(int key);
std::string DescricaoTpVeic(int key);
std::string DescricaoTpComb(std::string_view key);
std::string DescricaoTpOp(TCodigoTpOp value);
std::string DescricaoTpArma(TCodigoTpArma value);
// Modes 0 and 1 are worded by the layout version.
std::string DescricaoModFrete(TCodigoModFrete value, TpcnVersaoDF versao);
