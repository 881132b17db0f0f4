/*
 * Maps the tax enumerations of a fiscal item to the codes written in the document and back, using
 * constant tables of code and value pairs. These cover origin, ICMS CST and CSOSN, the calculation
 * bases, exemption reasons, IPI, PIS, COFINS and the service-tax fields. Most enumerations use one
 * table in both directions. ICMS CST and CSOSN keep separate writing and reading tables, because
 * several of their values write the same code, and they add tables for the group name and field-id
 * suffix the writer uses. The PIS and COFINS tables are built at compile time from one shared code
 * list, by ordinal.
 */
#include "pcnConversaoImpostos.h"

#include <array>
#include <cstddef>

#include "pcnConversaoBase.h"

namespace {

// Codes "0" to "8" follow the enumeration, so each code is its value's ordinal written as a digit.
constexpr TCodeEntry<TCodigoOrig> kOrig[] = {
    {"0", origNacional},
    {"1", origEstrangeiraImportacaoDireta},
    {"2", origEstrangeiraMercadoInterno},
    {"3", origNacionalImportacao40a70},
    {"4", origNacionalProcessoBasico},
    {"5", origNacionalImportacaoAte40},
    {"6", origEstrangeiraDiretaSemSimilar},
    {"7", origEstrangeiraInternoSemSimilar},
    {"8", origNacionalImportacaoAcima70},
};

// Writing and reading differ only in the entries after "90": the partilha and
// repasse groups carry their plain CST in the document.
constexpr TCodeEntry<TCodigoCSTICMS> kCSTICMSEscrita[] = {
    {"", csticmsNenhum},      {"00", csticms00},         {"10", csticms10},         {"20", csticms20},
    {"30", csticms30},        {"40", csticms40},         {"41", csticms41},         {"45", csticms45},
    {"50", csticms50},        {"51", csticms51},         {"60", csticms60},         {"70", csticms70},
    {"80", csticms80},        {"81", csticms81},         {"90", csticms90},         {"90", csticms91},
    {"SN", csticmsSN},        {"10", csticmsPartilha10}, {"90", csticmsPartilha90}, {"41", csticmsRepasse41},
    {"60", csticmsRepasse60},
};

// Every code here is distinct, so reading can never fall on the wrong one of two values that write
// the same code. "90" has only csticms90 here, and csticms91 has its own "91".
constexpr TCodeEntry<TCodigoCSTICMS> kCSTICMSLeitura[] = {
    {"", csticmsNenhum},
    {"00", csticms00},
    {"10", csticms10},
    {"20", csticms20},
    {"30", csticms30},
    {"40", csticms40},
    {"41", csticms41},
    {"45", csticms45},
    {"50", csticms50},
    {"51", csticms51},
    {"60", csticms60},
    {"70", csticms70},
    {"80", csticms80},
    {"81", csticms81},
    {"90", csticms90},
    {"91", csticms91},
    {"SN", csticmsSN},
    {"10part", csticmsPartilha10},
    {"90part", csticmsPartilha90},
    {"41rep", csticmsRepasse41},
    {"60rep", csticmsRepasse60},
};

// Several CSTs share one suffix. csticms40, csticms41 and csticms50 all give "06", both partilha
// values give "10a", and both repasse values give "10b". csticmsNenhum, csticms45, csticms91 and
// csticmsSN have no entry here.
constexpr TCodeEntry<TCodigoCSTICMS> kCSTICMSSufixoId[] = {
    {"02", csticms00},         {"03", csticms10},          {"04", csticms20},          {"05", csticms30},
    {"06", csticms40},         {"06", csticms41},          {"06", csticms50},          {"07", csticms51},
    {"08", csticms60},         {"09", csticms70},          {"10", csticms80},          {"11", csticms81},
    {"12", csticms90},         {"10a", csticmsPartilha10}, {"10a", csticmsPartilha90}, {"10b", csticmsRepasse41},
    {"10b", csticmsRepasse60},
};

// Differs from kCSOSNLeitura only for icmssnNenhum, which is written here as "0". Both tables list
// their entries in enumeration order.
constexpr TCodeEntry<TCodigoCSOSN> kCSOSNEscrita[] = {
    {"0", icmssnNenhum}, {"101", icmssn101}, {"102", icmssn102}, {"103", icmssn103},
    {"201", icmssn201},  {"202", icmssn202}, {"203", icmssn203}, {"300", icmssn300},
    {"400", icmssn400},  {"500", icmssn500}, {"900", icmssn900},
};

constexpr TCodeEntry<TCodigoCSOSN> kCSOSNLeitura[] = {
    {"", icmssnNenhum}, {"101", icmssn101}, {"102", icmssn102}, {"103", icmssn103},
    {"201", icmssn201}, {"202", icmssn202}, {"203", icmssn203}, {"300", icmssn300},
    {"400", icmssn400}, {"500", icmssn500}, {"900", icmssn900},
};

// Each CSOSN maps to the CSOSN whose group it is written in. 103, 300 and 400 fall into group 102
// and 203 into 202, so icmssn300 yields "102". icmssnNenhum has no entry.
constexpr TCodeEntry<TCodigoCSOSN> kCSOSNGrupo[] = {
    {"101", icmssn101}, {"102", icmssn102}, {"102", icmssn103}, {"201", icmssn201}, {"202", icmssn202},
    {"202", icmssn203}, {"102", icmssn300}, {"102", icmssn400}, {"500", icmssn500}, {"900", icmssn900},
};

// Kept in step with kCSOSNGrupo: the values that share a group also share a suffix. The whole 102
// family gives "10d" and the 202 family gives "10f".
constexpr TCodeEntry<TCodigoCSOSN> kCSOSNSufixoId[] = {
    {"10c", icmssn101}, {"10d", icmssn102}, {"10d", icmssn103}, {"10e", icmssn201}, {"10f", icmssn202},
    {"10f", icmssn203}, {"10d", icmssn300}, {"10d", icmssn400}, {"10g", icmssn500}, {"10h", icmssn900},
};

// The empty code stands last, so only an empty field reads as no base.
constexpr TCodeEntry<TCodigoModBC> kModBC[] = {
    {"0", modbcMargemValorAgregado}, {"1", modbcPauta}, {"2", modbcPrecoTabeladoMaximo},
    {"3", modbcValorOperacao},       {"", modbcNenhum},
};

// Codes "0" to "6" follow enumeration order. Unlike kModBC, there is no empty-code entry, because
// this enumeration has no none value.
constexpr TCodeEntry<TCodigoModBCST> kModBCST[] = {
    {"0", modbcstPrecoTabelado}, {"1", modbcstListaNegativa},       {"2", modbcstListaPositiva},
    {"3", modbcstListaNeutra},   {"4", modbcstMargemValorAgregado}, {"5", modbcstPauta},
    {"6", modbcstValorOperacao},
};

// Codes are the ordinal plus one up to motdesFomentoAgropecuario ("12"). After that, "13" to "15"
// are skipped, so motdesOlimpiadas2016 (ordinal 12) is "16", and motdesSolicitadoFisco is "90".
constexpr TCodeEntry<TCodigoMotDesICMS> kMotDesICMS[] = {
    {"1", motdesTaxi},
    {"2", motdesDeficienteFisico},
    {"3", motdesProdutorAgropecuario},
    {"4", motdesFrotistaLocadora},
    {"5", motdesDiplomaticoConsular},
    {"6", motdesAmazoniaLivreComercio},
    {"7", motdesSuframa},
    {"8", motdesVendaOrgaoPublico},
    {"9", motdesOutros},
    {"10", motdesDeficienteCondutor},
    {"11", motdesDeficienteNaoCondutor},
    {"12", motdesFomentoAgropecuario},
    {"16", motdesOlimpiadas2016},
    {"90", motdesSolicitadoFisco},
};

// Follows the enumeration, which is not in numeric order: 00, 49, 50 and 99 come first, then 01 to
// 05 and 51 to 55. cstipi01 is therefore ordinal 4, and the ordinal cannot stand in for the code.
constexpr TCodeEntry<TCodigoCSTIPI> kCSTIPI[] = {
    {"00", cstipi00}, {"49", cstipi49}, {"50", cstipi50}, {"99", cstipi99}, {"01", cstipi01},
    {"02", cstipi02}, {"03", cstipi03}, {"04", cstipi04}, {"05", cstipi05}, {"51", cstipi51},
    {"52", cstipi52}, {"53", cstipi53}, {"54", cstipi54}, {"55", cstipi55},
};

// PIS and COFINS share their codes, one per ordinal of either enumeration.
constexpr std::string_view kCodigosCSTPisCofins[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99",
};

// Builds, at compile time, a table whose i-th entry pairs codes[i] with enumerator i, so a code's
// position in the list is its value's ordinal. In kCodigosCSTPisCofins, index 9 is "49", which
// pairs with cstpis49 and cstcofins49. The array starts value-initialised and is then filled one
// entry per code.
template <class E, std::size_t N>
constexpr std::array<TCodeEntry<E>, N> TabelaPorOrdinal(const std::string_view (&codes)[N]) {
  std::array<TCodeEntry<E>, N> table{};
  for (std::size_t i = 0; i < N; ++i) table[i] = {codes[i], static_cast<E>(i)};
  return table;
}

// Both tables come from the same list. A code added to the list therefore needs an enumerator at
// the same position in both TCodigoCSTPIS and TCodigoCSTCOFINS.
constexpr auto kCSTPIS = TabelaPorOrdinal<TCodigoCSTPIS>(kCodigosCSTPisCofins);
constexpr auto kCSTCOFINS = TabelaPorOrdinal<TCodigoCSTCOFINS>(kCodigosCSTPisCofins);
// With 33 codes, index 32 must be cstpis99 and cstcofins99. The build fails when the list's length
// and the position of cstpis99 disagree, for example when a code is added without its enumerator.
static_assert(kCSTPIS.back().second == cstpis99);
static_assert(kCSTCOFINS.back().second == cstcofins99);

// The empty text stands for csittribNenhum, so writing that value gives an empty field; the
// letters "N", "R", "S" and "I" cover the rest.
constexpr TCodeEntry<TCodigoCSitTrib> kCSitTrib[] = {
    {"", csittribNenhum},      {"N", csittribNormal}, {"R", csittribRetida},
    {"S", csittribSubstituta}, {"I", csittribIsenta},
};

// Codes "1" to "7" follow the enumeration, each being the ordinal plus one.
constexpr TCodeEntry<TCodigoIndISS> kIndISS[] = {
    {"1", indissExigivel},
    {"2", indissNaoIncidencia},
    {"3", indissIsencao},
    {"4", indissExportacao},
    {"5", indissImunidade},
    {"6", indissSuspensaJudicial},
    {"7", indissSuspensaAdministrativa},
};

// The ordinal plus one again: indincentivoSim is "1" and indincentivoNao is "2".
constexpr TCodeEntry<TCodigoIndIncentivo> kIndIncentivo[] = {
    {"1", indincentivoSim},
    {"2", indincentivoNao},
};

// In code order: "0" first, so an unknown code reads as no regime.
constexpr TCodeEntry<TCodigoCRegTrib> kCRegTrib[] = {
    {"0", cregtribNenhum},      {"1", cregtribMicroempresaMunicipal},
    {"2", cregtribEstimativa},  {"3", cregtribSociedadeProfissionais},
    {"4", cregtribCooperativa}, {"5", cregtribMEI},
    {"6", cregtribMEEPP},
};

}  // namespace

