// PIS and COFINS with their substitution groups. The two contributions differ
// only in names, ids and texts, so one writer serves both through a description.

#include "pcnConversaoImpostos.h"
#include "pcnNFeWImpostos_p.h"

namespace nfew {
namespace {

// The names, ids and texts of one contribution's groups.
struct TNomesContribuicao {
  // kPIS and kCOFINS fill these members by position, so adding or reordering one shifts every
  // later text in both tables. The tag names go into the XML, the ids go with each field and
  // alert, and the desc strings are passed along as descriptions.
  std::string_view grupo, idGrupo;
  std::string_view aliq, idAliq, descAliq;  // pPIS / pCOFINS
  std::string_view valor, idValor, descValor;
  std::string_view idCST, idVBC, idQBCProd, idVAliqProd;
  std::string_view descOutr;
  // The substitution group.
  std::string_view grupoST, idST;
  std::string_view idSTVBC, idSTAliq, idSTQBCProd, idSTVAliqProd, idSTValor;
  std::string_view descST;
};

// Only the first letter of idGrupo ("Q" here, "S" for COFINS) is reused. It is put in front of the
// inner ids "02" to "05", so PISAliq gets "Q02" and PISOutr gets "Q05".
constexpr TNomesContribuicao kPIS = {
    "PIS", "Q01", "pPIS", "Q08", "Alíquota do PIS (em percentual)", "vPIS",  "Q09", "Valor do PIS",
    "Q06", "Q07", "Q10",  "Q11", "Grupo PIS outras operações",      "PISST", "R01", "R02",
    "R03", "R04", "R05",  "R06", "Grupo PIS outras operações"};
constexpr TNomesContribuicao kCOFINS = {"COFINS",
                                        "S01",
                                        "pCOFINS",
                                        "S08",
                                        "Alíquota da COFINS (em percentual)",
                                        "vCOFINS",
                                        "S11",
                                        "Valor do COFINS",
                                        "S06",
                                        "S07",
                                        "S09",
                                        "S10",
                                        "Grupo PIS outras operações",
                                        "COFINSST",
                                        "T01",
                                        "T02",
                                        "T03",
                                        "T04",
                                        "T05",
                                        "T06",
                                        "Grupo de COFINS Substituição Tributária"};

// The amounts of one contribution, whichever it is. The CST index follows the
// shared value order of both CST tables.
struct TValoresContribuicao {
  // COFINS is also compared against the cstpis constants, which relies on that shared order.
  // cstTexto is only written as the CST field and never read for decisions.
  int cst = 0;
  std::string cstTexto;
  // Callers fill this struct by position: cst, cstTexto, vBC, aliq, valor, qBCProd, vAliqProd.
  // aliq receives pPIS or pCOFINS, and valor receives vPIS or vCOFINS.
  Currency vBC, aliq, valor, qBCProd, vAliqProd;
};

// The numeric value of each enumerator indexes kSufixos and kIds in EscreverContribuicao, so the
// enumerator order must match those arrays.
enum class Forma { Aliquota, Quantidade, NaoTributado, Outras };

// 01 and 02 by rate, 03 by quantity, 04 to 09 not taxed, the rest other operations.
Forma FormaDoCST(int cst) {
  // The tests rely on the cstpis enumerators rising in code order. A CST such as 49 or 99 falls to
  // Outras, and EscreverContribuicao then turns that into rate or quantity fields.
  if (cst <= cstpis02) return Forma::Aliquota;
  if (cst == cstpis03) return Forma::Quantidade;
  if (cst <= cstpis09) return Forma::NaoTributado;
  return Forma::Outras;
}

std::string MensagemMisturada(const TNomesContribuicao& n) {
  // The text is built from the contribution's rate tag, so PIS names "<pPIS>" and COFINS names
  // "<pCOFINS>".
  return "As TAG <vBC> e <" + std::string(n.aliq) + "> não podem ser informadas em conjunto com as TAG <qBCProd> e " +
         "<vAliqProd>";
}

void EscreverPorAliquota(TGerador& g, const TNomesContribuicao& n, const TValoresContribuicao& c, TVersaoImposto v) {
  EscreverValor(g, n.idVBC, "vBC", 1, c.vBC, "Valor da BC do ICMS");
  EscreverPercentual(g, v, n.idAliq, n.aliq, 1, c.aliq, n.descAliq);
}

void EscreverPorQuantidade(TGerador& g, std::string_view idQ, std::string_view idV, const TValoresContribuicao& c) {
  g.EscreverCampo(fcDecimal4, idQ, "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
  g.EscreverCampo(fcDecimal4, idV, "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
}

void EscreverContribuicao(TGerador& g, const TNomesContribuicao& n, const TValoresContribuicao& c, std::int32_t modelo,
                          TVersaoImposto v) {
  const Currency zero;
  const bool algumValor =
      c.vBC != zero || c.aliq != zero || c.valor != zero || c.qBCProd != zero || c.vAliqProd != zero;
  // Model 55 always gets the group. Any other model skips it when every amount is zero, unless the
  // CST is 04 to 09, 49 or 99; those go out even with no values.
  const bool cstSempre = (c.cst >= cstpis04 && c.cst <= cstpis09) || c.cst == cstpis49 || c.cst == cstpis99;
  if (modelo != 55 && !algumValor && !cstSempre) return;

  static constexpr std::string_view kSufixos[] = {"Aliq", "Qtde", "NT", "Outr"};
  static constexpr std::string_view kIds[] = {"02", "03", "04", "05"};
  Forma forma = FormaDoCST(c.cst);
  const auto indice = static_cast<std::size_t>(forma);
  const std::string interno = std::string(n.grupo) + std::string(kSufixos[indice]);
  // With PIS and CST 03, indice is 1, giving interno "PISQtde" and idInterno "Q03". COFINS with
  // CST 99 gives "COFINSOutr" and "S05".
  const std::string idInterno = std::string(n.idGrupo.substr(0, 1)) + std::string(kIds[indice]);

  g.EscreverGrupo(n.grupo, n.idGrupo);
  // Outras keeps the Outr wrapper computed above but picks its fields: quantity when Positivo
  // holds for qBCProd plus vAliqProd, otherwise rate. For example, CST 99 with qBCProd 10 and
  // vAliqProd 0.5 writes CST, qBCProd, vAliqProd and the value. If vBC plus aliq also passes, an
  // alert is registered and the quantity fields are still written.
  if (forma == Forma::Outras) {
    const bool porQuantidade = Positivo(c.qBCProd + c.vAliqProd);
    if (Positivo(c.vBC + c.aliq) && porQuantidade)
      g.RegistrarAlerta(idInterno, interno, n.descOutr, MensagemMisturada(n));
    forma = porQuantidade ? Forma::Quantidade : Forma::Aliquota;
  }
  g.EscreverGrupo(interno, idInterno);
  g.EscreverCampo(fcTexto, n.idCST, "CST", 2, 2, 1, c.cstTexto, "Código da situação tributária");
  if (forma == Forma::Aliquota) EscreverPorAliquota(g, n, c, v);
  if (forma == Forma::Quantidade) EscreverPorQuantidade(g, n.idQBCProd, n.idVAliqProd, c);
  // Not-taxed CSTs carry only the CST. Both other forms end with the contribution's value.
  if (forma != Forma::NaoTributado) EscreverValor(g, n.idValor, n.valor, 1, c.valor, n.descValor);
  // Groups close inner first, then outer, mirroring the two opens above.
  g.EscreverGrupo("/" + interno);
  g.EscreverGrupo("/" + std::string(n.grupo));
}

void EscreverSubstituicao(TGerador& g, const TNomesContribuicao& n, const TValoresContribuicao& c, TVersaoImposto v) {
  // The substitution group has no CST, so its form comes only from which sums pass Positivo.
  const bool porAliquota = Positivo(c.vBC + c.aliq);
  const bool porQuantidade = Positivo(c.qBCProd + c.vAliqProd);
  // Returns when none of the five amounts passes Positivo. A valor that passes is enough to get
  // beyond this check.
  if (!Positivo(c.vBC) && !Positivo(c.aliq) && !Positivo(c.qBCProd) && !Positivo(c.vAliqProd) && !Positivo(c.valor))
    return;
  // When both sums pass, the alert is registered and both branches below run, each opening and
  // closing its own grupoST.
  if (porAliquota && porQuantidade) g.RegistrarAlerta(n.idST, n.grupoST, n.descST, MensagemMisturada(n));
  const std::string fecha = "/" + std::string(n.grupoST);
  if (porAliquota) {
    g.EscreverGrupo(n.grupoST, n.idST);
    EscreverValor(g, n.idSTVBC, "vBC", 1, c.vBC, "Valor da BC do ICMS");
    EscreverPercentual(g, v, n.idSTAliq, n.aliq, 1, c.aliq, n.descAliq);
    EscreverValor(g, n.idSTValor, n.valor, 1, c.valor, n.descValor);
    g.EscreverGrupo(fecha);
  }
  if (porQuantidade) {
    g.EscreverGrupo(n.grupoST, n.idST);
    EscreverPorQuantidade(g, n.idSTQBCProd, n.idSTVAliqProd, c);
    EscreverValor(g, n.idSTValor, n.valor, 1, c.valor, n.descValor);
    g.EscreverGrupo(fecha);
  }
}

}  // namespace

void EscreverPIS(TGerador& g, const TPIS& pis, std::int32_t modelo, TVersaoImposto v) {
  // The CST goes in twice: as the raw index, which chooses the form, and as its text for the CST
  // field.
  EscreverContribuicao(
      g, kPIS, {pis.CST, CSTPISParaTexto(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd}, modelo, v);
}

void EscreverCOFINS(TGerador& g, const TCOFINS& cofins, std::int32_t modelo, TVersaoImposto v) {
  EscreverContribuicao(g, kCOFINS,
                       {cofins.CST, CSTCOFINSParaTexto(cofins.CST), cofins.vBC, cofins.pCOFINS, cofins.vCOFINS,
                        cofins.qBCProd, cofins.vAliqProd},
                       modelo, v);
}

void EscreverPISST(TGerador& g, const TPISST& st, TVersaoImposto v) {
  // The substitution writer reads no CST, so the index and its text are left at 0 and empty.
  EscreverSubstituicao(g, kPIS, {0, {}, st.vBC, st.pPIS, st.vPIS, st.qBCProd, st.vAliqProd}, v);
}

void EscreverCOFINSST(TGerador& g, const TCOFINSST& st, TVersaoImposto v) {
  EscreverSubstituicao(g, kCOFINS, {0, {}, st.vBC, st.pCOFINS, st.vCOFINS, st.qBCProd, st.vAliqProd}, v);
}

}  // namespace nfew
