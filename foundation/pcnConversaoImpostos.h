/*
 * Declares the tax enumerations of a fiscal item and the converters between them and document
 * codes. Each writer takes a value and returns its code text, and each reader takes the text and
 * an ok out-parameter. Ordinals are not the codes in general: several enumerations place their
 * none value, or their codes, out of numeric order. The matching source therefore pairs each value
 * with its code explicitly, except for PIS and COFINS, whose tables are built by ordinal.
 */
#pragma once
// Codes of an item's tax groups (origin, ICMS, IPI, PIS, COFINS, ISSQN) and the
// name and field-id suffixes of the ICMS group the writer opens.

#include <string>
#include <string_view>

enum TCodigoOrig {
  origNacional,
  origEstrangeiraImportacaoDireta,
  origEstrangeiraMercadoInterno,
  origNacionalImportacao40a70,
  origNacionalProcessoBasico,
  origNacionalImportacaoAte40,
  origEstrangeiraDiretaSemSimilar,
  origEstrangeiraInternoSemSimilar,
  origNacionalImportacaoAcima70
};

// Ordinal order is not code order. csticmsNenhum comes after csticmsRepasse41, and csticms91,
// csticmsSN and csticmsRepasse60 come after it, so none of these codes can be taken from position.
enum TCodigoCSTICMS {
  csticms00,
  csticms10,
  csticms20,
  csticms30,
  csticms40,
  csticms41,
  csticms45,
  csticms50,
  csticms51,
  csticms60,
  csticms70,
  csticms80,
  csticms81,
  csticms90,
  csticmsPartilha10,
  csticmsPartilha90,
  csticmsRepasse41,
  csticmsNenhum,
  csticms91,
  csticmsSN,
  csticmsRepasse60
};

// icmssnNenhum is ordinal 0, and the other values follow code order from 101 to 900.
enum TCodigoCSOSN {
  icmssnNenhum,
  icmssn101,
  icmssn102,
  icmssn103,
  icmssn201,
  icmssn202,
  icmssn203,
  icmssn300,
  icmssn400,
  icmssn500,
  icmssn900
};

// modbcNenhum is written as the empty code; the other four are "0" to "3", in ordinal order.
enum TCodigoModBC { modbcMargemValorAgregado, modbcPauta, modbcPrecoTabeladoMaximo, modbcValorOperacao, modbcNenhum };

enum TCodigoModBCST {
  modbcstPrecoTabelado,
  modbcstListaNegativa,
  modbcstListaPositiva,
  modbcstListaNeutra,
  modbcstMargemValorAgregado,
  modbcstPauta,
  modbcstValorOperacao
};

// Ordinal plus one gives the code only up to motdesFomentoAgropecuario; motdesOlimpiadas2016 is
// "16" and motdesSolicitadoFisco is "90".
enum TCodigoMotDesICMS {
  motdesTaxi,
  motdesDeficienteFisico,
  motdesProdutorAgropecuario,
  motdesFrotistaLocadora,
  motdesDiplomaticoConsular,
  motdesAmazoniaLivreComercio,
  motdesSuframa,
  motdesVendaOrgaoPublico,
  motdesOutros,
  motdesDeficienteCondutor,
  motdesDeficienteNaoCondutor,
  motdesFomentoAgropecuario,
  motdesOlimpiadas2016,
  motdesSolicitadoFisco
};

// Ordinals do not follow the numeric codes: cstipi99 is ordinal 3 and cstipi01 is ordinal 4.
enum TCodigoCSTIPI {
  cstipi00,
  cstipi49,
  cstipi50,
  cstipi99,
  cstipi01,
  cstipi02,
  cstipi03,
  cstipi04,
  cstipi05,
  cstipi51,
  cstipi52,
  cstipi53,
  cstipi54,
  cstipi55
};

// Each enumerator's ordinal is its index in the shared PIS and COFINS code list. An enumerator may
// only be added together with a code at the same index, and in this enumeration and
// TCodigoCSTCOFINS alike.
enum TCodigoCSTPIS {
  cstpis01,
  cstpis02,
  cstpis03,
  cstpis04,
  cstpis05,
  cstpis06,
  cstpis07,
  cstpis08,
  cstpis09,
  cstpis49,
  cstpis50,
  cstpis51,
  cstpis52,
  cstpis53,
  cstpis54,
  cstpis55,
  cstpis56,
  cstpis60,
  cstpis61,
  cstpis62,
  cstpis63,
  cstpis64,
  cstpis65,
  cstpis66,
  cstpis67,
  cstpis70,
  cstpis71,
  cstpis72,
  cstpis73,
  cstpis74,
  cstpis75,
  cstpis98,
  cstpis99
};