// Each ParaTexto and TextoPara pair below uses one table in both directions, except the ICMS CST
// and CSOSN functions, which choose a table by direction.
std::string OrigParaTexto(TCodigoOrig v) { return CodeTableLookupToText<TCodigoOrig>(v, kOrig); }
TCodigoOrig TextoParaOrig(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoOrig>(ok, code, kOrig);
}

// Writes through kCSTICMSEscrita but reads through kCSTICMSLeitura, so a write followed by a read
// does not always give back the same value. csticmsPartilha10 writes "10", and "10" reads back as
// csticms10.
std::string CSTICMSParaTexto(TCodigoCSTICMS v) { return CodeTableLookupToText<TCodigoCSTICMS>(v, kCSTICMSEscrita); }
TCodigoCSTICMS TextoParaCSTICMS(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSTICMS>(ok, code, kCSTICMSLeitura);
}
// For example, csticms51 gives "07" and csticmsRepasse60 gives "10b".
std::string CSTICMSParaSufixoId(TCodigoCSTICMS v) { return CodeTableLookupToText<TCodigoCSTICMS>(v, kCSTICMSSufixoId); }

std::string CSOSNParaTexto(TCodigoCSOSN v) { return CodeTableLookupToText<TCodigoCSOSN>(v, kCSOSNEscrita); }
TCodigoCSOSN TextoParaCSOSN(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSOSN>(ok, code, kCSOSNLeitura);
}
// For example, icmssn400 gives "102", which names group ICMSSN102; icmssn900 gives "900".
std::string CSOSNParaGrupoICMSSN(TCodigoCSOSN v) { return CodeTableLookupToText<TCodigoCSOSN>(v, kCSOSNGrupo); }
std::string CSOSNParaSufixoId(TCodigoCSOSN v) { return CodeTableLookupToText<TCodigoCSOSN>(v, kCSOSNSufixoId); }

