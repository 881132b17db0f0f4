/*
 * Holds one constant table per code kind, pairing each layout text code with its enumerator, and
 * two one-line functions per kind that pass that table to the shared CodeTableLookupToText and
 * CodeTableLookupFromText. The codes live only in these tables, and the enumerators' ordinal
 * values are never used as codes. So an enumerator can sit at a different position from its code,
 * and the order of entries inside a table is what the existing comments rely on. Each reader
 * passes its ok flag straight to the shared lookup. DescricaoIndProc calls the same writer lookup,
 * but with a table whose texts are printed wordings instead of codes.
 */
#include "pcnConversaoNota.h"

#include "pcnConversaoBase.h"

namespace {

constexpr TCodeEntry<TpcnTipoImpressao> kTpImp[] = {
    {"0", tiSemGeracao},   {"1", tiRetrato}, {"2", tiPaisagem},
    {"3", tiSimplificado}, {"4", tiNFCe},    {"5", tiMsgEletronica},
};

// Codes start at "1". teNormal, the first enumerator, is written "1", and teSVCAN, the sixth, is
// written "6". No entry has the code "0".
constexpr TCodeEntry<TpcnTipoEmissao> kTpEmis[] = {
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN},  {"4", teDPEC},    {"5", teFSDA},
    {"6", teSVCAN},  {"7", teSVCRS},        {"8", teSVCSP}, {"9", teOffLine},
};

constexpr TCodeEntry<TpcnTipoAmbiente> kTpAmb[] = {
    {"1", taProducao},
    {"2", taHomologacao},
};

constexpr TCodeEntry<TCodigoProcEmi> kProcEmi[] = {
    {"0", procemiAplicativoContribuinte},
    {"1", procemiAvulsaFisco},
    {"2", procemiAvulsaSiteFisco},
    {"3", procemiAplicativoFisco},
};

constexpr TCodeEntry<TCodigoTpNF> kTpNF[] = {
    {"0", tpnfEntrada},
    {"1", tpnfSaida},
};

constexpr TCodeEntry<TCodigoIdDest> kIdDest[] = {
    {"1", iddestInterna},
    {"2", iddestInterestadual},
    {"3", iddestExterior},
};

constexpr TCodeEntry<TCodigoIndFinal> kIndFinal[] = {
    {"0", indfinalNormal},
    {"1", indfinalConsumidorFinal},
};

// The codes jump from "5" to "9": indpresOutros, the seventh enumerator, is written "9". A new
// code therefore goes in by its code, not by counting enumerators.
constexpr TCodeEntry<TCodigoIndPres> kIndPres[] = {
    {"0", indpresNaoSeAplica},     {"1", indpresPresencial},       {"2", indpresInternet},
    {"3", indpresTeleatendimento}, {"4", indpresEntregaDomicilio}, {"5", indpresForaEstabelecimento},
    {"9", indpresOutros},
};

// modecfNenhum is paired with the empty code, so writing it gives an empty text rather than a code
// such as "2B".
constexpr TCodeEntry<TCodigoModECF> kModECF[] = {
    {"", modecfNenhum},
    {"2B", modecfMaquinaRegistradora},
    {"2C", modecfPDV},
    {"2D", modecfECF},
};

// The empty entry comes first so that an empty or unknown CRT reads as the
// normal regime; the later "3" entry is the one written.
constexpr TCodeEntry<TCodigoCRT> kCRT[] = {
    {"", crtRegimeNormal},
    {"1", crtSimplesNacional},
    {"2", crtSimplesExcessoSublimite},
    {"3", crtRegimeNormal},
};

// indiedestNaoContribuinte, the third enumerator, is written "9", not "3".
constexpr TCodeEntry<TCodigoIndIEDest> kIndIEDest[] = {
    {"1", indiedestContribuinte},
    {"2", indiedestIsento},
    {"9", indiedestNaoContribuinte},
};

// In code order, so that an unknown code reads as "does not make up the total".
constexpr TCodeEntry<TCodigoIndTot> kIndTot[] = {
    {"0", indtotNaoCompoeTotal},
    {"1", indtotCompoeTotal},
};

// This table has the same jump as kIndPres: indprocOutros, the fifth enumerator, is written "9".
constexpr TCodeEntry<TCodigoIndProc> kIndProc[] = {
    {"0", indprocSefaz},    {"1", indprocJusticaFederal}, {"2", indprocJusticaEstadual},
    {"3", indprocSecexRFB}, {"9", indprocOutros},
};