// Must stay parallel to TCodigoCSTPIS, because both take their codes from one list by ordinal.
// cstcofins56 and cstpis56 are both ordinal 16, with code "56".
enum TCodigoCSTCOFINS {
  cstcofins01,
  cstcofins02,
  cstcofins03,
  cstcofins04,
  cstcofins05,
  cstcofins06,
  cstcofins07,
  cstcofins08,
  cstcofins09,
  cstcofins49,
  cstcofins50,
  cstcofins51,
  cstcofins52,
  cstcofins53,
  cstcofins54,
  cstcofins55,
  cstcofins56,
  cstcofins60,
  cstcofins61,
  cstcofins62,
  cstcofins63,
  cstcofins64,
  cstcofins65,
  cstcofins66,
  cstcofins67,
  cstcofins70,
  cstcofins71,
  cstcofins72,
  cstcofins73,
  cstcofins74,
  cstcofins75,
  cstcofins98,
  cstcofins99
};

// csittribNenhum reads and writes as the empty text.
enum TCodigoCSitTrib { csittribNenhum, csittribNormal, csittribRetida, csittribSubstituta, csittribIsenta };

enum TCodigoIndISS {
  indissExigivel,
  indissNaoIncidencia,
  indissIsencao,
  indissExportacao,
  indissImunidade,
  indissSuspensaJudicial,
  indissSuspensaAdministrativa
};

enum TCodigoIndIncentivo { indincentivoSim, indincentivoNao };

// cregtribNenhum is last by ordinal, but its code "0" is the lowest.
enum TCodigoCRegTrib {
  cregtribMicroempresaMunicipal,
  cregtribEstimativa,
  cregtribSociedadeProfissionais,
  cregtribCooperativa,
  cregtribMEI,
  cregtribMEEPP,
  cregtribNenhum
};

std::string OrigParaTexto(TCodigoOrig v);
TCodigoOrig TextoParaOrig(bool& ok, std::string_view code);

// The partilha and repasse values are written as their plain CST and read
// only from their own codes ("10part", "41rep", ...); 91 is written "90".
std::string CSTICMSParaTexto(TCodigoCSTICMS v);
// Reads through a table in which every code is distinct, so "90" gives csticms90 and csticms91
// needs "91".
TCodigoCSTICMS TextoParaCSTICMS(bool& ok, std::string_view code);
// What follows "N" in the field id of the CST's ICMS group.
std::string CSTICMSParaSufixoId(TCodigoCSTICMS v);

// icmssnNenhum is written "0" but read only from the empty text.
std::string CSOSNParaTexto(TCodigoCSOSN v);
TCodigoCSOSN TextoParaCSOSN(bool& ok, std::string_view code);
// What follows "ICMSSN" in the group name; several CSOSNs share a group.
std::string CSOSNParaGrupoICMSSN(TCodigoCSOSN v);
// What follows "N" in the group's field id.
std::string CSOSNParaSufixoId(TCodigoCSOSN v);

std::string ModBCParaTexto(TCodigoModBC v);
TCodigoModBC TextoParaModBC(bool& ok, std::string_view code);

std::string ModBCSTParaTexto(TCodigoModBCST v);
TCodigoModBCST TextoParaModBCST(bool& ok, std::string_view code);

std::string MotDesICMSParaTexto(TCodigoMotDesICMS v);
TCodigoMotDesICMS TextoParaMotDesICMS(bool& ok, std::string_view code);

std::string CSTIPIParaTexto(TCodigoCSTIPI v);
TCodigoCSTIPI TextoParaCSTIPI(bool& ok, std::string_view code);

std::string CSTPISParaTexto(TCodigoCSTPIS v);
TCodigoCSTPIS TextoParaCSTPIS(bool& ok, std::string_view code);

std::string CSTCOFINSParaTexto(TCodigoCSTCOFINS v);
TCodigoCSTCOFINS TextoParaCSTCOFINS(bool& ok, std::string_view code);

std::string CSitTribParaTexto(TCodigoCSitTrib v);
TCodigoCSitTrib TextoParaCSitTrib(bool& ok, std::string_view code);

std::string IndISSParaTexto(TCodigoIndISS v);
TCodigoIndISS TextoParaIndISS(bool& ok, std::string_view code);

std::string IndIncentivoParaTexto(TCodigoIndIncentivo v);
TCodigoIndIncentivo TextoParaIndIncentivo(bool& ok, std::string_view code);

std::string CRegTribParaTexto(TCodigoCRegTrib v);
TCodigoCRegTrib TextoParaCRegTrib(bool& ok, std::string_view code);