std::string ModBCParaTexto(TCodigoModBC v) { return CodeTableLookupToText<TCodigoModBC>(v, kModBC); }
TCodigoModBC TextoParaModBC(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoModBC>(ok, code, kModBC);
}

std::string ModBCSTParaTexto(TCodigoModBCST v) { return CodeTableLookupToText<TCodigoModBCST>(v, kModBCST); }
TCodigoModBCST TextoParaModBCST(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoModBCST>(ok, code, kModBCST);
}

std::string MotDesICMSParaTexto(TCodigoMotDesICMS v) {
  return CodeTableLookupToText<TCodigoMotDesICMS>(v, kMotDesICMS);
}
TCodigoMotDesICMS TextoParaMotDesICMS(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoMotDesICMS>(ok, code, kMotDesICMS);
}

std::string CSTIPIParaTexto(TCodigoCSTIPI v) { return CodeTableLookupToText<TCodigoCSTIPI>(v, kCSTIPI); }
TCodigoCSTIPI TextoParaCSTIPI(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSTIPI>(ok, code, kCSTIPI);
}

// PIS and COFINS share their codes, so a text reads to the same ordinal in either enumeration:
// "50" is cstpis50 and cstcofins50, both ordinal 10.
std::string CSTPISParaTexto(TCodigoCSTPIS v) { return CodeTableLookupToText<TCodigoCSTPIS>(v, kCSTPIS); }
TCodigoCSTPIS TextoParaCSTPIS(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSTPIS>(ok, code, kCSTPIS);
}

