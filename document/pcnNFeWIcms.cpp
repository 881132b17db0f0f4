// The ICMS group of an item, described as data: one table of the fields (tag,
// id, format, description, where the value comes from) and, per group, the
// list of fields it carries with each one's occurrence and the conditions under
// which it is written. One loop writes any group from its list.

#include <cstdint>
#include <span>
#include <string>

#include "pcnConversaoImpostos.h"
#include "pcnNFeW.h"
#include "pcnNFeWImpostos_p.h"

namespace nfew {
namespace {

// How a field's value is written: texts through their converter, and amounts and rates through the
// shared value and rate writers.
enum class Formato : std::uint8_t { Texto, Valor, Percentual, DuasCasas };

// The fixed description of one field. A text field reads its value through codigo, a numeric one
// through the member pointer montante; the other pointer is null.
struct TDefCampo {
  std::string_view tag;
  std::string_view id;
  Formato formato;
  int tamanhoMaximo;  // texts only; their minimum is 1 (2 for CST, 3 for CSOSN)
  std::string_view descricao;
  Currency TICMS::*montante;            // amounts
  std::string (*codigo)(const TICMS&);  // codes and texts
};

// Index into kCampos, in the table's order. Groups name fields by these values.
enum Campo : std::uint8_t {
  cOrig,
  cCST,
  cCSOSN,
  cModBC,
  cPRedBC,
  cVBC,
  cPICMS,
  cVICMSOp,
  cPDif,
  cVICMSDif,
  cVICMS,
  cVBCFCP,
  cPFCP,
  cVFCP,
  cModBCST,
  cPMVAST,
  cPRedBCST,
  cVBCST,
  cPICMSST,
  cVICMSST,
  cVBCFCPST,
  cPFCPST,
  cVFCPST,
  cUFST,
  cPBCOp,
  cVBCSTRet,
  cPST,
  cVICMSSubstituto,
  cVICMSSTRet,
  cVBCFCPSTRet,
  cPFCPSTRet,
  cVFCPSTRet,
  cVICMSDeson,
  cMotDesICMS,
  cPCredSN,
  cVCredICMSSN,
  cVBCSTDest,
  cVICMSSTDest,
  cPRedBCEfet,
  cVBCEfet,
  cPICMSEfet,
  cVICMSEfet
};

// Builds a text entry with no member pointer; its value comes from the converter f.
constexpr TDefCampo Texto(std::string_view tag, std::string_view id, int max, std::string_view d,
                          std::string (*f)(const TICMS&)) {
  return {tag, id, Formato::Texto, max, d, nullptr, f};
}
// Builds a numeric entry with no length and no converter; fmt chooses amount or rate.
constexpr TDefCampo Num(std::string_view tag, std::string_view id, Formato fmt, Currency TICMS::*m,
                        std::string_view d) {
  return {tag, id, fmt, 0, d, m, nullptr};
}
// Short names that keep the table rows on one line.
constexpr Formato V = Formato::Valor;
constexpr Formato P = Formato::Percentual;

// Indexed by Campo.
constexpr TDefCampo kCampos[] = {
    Texto("orig", "N11", 1, "Origem da mercadoria", [](const TICMS& i) { return OrigParaTexto(i.orig); }),
    Texto("CST", "N12", 2, "Código da situação tributária", [](const TICMS& i) { return CSTICMSParaTexto(i.CST); }),
    Texto("CSOSN", "N12a", 3, "Código de Situação da Operação – Simples Nacional",
          [](const TICMS& i) { return CSOSNParaTexto(i.CSOSN); }),
    Texto("modBC", "N13", 1, "Modalidade de determinação da BC do ICMS",
          [](const TICMS& i) { return ModBCParaTexto(i.modBC); }),
    Num("pRedBC", "N14", P, &TICMS::pRedBC, "Percentual da Redução de BC"),
    Num("vBC", "N15", V, &TICMS::vBC, "Valor da BC do ICMS"),
    Num("pICMS", "N16", P, &TICMS::pICMS, "Alíquota do imposto"),
    Num("vICMSOp", "N16a", V, &TICMS::vICMSOp, "Valor do ICMS"),
    Num("pDif", "N16b", P, &TICMS::pDif, "Alíquota do imposto"),
    Num("vICMSDif", "N16c", V, &TICMS::vICMSDif, "Valor do ICMS"),
    Num("vICMS", "N17", V, &TICMS::vICMS, "Valor do ICMS"),
    Num("vBCFCP", "N17a", V, &TICMS::vBCFCP, "Valor da Base de Cálculo do FCP"),
    Num("pFCP", "N17b", P, &TICMS::pFCP, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"),
    Num("vFCP", "N17c", V, &TICMS::vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"),
    Texto("modBCST", "N18", 1, "Modalidade de determinação da BC do ICMS ST",
          [](const TICMS& i) { return ModBCSTParaTexto(i.modBCST); }),
    Num("pMVAST", "N19", P, &TICMS::pMVAST, "Percentual da margem de valor Adicionado do ICMS ST"),
    Num("pRedBCST", "N20", P, &TICMS::pRedBCST, "Percentual da Redução de BC do ICMS ST"),
    Num("vBCST", "N21", V, &TICMS::vBCST, "Valor da BC do ICMS ST"),
    Num("pICMSST", "N22", P, &TICMS::pICMSST, "Alíquota do imposto do ICMS ST"),
    Num("vICMSST", "N23", V, &TICMS::vICMSST, "Valor do ICMS Substituição Tributaria"),
    Num("vBCFCPST", "N23a", V, &TICMS::vBCFCPST, "Valor da Base de Cálculo do FCP por Substituição Tributária"),
    Num("pFCPST", "N23b", P, &TICMS::pFCPST, "Percentual do FCP retido por Substituição Tributária"),
    Num("vFCPST", "N23d", V, &TICMS::vFCPST, "Valor do FCP retido por Substituição Tributária"),
    Texto("UFST", "N24", 2, "UF para qual é devido o ICMS ST", [](const TICMS& i) { return i.UFST; }),
    Num("pBCOp", "N25", P, &TICMS::pBCOp, "Percentual da BC operação própria"),
    Num("vBCSTRet", "N26", V, &TICMS::vBCSTRet, "Valor da BC do ICMS ST Retido"),
    Num("pST", "N26a", P, &TICMS::pST, "Alíquota suportada pelo Consumidor Final"),
    Num("vICMSSubstituto", "N26b", V, &TICMS::vICMSSubstituto, "Valor do ICMS Substituto"),
    Num("vICMSSTRet", "N27", V, &TICMS::vICMSSTRet, "Valor do ICMS Substituição Tributaria Retido"),
    Num("vBCFCPSTRet", "N27a", V, &TICMS::vBCFCPSTRet, "Valor da Base de Cálculo do FCP por Substituição Tributária"),
    Num("pFCPSTRet", "N27b", P, &TICMS::pFCPSTRet,
        "Percentual do FCP retido anteriormente por Substituição Tributária"),
    Num("vFCPSTRet", "N27d", V, &TICMS::vFCPSTRet, "Valor do FCP retido por Substituição Tributária"),
    Num("vICMSDeson", "N27a", V, &TICMS::vICMSDeson, "Valor do ICMS Desoneração"),
    Texto("motDesICMS", "N28", 2, "Motivo da desoneração do ICMS",
          [](const TICMS& i) { return MotDesICMSParaTexto(i.motDesICMS); }),
    Num("pCredSN", "N29", P, &TICMS::pCredSN, "Alíquota aplicável de cálculo do crédito (Simples Nacional)."),
    Num("vCredICMSSN", "N30", V, &TICMS::vCredICMSSN,
        "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"),
    Num("vBCSTDest", "N31", V, &TICMS::vBCSTDest, "BC do ICMS ST da UF de destino"),
    Num("vICMSSTDest", "N32", V, &TICMS::vICMSSTDest, "BC do ICMS ST da UF de destino"),
    Num("pRedBCEfet", "N34", P, &TICMS::pRedBCEfet, "Percentual de redução da base de cálculo efetiva"),
    Num("vBCEfet", "N35", V, &TICMS::vBCEfet, "Valor da base de cálculo efetiva"),
    Num("pICMSEfet", "N36", P, &TICMS::pICMSEfet, "Alíquota do ICMS efetiva"),
    Num("vICMSEfet", "N37", V, &TICMS::vICMSEfet, "Valor do ICMS efetivo"),
};
// The enum and the table cannot differ in count, or compilation stops here.
static_assert(std::size(kCampos) == cVICMSEfet + 1);

// Conditions of a field; a field is written only when all of its hold.
using Condicoes = std::uint32_t;
// Each bit is one fact about the version or the item's amounts. A field's quando is the set of
// bits that must all hold, and kSempre, having no bits, always holds.
enum : Condicoes {
  kSempre = 0,
  kAntes200 = 1u << 0,
  kDesde200 = 1u << 1,
  kDesde300 = 1u << 2,
  kAntes310 = 1u << 3,
  kDesde310 = 1u << 4,
  kDesde400 = 1u << 5,
  kFCP = 1u << 6,         // vBCFCP, pFCP or vFCP positive
  kFCP00 = 1u << 7,       // pFCP or vFCP positive
  kFCPST = 1u << 8,       // vBCFCPST, pFCPST or vFCPST positive
  kDeson = 1u << 9,       // vICMSDeson positive
  kProprio = 1u << 10,    // vBC or vICMS positive
  kST = 1u << 11,         // vBCST or vICMSST positive
  kRetido = 1u << 12,     // a retained amount positive, or forced
  kRetidoFCP = 1u << 13,  // vBCFCPSTRet, pFCPSTRet or vFCPSTRet positive
  kEfetivo = 1u << 14,    // an effective amount positive
  kCredSN = 1u << 15,     // pCredSN positive
  kVICMS = 1u << 16,      // vICMS positive
  kModBC = 1u << 17,      // modBC has a code
};

// Req writes occurrence 1, Opt writes 0, and SeForcado writes the rejection-938 value passed in.
enum class Ocorrencia : std::uint8_t { Req, Opt, SeForcado };

// One field as a particular group uses it. The members left at their defaults keep the table's id,
// length and description.
struct TCampoGrupo {
  Campo campo;
  Ocorrencia ocorrencia = Ocorrencia::Req;
  Condicoes quando = kSempre;
  std::string_view id = {};         // in place of the field's own
  int tamanhoMaximo = 0;            // in place of the field's own
  bool duasCasas = false;           // a rate written with two decimals in every version
  std::string_view descricao = {};  // in place of the field's own
};

using O = Ocorrencia;

// The runs, as their fields under the conditions they share.
#define ICMS_FCP(occ, extra)                                                              \
  {cVBCFCP, occ, kDesde400 | kFCP | (extra)}, {cPFCP, occ, kDesde400 | kFCP | (extra)}, { \
    cVFCP, occ, kDesde400 | kFCP | (extra)                                                \
  }
// The ST FCP run: written from 4.00, only when one of its three amounts is positive and the extra
// condition also holds.
#define ICMS_FCPST(occ, extra)                                                                    \
  {cVBCFCPST, occ, kDesde400 | kFCPST | (extra)}, {cPFCPST, occ, kDesde400 | kFCPST | (extra)}, { \
    cVFCPST, occ, kDesde400 | kFCPST | (extra)                                                    \
  }
// The ST run: modBCST, vBCST, pICMSST and vICMSST are required, pMVAST and pRedBCST optional. mva2
// writes pMVAST with two decimals.
#define ICMS_ST(extra, mva2)                                                                          \
  {cModBCST, O::Req, (extra)}, {cPMVAST, O::Opt, (extra), {}, 0, mva2}, {cPRedBCST, O::Opt, (extra)}, \
      {cVBCST, O::Req, (extra)}, {cPICMSST, O::Req, (extra)}, {                                       \
    cVICMSST, O::Req, (extra)                                                                         \
  }
// The relief run: amount and reason, written together when vICMSDeson is positive and the version
// reaches desde.
#define ICMS_DESON(desde) \
  {cVICMSDeson, O::Req, (desde) | kDeson}, { cMotDesICMS, O::Req, (desde) | kDeson }
// The retained run needs kRetido, which forcing alone also sets. pST and vICMSSubstituto join it
// from 4.00, and vICMSSubstituto's occurrence follows the forcing rule.
#define ICMS_RETIDO(extra)                                                               \
  {cVBCSTRet, O::Req, kRetido | (extra)}, {cPST, O::Req, kRetido | kDesde400 | (extra)}, \
      {cVICMSSubstituto, O::SeForcado, kRetido | kDesde400 | (extra)}, {                 \
    cVICMSSTRet, O::Req, kRetido | (extra)                                               \
  }
// The retained FCP run, from 4.00 when one of its amounts is positive.
#define ICMS_RETIDO_FCP_400                                                                       \
  {cVBCFCPSTRet, O::Req, kDesde400 | kRetidoFCP}, {cPFCPSTRet, O::Req, kDesde400 | kRetidoFCP}, { \
    cVFCPSTRet, O::Req, kDesde400 | kRetidoFCP                                                    \
  }
// The effective run, written when any effective amount is positive.
#define ICMS_EFETIVO(extra)                                                          \
  {cPRedBCEfet, O::Req, kEfetivo | (extra)}, {cVBCEfet, O::Req, kEfetivo | (extra)}, \
      {cPICMSEfet, O::Req, kEfetivo | (extra)}, {                                    \
    cVICMSEfet, O::Req, kEfetivo | (extra)                                           \
  }

// In 00 only pFCP and vFCP are written, from 4.00 when either is positive. vBCFCP is not part of
// this group.
constexpr TCampoGrupo kIcms00[] = {
    {cModBC}, {cVBC}, {cPICMS}, {cVICMS}, {cPFCP, O::Req, kDesde400 | kFCP00}, {cVFCP, O::Req, kDesde400 | kFCP00}};
// pRedBC and the sharing run belong to the partilha group only.
constexpr TCampoGrupo kIcms10[] = {
    {cModBC}, {cVBC}, {cPICMS}, {cVICMS}, ICMS_FCP(O::Req, 0), ICMS_ST(0, false), ICMS_FCPST(O::Req, 0)};
// 20 adds pRedBC to the own-operation fields, and the relief run from 3.10.
constexpr TCampoGrupo kIcms20[] = {
    {cModBC}, {cPRedBC}, {cVBC}, {cPICMS}, {cVICMS}, ICMS_FCP(O::Req, 0), ICMS_DESON(kDesde310)};
// 30 has no own-operation fields: only the ST runs and relief.
constexpr TCampoGrupo kIcms30[] = {ICMS_ST(0, false), ICMS_FCPST(O::Req, 0), ICMS_DESON(kDesde310)};
// 40, 41 and 50 share this list. From 3.10 relief is written under ids N13a and N13b. Before 3.10,
// vICMS is optional and motDesICMS, with a maximum length of 1, appears only when vICMS is
// positive.
constexpr TCampoGrupo kIcms40[] = {
    {cVICMSDeson, O::Req, kDesde310 | kDeson, "N13a"},
    {cMotDesICMS, O::Req, kDesde310 | kDeson, "N13b"},
    {cVICMS, O::Opt, kAntes310},
    {cMotDesICMS, O::Opt, kAntes310 | kVICMS, {}, 1},
};
// modBC is written only when it has a code. Every field from pRedBC through vICMS is required.
constexpr TCampoGrupo kIcms51[] = {
    {cModBC, O::Req, kModBC}, {cPRedBC}, {cVBC}, {cPICMS}, {cVICMSOp}, {cPDif}, {cVICMSDif}, {cVICMS},
    ICMS_FCP(O::Req, 0)};
// Before 2.00 this list writes vBCST and vICMSST, from 2.00 the retained run instead. Example: a
// 3.10 note with vICMSSTRet of 5 writes vBCSTRet and vICMSSTRet, while pST and vICMSSubstituto
// wait for 4.00.
constexpr TCampoGrupo kIcms60[] = {{cVBCST, O::Req, kAntes200},
                                   {cVICMSST, O::Req, kAntes200},
                                   ICMS_RETIDO(kDesde200),
                                   ICMS_RETIDO_FCP_400,
                                   ICMS_EFETIVO(kDesde400)};
// 70 carries the own-operation fields with pRedBC, the FCP and ST runs, and a relief run that
// starts at 3.00.
constexpr TCampoGrupo kIcms70[] = {{cModBC},
                                   {cPRedBC},
                                   {cVBC},
                                   {cPICMS},
                                   {cVICMS},
                                   ICMS_FCP(O::Req, 0),
                                   ICMS_ST(0, false),
                                   ICMS_FCPST(O::Req, 0),
                                   ICMS_DESON(kDesde300)};
// The FCP runs are written only inside the runs that carry them.
constexpr TCampoGrupo kIcms90[] = {{cModBC, O::Req, kProprio}, {cVBC, O::Req, kProprio},   {cPRedBC, O::Opt, kProprio},
                                   {cPICMS, O::Req, kProprio}, {cVICMS, O::Req, kProprio}, ICMS_FCP(O::Opt, kProprio),
                                   ICMS_ST(kST, true),         ICMS_FCPST(O::Opt, kST),    ICMS_DESON(kDesde310)};
// The sharing group requires its own and ST fields whatever the amounts, and
// has no FCP run of its own.
constexpr TCampoGrupo kIcmsPart10[] = {{cModBC},
                                       {cVBC},
                                       {cPRedBC, O::Opt, kSempre, {}, 0, true},
                                       {cPICMS},
                                       {cVICMS},
                                       ICMS_ST(0, false),
                                       ICMS_FCPST(O::Req, 0),
                                       {cPBCOp},
                                       {cUFST}};
// Partilha 90 differs from partilha 10 in its optional ST FCP run and in writing pMVAST, not
// pRedBC, with two decimals.
constexpr TCampoGrupo kIcmsPart90[] = {{cModBC}, {cVBC},           {cPRedBC, O::Opt},     {cPICMS},
                                       {cVICMS}, ICMS_ST(0, true), ICMS_FCPST(O::Opt, 0), {cPBCOp},
                                       {cUFST}};
// Repasse: vBCSTRet, vICMSSTRet and the destination amounts are always required. pST and
// vICMSSubstituto come from 4.00 with the forcing rule's occurrence. The FCP and effective fields
// appear when their amounts are positive. vBCSTRet's description and vFCPSTRet's id replace the
// table's.
constexpr TCampoGrupo kIcmsST[] = {{cVBCSTRet, O::Req, kSempre, {}, 0, false, "BC do ICMS ST retido"},
                                   {cPST, O::SeForcado, kDesde400},
                                   {cVICMSSubstituto, O::SeForcado, kDesde400},
                                   {cVICMSSTRet},
                                   {cVBCFCPSTRet, O::Opt, kRetidoFCP},
                                   {cPFCPSTRet, O::Opt, kRetidoFCP},
                                   {cVFCPSTRet, O::Opt, kRetidoFCP, "N27c"},
                                   {cVBCSTDest},
                                   {cVICMSSTDest},
                                   ICMS_EFETIVO(0)};

// 101 carries only the credit rate and the credit amount.
constexpr TCampoGrupo kSN101[] = {{cPCredSN}, {cVCredICMSSN}};
// 201: the ST run, an optional ST FCP run and the credit pair.
constexpr TCampoGrupo kSN201[] = {ICMS_ST(0, false), ICMS_FCPST(O::Opt, 0), {cPCredSN}, {cVCredICMSSN}};
// 202 and 203 share the ST run and a required ST FCP run, with no credit fields.
constexpr TCampoGrupo kSN202[] = {ICMS_ST(0, false), ICMS_FCPST(O::Req, 0)};
// 500 is the retained group. Unlike 60, vBCSTRet and vICMSSTRet here carry no version condition.
constexpr TCampoGrupo kSN500[] = {ICMS_RETIDO(0), ICMS_RETIDO_FCP_400, ICMS_EFETIVO(kDesde400)};
// 900 writes the own-operation fields only when vBC or vICMS is positive, the ST runs when vBCST
// or vICMSST is, and the credit pair when pCredSN is.
constexpr TCampoGrupo kSN900[] = {
    {cModBC, O::Req, kProprio}, {cVBC, O::Req, kProprio},    {cPRedBC, O::Opt, kProprio},
    {cPICMS, O::Req, kProprio}, {cVICMS, O::Req, kProprio},  ICMS_ST(kST, false),
    ICMS_FCPST(O::Req, kST),    {cPCredSN, O::Req, kCredSN}, {cVCredICMSSN, O::Req, kCredSN}};

#undef ICMS_FCP
#undef ICMS_FCPST
#undef ICMS_ST
#undef ICMS_DESON
#undef ICMS_RETIDO
#undef ICMS_RETIDO_FCP_400
#undef ICMS_EFETIVO

// Maps a CST to its field list. Codes without a list, such as 80 and 81, get an empty span.
std::span<const TCampoGrupo> CamposCST(TCodigoCSTICMS cst) {
  switch (cst) {
    case csticms00:
      return kIcms00;
    case csticms10:
      return kIcms10;
    case csticms20:
      return kIcms20;
    case csticms30:
      return kIcms30;
    case csticms40:
    case csticms41:
    case csticms50:
      return kIcms40;
    case csticms51:
      return kIcms51;
    case csticms60:
      return kIcms60;
    case csticms70:
      return kIcms70;
    case csticms90:
      return kIcms90;
    case csticmsPartilha10:
      return kIcmsPart10;
    case csticmsPartilha90:
      return kIcmsPart90;
    case csticmsRepasse41:
    case csticmsRepasse60:
      return kIcmsST;
    default:
      return {};
  }
}

// A CSOSN without a list gets an empty span, so its group holds only orig and CSOSN.
std::span<const TCampoGrupo> CamposCSOSN(TCodigoCSOSN csosn) {
  switch (csosn) {
    case icmssn101:
      return kSN101;
    case icmssn201:
      return kSN201;
    case icmssn202:
    case icmssn203:
      return kSN202;
    case icmssn500:
      return kSN500;
    case icmssn900:
      return kSN900;
    default:
      return {};
  }
}

// True when at least one value is positive. An empty list gives false.
bool AlgumPositivo(std::initializer_list<Currency> valores) {
  for (Currency c : valores)
    if (Positivo(c)) return true;
  return false;
}

// The conditions that hold for this item and note.
Condicoes CondicoesValidas(const TICMS& i, TVersaoImposto v, int forcado) {
  // Sets one bit per fact that holds. Version bits come in pairs, so exactly one of
  // kAntes200/kDesde200 and one of kAntes310/kDesde310 is set.
  Condicoes c = kSempre;
  const auto se = [&c](bool b, Condicoes bit) {
    if (b) c |= bit;
  };
  se(!v.Desde(2.0), kAntes200);
  se(v.Desde(2.0), kDesde200);
  se(v.Desde(3.0), kDesde300);
  se(!v.Desde(3.10), kAntes310);
  se(v.Desde(3.10), kDesde310);
  se(v.Desde(4.0), kDesde400);
  se(AlgumPositivo({i.vBCFCP, i.pFCP, i.vFCP}), kFCP);
  se(AlgumPositivo({i.pFCP, i.vFCP}), kFCP00);
  se(AlgumPositivo({i.vBCFCPST, i.pFCPST, i.vFCPST}), kFCPST);
  se(Positivo(i.vICMSDeson), kDeson);
  se(AlgumPositivo({i.vBC, i.vICMS}), kProprio);
  se(AlgumPositivo({i.vBCST, i.vICMSST}), kST);
  // forcado 1 sets kRetido even when every retained amount is zero. For example, a 4.00 ICMS60
  // with nothing retained still writes the retained run, with vICMSSubstituto as required.
  se(forcado == 1 || AlgumPositivo({i.vBCSTRet, i.pST, i.vICMSSubstituto, i.vICMSSTRet}), kRetido);
  se(AlgumPositivo({i.vBCFCPSTRet, i.pFCPSTRet, i.vFCPSTRet}), kRetidoFCP);
  se(AlgumPositivo({i.pRedBCEfet, i.vBCEfet, i.pICMSEfet, i.vICMSEfet}), kEfetivo);
  se(Positivo(i.pCredSN), kCredSN);
  se(Positivo(i.vICMS), kVICMS);
  // modbcNenhum means no code. ICMS51 relies on this bit to omit modBC.
  se(i.modBC != modbcNenhum, kModBC);
  return c;
}

void EscreverCampoIcms(TGerador& g, const TICMS& icms, const TCampoGrupo& cg, TVersaoImposto v, int forcado) {
  const TDefCampo& d = kCampos[cg.campo];
  // A group's own id or description, when given, replaces the table's, as N13a does for vICMSDeson
  // in ICMS40.
  const std::string_view id = cg.id.empty() ? d.id : cg.id;
  const std::string_view descricao = cg.descricao.empty() ? d.descricao : cg.descricao;
  // SeForcado takes forcado as it is, so 1 makes the field required and 0 optional.
  const int ocorrencia = cg.ocorrencia == O::Req ? 1 : cg.ocorrencia == O::Opt ? 0 : forcado;
  if (d.formato == Formato::Texto) {
    // Minimum lengths are 2 for CST and UFST, 3 for CSOSN and 1 for other texts. The maximum comes
    // from the group when it sets one (motDesICMS 1 in ICMS40 before 3.10), else from the table.
    const int minimo = cg.campo == cCST ? 2 : cg.campo == cCSOSN ? 3 : cg.campo == cUFST ? 2 : 1;
    const int maximo = cg.tamanhoMaximo > 0 ? cg.tamanhoMaximo : d.tamanhoMaximo;
    g.EscreverCampo(fcTexto, id, d.tag, minimo, maximo, ocorrencia, d.codigo(icms), descricao);
  } else if (d.formato == Formato::Valor) {
    // Amounts go through EscreverValor with the chosen occurrence.
    EscreverValor(g, id, d.tag, ocorrencia, icms.*d.montante, descricao);
  } else if (cg.duasCasas) {
    // A rate flagged duasCasas is written with two decimals and a length of 1 to 5, whatever the
    // version. Other rates follow the version through EscreverPercentual.
    g.EscreverCampo(fcDecimal2, id, d.tag, 1, 5, ocorrencia, icms.*d.montante, descricao);
  } else {
    EscreverPercentual(g, v, id, d.tag, ocorrencia, icms.*d.montante, descricao);
  }
}

void EscreverGrupoIcms(TGerador& g, std::string_view nome, std::string_view id, const TICMS& icms,
                       std::span<const TCampoGrupo> campos, Campo codigo, TVersaoImposto v, int forcado) {
  g.EscreverGrupo(nome, id);
  // orig and the code field are always written first, outside the list and its conditions.
  EscreverCampoIcms(g, icms, {cOrig}, v, forcado);
  EscreverCampoIcms(g, icms, {codigo}, v, forcado);
  // Conditions are computed once per group, and a field is written when its bits are a subset of
  // them. On a 3.10 note, pFCP in ICMS00 needs kDesde400|kFCP00; validas lacks kDesde400, so pFCP
  // is skipped.
  const Condicoes validas = CondicoesValidas(icms, v, forcado);
  for (const TCampoGrupo& cg : campos)
    if ((cg.quando & validas) == cg.quando) EscreverCampoIcms(g, icms, cg, v, forcado);
  g.EscreverGrupo("/" + std::string(nome));
}

}  // namespace

// fgtSempre forces in any environment, and the two "Somente" options only in their own
// environment. Any other option never forces.
int ForceRejection938Tags(TForcarGeracaoTag opcao, TpcnTipoAmbiente tpAmb) {
  const bool forca = opcao == fgtSempre || (opcao == fgtSomenteProducao && tpAmb == taProducao) ||
                     (opcao == fgtSomenteHomologacao && tpAmb == taHomologacao);
  return forca ? 1 : 0;
}

void EscreverIcms(TGerador& g, const TICMS& icms, TCodigoCRT crt, TVersaoImposto v, int forcado) {
  // The ICMS wrapper is written in every case, even when the CST is refused below.
  g.EscreverGrupo("ICMS", "N01");
  // A Simples Nacional issuer gets an ICMSSN group, named and identified from the CSOSN, with
  // CSOSN as the code field.
  if (crt == crtSimplesNacional) {
    EscreverGrupoIcms(g, "ICMSSN" + CSOSNParaGrupoICMSSN(icms.CSOSN), "N" + CSOSNParaSufixoId(icms.CSOSN), icms,
                      CamposCSOSN(icms.CSOSN), cCSOSN, v, forcado);
  } else {
    // Before 4.00 the repasse of 60 still used the ICMS60 name.
    const std::string sufixo = icms.CST == csticmsRepasse60 && !v.Desde(4.0) ? "60" : IcmsGroupSuffix(icms.CST);
    // CST 80 maps to suffix "80" but has no field list, so it is refused here like an unknown
    // code. An empty code text raises the empty alert; any other text raises the invalid alert
    // with the code in brackets.
    if (sufixo.empty() || icms.CST == csticms80 || icms.CST == csticms81) {
      // No NF-e layout has a group for these codes (an inner ICMS, ICMS80 or
      // ICMS81 would be invalid), so the note is refused instead.
      const std::string codigo = CSTICMSParaTexto(icms.CST);
      g.RegistrarAlerta(
          "N12", "CST", kCampos[cCST].descricao,
          codigo.empty() ? std::string(kAlertaVazio) : std::string(kAlertaInvalido) + " [" + codigo + "]");
    } else {
      // A repasse 60 before 4.00 still uses the kIcmsST list, under the ICMS60 name.
      EscreverGrupoIcms(g, "ICMS" + sufixo, "N" + CSTICMSParaSufixoId(icms.CST), icms, CamposCST(icms.CST), cCST, v,
                        forcado);
    }
  }
  g.EscreverGrupo("/ICMS");
}

}  // namespace nfew

// CSTs that share a group share its suffix: 40, 41 and 50 give "40", partilha gives "Part" and
// repasse gives "ST". An unknown code gives an empty string.
std::string IcmsGroupSuffix(TCodigoCSTICMS cst) {
  switch (cst) {
    case csticms00:
      return "00";
    case csticms10:
      return "10";
    case csticms20:
      return "20";
    case csticms30:
      return "30";
    case csticms40:
    case csticms41:
    case csticms50:
      return "40";
    case csticms51:
      return "51";
    case csticms60:
      return "60";
    case csticms70:
      return "70";
    case csticms80:
      return "80";
    case csticms81:
      return "81";
    case csticms90:
      return "90";
    case csticmsPartilha10:
    case csticmsPartilha90:
      return "Part";
    case csticmsRepasse41:
    case csticmsRepasse60:
      return "ST";
    default:
      return {};
  }
}
