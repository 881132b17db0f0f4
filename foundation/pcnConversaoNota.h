/*
 * Declares the enumerations that the note's header, party and item fields use. Each has one writer
 * (…ParaTexto) and one reader (TextoPara…), and both are defined over the code tables in
 * pcnConversaoNota.cpp. Each reader takes its ok flag by reference and leaves the filling of it to
 * the shared table lookup. The enumerators' ordinals are not the layout codes.
 */
#pragma once
// Codes of the note's identification, parties, item totals flag and process
// references, between the model's enumerations and the layout's text codes.

#include <string>
#include <string_view>

enum TpcnTipoImpressao { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };

// teNormal is written "1", and no enumerator has the code "0".
enum TpcnTipoEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };

enum TpcnTipoAmbiente { taProducao, taHomologacao };

enum TCodigoProcEmi {
  procemiAplicativoContribuinte,
  procemiAvulsaFisco,
  procemiAvulsaSiteFisco,
  procemiAplicativoFisco
};

enum TCodigoTpNF { tpnfEntrada, tpnfSaida };

enum TCodigoIdDest { iddestInterna, iddestInterestadual, iddestExterior };

enum TCodigoIndFinal { indfinalNormal, indfinalConsumidorFinal };

// indpresOutros has the code "9", not its ordinal 6.
enum TCodigoIndPres {
  indpresNaoSeAplica,
  indpresPresencial,
  indpresInternet,
  indpresTeleatendimento,
  indpresEntregaDomicilio,
  indpresForaEstabelecimento,
  indpresOutros
};

enum TCodigoModECF { modecfNenhum, modecfMaquinaRegistradora, modecfPDV, modecfECF };

// Enumerator order does not follow the codes: crtRegimeNormal is last here but is written "3", and
// crtSimplesNacional is written "1".
enum TCodigoCRT { crtSimplesNacional, crtSimplesExcessoSublimite, crtRegimeNormal };

enum TCodigoIndIEDest { indiedestContribuinte, indiedestIsento, indiedestNaoContribuinte };

// The first enumerator here is written "1", and the code "0" belongs to indtotNaoCompoeTotal.
enum TCodigoIndTot { indtotCompoeTotal, indtotNaoCompoeTotal };

enum TCodigoIndProc { indprocSefaz, indprocJusticaFederal, indprocJusticaEstadual, indprocSecexRFB, indprocOutros };

std::string TpImpParaTexto(TpcnTipoImpressao v);
// Every reader returns an enumerator, and the ok flag is filled by the shared table lookup that
// each reader calls.
TpcnTipoImpressao TextoParaTpImp(bool& ok, std::string_view code);

std::string TpEmisParaTexto(TpcnTipoEmissao v);
TpcnTipoEmissao TextoParaTpEmis(bool& ok, std::string_view code);

std::string TpAmbParaTexto(TpcnTipoAmbiente v);
TpcnTipoAmbiente TextoParaTpAmb(bool& ok, std::string_view code);

std::string ProcEmiParaTexto(TCodigoProcEmi v);
TCodigoProcEmi TextoParaProcEmi(bool& ok, std::string_view code);

std::string TpNFParaTexto(TCodigoTpNF v);
TCodigoTpNF TextoParaTpNF(bool& ok, std::string_view code);

std::string IdDestParaTexto(TCodigoIdDest v);
TCodigoIdDest TextoParaIdDest(bool& ok, std::string_view code);

std::string IndFinalParaTexto(TCodigoIndFinal v);
TCodigoIndFinal TextoParaIndFinal(bool& ok, std::string_view code);

std::string IndPresParaTexto(TCodigoIndPres v);
TCodigoIndPres TextoParaIndPres(bool& ok, std::string_view code);

std::string ModECFParaTexto(TCodigoModECF v);
TCodigoModECF TextoParaModECF(bool& ok, std::string_view code);

// An empty CRT reads as the normal regime, which is still written "3".
std::string CRTParaTexto(TCodigoCRT v);
TCodigoCRT TextoParaCRT(bool& ok, std::string_view code);

std::string IndIEDestParaTexto(TCodigoIndIEDest v);
TCodigoIndIEDest TextoParaIndIEDest(bool& ok, std::string_view code);

std::string IndTotParaTexto(TCodigoIndTot v);
TCodigoIndTot TextoParaIndTot(bool& ok, std::string_view code);

std::string IndProcParaTexto(TCodigoIndProc v);
TCodigoIndProc TextoParaIndProc(bool& ok, std::string_view code);
// The origin of a process reference as the printed note shows it.
std::string DescricaoIndProc(TCodigoIndProc v);