std::string CSTCOFINSParaTexto(TCodigoCSTCOFINS v) { return CodeTableLookupToText<TCodigoCSTCOFINS>(v, kCSTCOFINS); }
TCodigoCSTCOFINS TextoParaCSTCOFINS(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSTCOFINS>(ok, code, kCSTCOFINS);
}

std::string CSitTribParaTexto(TCodigoCSitTrib v) { return CodeTableLookupToText<TCodigoCSitTrib>(v, kCSitTrib); }
TCodigoCSitTrib TextoParaCSitTrib(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCSitTrib>(ok, code, kCSitTrib);
}

std::string IndISSParaTexto(TCodigoIndISS v) { return CodeTableLookupToText<TCodigoIndISS>(v, kIndISS); }
TCodigoIndISS TextoParaIndISS(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndISS>(ok, code, kIndISS);
}

std::string IndIncentivoParaTexto(TCodigoIndIncentivo v) {
  return CodeTableLookupToText<TCodigoIndIncentivo>(v, kIndIncentivo);
}
TCodigoIndIncentivo TextoParaIndIncentivo(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndIncentivo>(ok, code, kIndIncentivo);
}

// cregtribNenhum is the last enumerator (ordinal 6), yet the table pairs it with "0" explicitly.
// The other codes, "1" to "6", are their values' ordinals plus one.
std::string CRegTribParaTexto(TCodigoCRegTrib v) { return CodeTableLookupToText<TCodigoCRegTrib>(v, kCRegTrib); }
TCodigoCRegTrib TextoParaCRegTrib(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoCRegTrib>(ok, code, kCRegTrib);
}