// Pairs the same enumerators as kIndProc with the wordings printed on the note. Only
// DescricaoIndProc uses it, and no reader is given it, so an origin added to kIndProc also needs a
// wording here.
constexpr TCodeEntry<TCodigoIndProc> kDescricaoIndProc[] = {
    {"SEFAZ", indprocSefaz},
    {"JUSTIÇA FEDERAL", indprocJusticaFederal},
    {"JUSTIÇA ESTADUAL", indprocJusticaEstadual},
    {"SECEX / RFB", indprocSecexRFB},
    {"OUTROS", indprocOutros},
};

}  // namespace

// Each writer and reader below passes one and the same table to both directions, so a code added
// to a table can at once be written and read.
std::string TpImpParaTexto(TpcnTipoImpressao v) { return CodeTableLookupToText<TpcnTipoImpressao>(v, kTpImp); }
TpcnTipoImpressao TextoParaTpImp(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TpcnTipoImpressao>(ok, code, kTpImp);
}

std::string TpEmisParaTexto(TpcnTipoEmissao v) { return CodeTableLookupToText<TpcnTipoEmissao>(v, kTpEmis); }
TpcnTipoEmissao TextoParaTpEmis(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TpcnTipoEmissao>(ok, code, kTpEmis);
}

std::string TpAmbParaTexto(TpcnTipoAmbiente v) { return CodeTableLookupToText<TpcnTipoAmbiente>(v, kTpAmb); }
TpcnTipoAmbiente TextoParaTpAmb(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TpcnTipoAmbiente>(ok, code, kTpAmb);
}

std::string ProcEmiParaTexto(TCodigoProcEmi v) { return CodeTableLookupToText<TCodigoProcEmi>(v, kProcEmi); }
TCodigoProcEmi TextoParaProcEmi(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoProcEmi>(ok, code, kProcEmi);
}

std::string TpNFParaTexto(TCodigoTpNF v) { return CodeTableLookupToText<TCodigoTpNF>(v, kTpNF); }
TCodigoTpNF TextoParaTpNF(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpNF>(ok, code, kTpNF);
}

std::string IdDestParaTexto(TCodigoIdDest v) { return CodeTableLookupToText<TCodigoIdDest>(v, kIdDest); }
TCodigoIdDest TextoParaIdDest(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIdDest>(ok, code, kIdDest);
}

std::string IndFinalParaTexto(TCodigoIndFinal v) { return CodeTableLookupToText<TCodigoIndFinal>(v, kIndFinal); }
TCodigoIndFinal TextoParaIndFinal(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndFinal>(ok, code, kIndFinal);
}

std::string IndPresParaTexto(TCodigoIndPres v) { return CodeTableLookupToText<TCodigoIndPres>(v, kIndPres); }
TCodigoIndPres TextoParaIndPres(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndPres>(ok, code, kIndPres);
}

std::string ModECFParaTexto(TCodigoModECF v) { return CodeTableLookupToText<TCodigoModECF>(v, kModECF); }
TCodigoModECF TextoParaModECF(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoModECF>(ok, code, kModECF);
}

// Enumerator order is Simples, Excesso, Normal, while the codes are "1", "2" and "3". So
// crtSimplesNacional, with ordinal 0, is written "1".
std::string CRTParaTexto(TCodigoCRT v) { return CodeTableLookupToText<TCodigoCRT>(v, kCRT); }
TCodigoCRT TextoParaCRT(bool& ok, std::string_view code) { return CodeTableLookupFromText<TCodigoCRT>(ok, code, kCRT); }

std::string IndIEDestParaTexto(TCodigoIndIEDest v) { return CodeTableLookupToText<TCodigoIndIEDest>(v, kIndIEDest); }
TCodigoIndIEDest TextoParaIndIEDest(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndIEDest>(ok, code, kIndIEDest);
}

// indtotCompoeTotal is the first enumerator but its code is "1". Casting the ordinal to a code
// would therefore invert this flag.
std::string IndTotParaTexto(TCodigoIndTot v) { return CodeTableLookupToText<TCodigoIndTot>(v, kIndTot); }
TCodigoIndTot TextoParaIndTot(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndTot>(ok, code, kIndTot);
}

std::string IndProcParaTexto(TCodigoIndProc v) { return CodeTableLookupToText<TCodigoIndProc>(v, kIndProc); }
TCodigoIndProc TextoParaIndProc(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndProc>(ok, code, kIndProc);
}
// Uses the writer lookup over the wording table, so indprocSecexRFB gives "SECEX / RFB". No
// function reads these wordings back.
std::string DescricaoIndProc(TCodigoIndProc v) { return CodeTableLookupToText<TCodigoIndProc>(v, kDescricaoIndProc); }
