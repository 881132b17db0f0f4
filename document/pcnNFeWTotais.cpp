// Totals, transport and billing: the groups that follow the items. The writer
// copies the amounts of the model and computes none.
#include <array>
#include <string>

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoImpostos.h"
#include "pcnConversaoNFe.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWLimites_p.h"

namespace {

// These are compared with VersaoOuPadrao(). An entry whose desdeVersao is above the note's layout
// is not written at all.
constexpr double kLayout310 = 3.10;
constexpr double kLayout400 = 4.00;

// One amount of ICMSTot: from which layout on it is written and whether it is
// required (written as "0.00") or left out when zero.
struct TCampoTotal {
  const char* id;
  const char* tag;
  // 0 means the amount is written in every layout.
  double desdeVersao;
  int ocorrencia;
  // Pointer to the TICMSTot member, so one loop in WriteICMSTot can read each amount through
  // t.*c.valor.
  Currency TICMSTot::*valor;
  const char* descricao;
};

// The array order is the order the tags are written in. Four entries start at 3.10 and four at
// 4.00, so layout 4.00 writes all 23, layout 3.10 writes 19, and older layouts write 15.
constexpr std::array<TCampoTotal, 23> kCamposICMSTot{{
    {"W03", "vBC", 0, 1, &TICMSTot::vBC, "Valor da BC do ICMS"},
    {"W04", "vICMS", 0, 1, &TICMSTot::vICMS, "Valor do ICMS"},
    {"W04a", "vICMSDeson", kLayout310, 1, &TICMSTot::vICMSDeson, "Valor do ICMS Desoneração"},
    {"W04c", "vFCPUFDest", kLayout310, 0, &TICMSTot::vFCPUFDest, "Valor do ICMS"},
    {"W04e", "vICMSUFDest", kLayout310, 0, &TICMSTot::vICMSUFDest, "Valor do ICMS"},
    {"W04g", "vICMSUFRemet", kLayout310, 0, &TICMSTot::vICMSUFRemet, "Valor do ICMS"},
    {"W04h", "vFCP", kLayout400, 1, &TICMSTot::vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"W05", "vBCST", 0, 1, &TICMSTot::vBCST, "Valor da BC do ICMS ST"},
    {"W06", "vST", 0, 1, &TICMSTot::vST, "Valor TOTAL Icms substituição Tributária"},
    {"W06a", "vFCPST", kLayout400, 1, &TICMSTot::vFCPST, "Valor do FCP retido por Substituição Tributária"},
    {"W06b", "vFCPSTRet", kLayout400, 1, &TICMSTot::vFCPSTRet, "Valor do FCP retido por Substituição Tributária"},
    {"W07", "vProd", 0, 1, &TICMSTot::vProd, "Valor Total Bruto dos Produtos ou Serviços"},
    {"W08", "vFrete", 0, 1, &TICMSTot::vFrete, "Valor Total do Frete"},
    {"W09", "vSeg", 0, 1, &TICMSTot::vSeg, "Valor Total do Seguro"},
    {"W10", "vDesc", 0, 1, &TICMSTot::vDesc, "Valor do desconto"},
    {"W11", "vII", 0, 1, &TICMSTot::vII, "Valor do Imposto de Importação"},
    {"W12", "vIPI", 0, 1, &TICMSTot::vIPI, "Valor do Imposto sobre Produtos Industrializados"},
    {"W12a", "vIPIDevol", kLayout400, 1, &TICMSTot::vIPIDevol, "Valor do IPI Devolvido"},
    {"W13", "vPIS", 0, 1, &TICMSTot::vPIS, "Valor do PIS"},
    {"W14", "vCOFINS", 0, 1, &TICMSTot::vCOFINS, "Valor do COFINS"},
    {"W15", "vOutro", 0, 1, &TICMSTot::vOutro, "Outras Despesas Acessórias"},
    {"W16", "vNF", 0, 1, &TICMSTot::vNF, "Valor Total do DF-e"},
    {"W16a", "vTotTrib", 0, 0, &TICMSTot::vTotTrib, "Valor Aproximado Total de Tributos"},
}};

// Same shape as TCampoTotal without layout or occurrence, because each retTrib amount is written
// in every layout and always as optional.
struct TCampoRetTrib {
  const char* id;
  const char* tag;
  Currency TretTrib::*valor;
  const char* descricao;
};

constexpr std::array<TCampoRetTrib, 7> kCamposRetTrib{{
    {"W24", "vRetPIS", &TretTrib::vRetPIS, "Valor Retido do PIS"},
    {"W25", "vRetCOFINS", &TretTrib::vRetCOFINS, "Valor Retido do COFINS"},
    {"W26", "vRetCSLL", &TretTrib::vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"},
    {"W27", "vBCIRRF", &TretTrib::vBCIRRF, "Base de Cálculo do IRRF"},
    {"W28", "vIRRF", &TretTrib::vIRRF, "Valor do Imposto de Renda Retido na Fonte"},
    {"W29", "vBCRetPrev", &TretTrib::vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social"},
    {"W30", "vRetPrev", &TretTrib::vRetPrev, "Valor da Retenção da Previdência Social"},
}};

constexpr const char* kDescricaoVServ =
    "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço";

// Whitespace-only text counts as empty, so "  " is not filled.
bool Preenchido(std::string_view texto) { return !utf8::Trim(texto).empty(); }

// Any one of the three fields filled makes the vehicle present. The same test feeds the count of
// transport means in WriteTransp and the presence check in WriteVeicTransp.
bool VeiculoPreenchido(const TveicTransp& v) { return Preenchido(v.placa) || Preenchido(v.UF) || Preenchido(v.RNTC); }

// placa, UF and RNTC of the vehicle or of one trailer; the state is checked
// even when empty, since the schema requires one.
void EscreverVeiculo(TGerador& g, const TveicTransp& v, const char* idPlaca, const char* idUF, const char* idRNTC) {
  g.EscreverCampo(fcTexto, idPlaca, "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  g.EscreverCampo(fcTexto, idUF, "UF", 2, 2, 1, v.UF, "Sigla da UF");
  // The field has already been written above; the alert only flags it, so an invalid value still
  // appears in the output.
  if (!SiglaUFValida(v.UF)) g.RegistrarAlerta(idUF, "UF", "Sigla da UF", kAlertaInvalido);
  // RNTC is the only optional field of a vehicle or trailer.
  g.EscreverCampo(fcTexto, idRNTC, "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
}

}  // namespace

void TNFeW::WriteTotal() {
  // The children follow in this fixed order. ICMSTot always goes out, while ISSQNtot and retTrib
  // each decide for themselves whether they appear.
  gerador_.EscreverGrupo("total", "W01");
  WriteICMSTot();
  WriteISSQNtot();
  WriteRetTrib();
  gerador_.EscreverGrupo("/total");
}

void TNFeW::WriteICMSTot() {
  // Read once here and compared against each entry's desdeVersao below.
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  const TICMSTot& t = nfe_.Total.ICMSTot;
  gerador_.EscreverGrupo("ICMSTot", "W02");
  for (const TCampoTotal& c : kCamposICMSTot)
    if (versao >= c.desdeVersao)
      gerador_.EscreverCampo(fcDecimal2, c.id, c.tag, 1, 15, c.ocorrencia, t.*c.valor, c.descricao);
  gerador_.EscreverGrupo("/ICMSTot");
}

void TNFeW::WriteISSQNtot() {
  const TISSQNtot& t = nfe_.Total.ISSQNtot;
  const Currency zero;
  // Only these five amounts decide presence. A note with dCompet or vDeducao filled but all five
  // at zero or below gets no ISSQNtot group.
  if (t.vServ <= zero && t.vBC <= zero && t.vISS <= zero && t.vPIS <= zero && t.vCOFINS <= zero) return;
  const bool layout310 = nfe_.infNFe.VersaoOuPadrao() >= kLayout310;
  TGerador& g = gerador_;
  g.EscreverGrupo("ISSQNtot", "W17");
  // Every amount in this group is optional (occurrence 0).
  g.EscreverCampo(fcDecimal2, "W18", "vServ", 1, 15, 0, t.vServ, kDescricaoVServ);
  g.EscreverCampo(fcDecimal2, "W19", "vBC", 1, 15, 0, t.vBC, "Valor da BC do ICMS");
  g.EscreverCampo(fcDecimal2, "W20", "vISS", 1, 15, 0, t.vISS, "Valor do Imposto sobre Serviço");
  g.EscreverCampo(fcDecimal2, "W21", "vPIS", 1, 15, 0, t.vPIS, "Valor do PIS");
  g.EscreverCampo(fcDecimal2, "W22", "vCOFINS", 1, 15, 0, t.vCOFINS, "Valor do COFINS");
  // From 3.10, once the group is written, dCompet is required and exactly 10 characters long. Six
  // optional deduction and retention amounts follow it.
  if (layout310) {
    g.EscreverCampo(fcData, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
    g.EscreverCampo(fcDecimal2, "W22b", "vDeducao", 1, 15, 0, t.vDeducao, "Valor da Dedução");
    g.EscreverCampo(fcDecimal2, "W22c", "vOutro", 1, 15, 0, t.vOutro, "Valor Outras Deduções");
    g.EscreverCampo(fcDecimal2, "W22d", "vDescIncond", 1, 15, 0, t.vDescIncond, "Valor Desconto Incondicionado");
    g.EscreverCampo(fcDecimal2, "W22e", "vDescCond", 1, 15, 0, t.vDescCond, "Valor Desconto Condicionado");
    g.EscreverCampo(fcDecimal2, "W22f", "vISSRet", 1, 15, 0, t.vISSRet, "Valor Retenção ISS");
    // With cregtribNenhum the tag is left out entirely instead of being written empty.
    if (t.cRegTrib != cregtribNenhum)
      g.EscreverCampo(fcTexto, "W22g", "cRegTrib", 1, 1, 0, CRegTribParaTexto(t.cRegTrib),
                      "Código do Regime Especial de Tributação");
  }
  g.EscreverGrupo("/ISSQNtot");
}

void TNFeW::WriteRetTrib() {
  const TretTrib& t = nfe_.Total.retTrib;
  bool algum = false;
  // The group appears when any of the seven amounts is greater than zero; negative values do not
  // count. The || stops evaluating once one is found.
  for (const TCampoRetTrib& c : kCamposRetTrib) algum = algum || t.*c.valor > Currency();
  if (!algum) return;
  gerador_.EscreverGrupo("retTrib", "W23");
  // Once the group is present, all seven go through EscreverCampo as optional, the same occurrence
  // as the optional ICMSTot amounts.
  for (const TCampoRetTrib& c : kCamposRetTrib)
    gerador_.EscreverCampo(fcDecimal2, c.id, c.tag, 1, 15, 0, t.*c.valor, c.descricao);
  gerador_.EscreverGrupo("/retTrib");
}

void TNFeW::WriteTransp() {
  const TTransp& t = nfe_.Transp;
  gerador_.EscreverGrupo("transp", "X01");
  // modFrete is the one field of transp written unconditionally. Each sub-writer below has its own
  // presence test.
  gerador_.EscreverCampo(fcTexto, "X02", "modFrete", 1, 1, 1, ModFreteParaTexto(t.modFrete), "Modalidade do Frete");
  WriteTransporta();
  WriteRetTransp();
  // The schema takes the road vehicle with its trailers, or a wagon, or a
  // ferry: more than one of them cannot be a valid note.
  const int meios = (VeiculoPreenchido(t.veicTransp) || !t.reboque.Empty() ? 1 : 0) + (Preenchido(t.vagao) ? 1 : 0) +
                    (Preenchido(t.balsa) ? 1 : 0);
  // Road counts once, whether it comes from vehicle fields or any trailer. For example, a plate
  // plus a ferry id gives meios 2 and an alert, and both are still written below.
  if (meios > 1)
    gerador_.RegistrarAlerta("X18", "veicTransp", "Veículo e reboques, vagão ou balsa",
                             "Informe somente um meio: veículo e reboques, vagão ou balsa");
  // These calls fix the output order: veicTransp, reboque, vagao, balsa, vol.
  WriteVeicTransp();
  WriteReboque();
  gerador_.EscreverCampo(fcTexto, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  gerador_.EscreverCampo(fcTexto, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  WriteVol();
  gerador_.EscreverGrupo("/transp");
}

void TNFeW::WriteTransporta() {
  // The group is skipped only when all six fields are blank. Any one filled, even just UF, writes
  // it.
  const TTransporta& t = nfe_.Transp.Transporta;
  if (!Preenchido(t.CNPJCPF) && !Preenchido(t.xNome) && !Preenchido(t.IE) && !Preenchido(t.xEnder) &&
      !Preenchido(t.xMun) && !Preenchido(t.UF))
    return;
  TGerador& g = gerador_;
  g.EscreverGrupo("transporta", "X03");
  // The document number goes through EscreverCampoCNPJCPF with both ids, X04 and X05, and only
  // when filled.
  if (Preenchido(t.CNPJCPF)) g.EscreverCampoCNPJCPF("X04", "X05", t.CNPJCPF);
  g.EscreverCampo(fcTexto, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
  // The IE written comes from IETransportadorEscrita(nfe_), while the check below uses the raw
  // t.IE.
  g.EscreverCampo(fcTexto, "X07", "IE", 2, 14, 0, IETransportadorEscrita(nfe_), "Inscrição Estadual");
  // Validation is skipped when the trimmed IE is "ISENTO", when the option is off, or when IE is
  // empty. Otherwise IEValidaParaUF checks the IE against the carrier's UF.
  if (utf8::Trim(t.IE) != "ISENTO" && opcoes_.ValidarInscricoes() && !t.IE.empty() && !IEValidaParaUF(t.IE, t.UF))
    g.RegistrarAlerta("X07", "IE", "Inscrição Estadual", kAlertaInvalido);
  g.EscreverCampo(fcTexto, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  g.EscreverCampo(fcTexto, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
  // UF is written and checked only when filled, unlike the vehicle state, which is always written.
  if (Preenchido(t.UF)) {
    g.EscreverCampo(fcTexto, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
    if (!SiglaUFValida(t.UF)) g.RegistrarAlerta("X10", "UF", "Sigla da UF", kAlertaInvalido);
  }
  g.EscreverGrupo("/transporta");
}

void TNFeW::WriteRetTransp() {
  const TretTransp& r = nfe_.Transp.retTransp;
  const Currency zero;
  // Any positive amount, a filled CFOP or a positive cMunFG makes the group present. Once it is
  // present, every field in it is required.
  if (r.vServ <= zero && r.vBCRet <= zero && r.pICMSRet <= zero && r.vICMSRet <= zero && !Preenchido(r.CFOP) &&
      r.cMunFG <= 0)
    return;
  TGerador& g = gerador_;
  g.EscreverGrupo("retTransp", "X11");
  g.EscreverCampo(fcDecimal2, "X12", "vServ", 1, 15, 1, r.vServ, kDescricaoVServ);
  g.EscreverCampo(fcDecimal2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
  g.EscreverCampo(fcDecimal2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
  g.EscreverCampo(fcDecimal2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
  // KeepDigits drops everything but digits, so "5.352" is written as "5352".
  g.EscreverCampo(fcTextoNumerico, "X16", "CFOP", 4, 4, 1, KeepDigits(r.CFOP), "CFOP");
  // The code is written as decimal text, and the 7-character bound applies to that text.
  g.EscreverCampo(fcTexto, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
  if (!CodigoMunicipioValido(r.cMunFG)) g.RegistrarAlerta("X17", "cMunFG", "Código do Município FG", kAlertaInvalido);
  g.EscreverGrupo("/retTransp");
}

void TNFeW::WriteVeicTransp() {
  const TveicTransp& v = nfe_.Transp.veicTransp;
  // Uses the same presence test as the transport-means count in WriteTransp.
  if (!VeiculoPreenchido(v)) return;
  gerador_.EscreverGrupo("veicTransp", "X18");
  EscreverVeiculo(gerador_, v, "X19", "X20", "X21");
  gerador_.EscreverGrupo("/veicTransp");
}

void TNFeW::WriteReboque() {
  const TreboqueCollection& reboques = nfe_.Transp.reboque;
  // The count is checked before the loop; every trailer is written whatever the outcome.
  AlertarMaximo(gerador_, "X22", "reboque", "Reboque", reboques.Count(), 5);
  for (const TreboqueCollectionItem& r : reboques) {
    gerador_.EscreverGrupo("reboque", "X22");
    // Trailers reuse the vehicle writer with their own ids, X23 to X25.
    EscreverVeiculo(gerador_, r, "X23", "X24", "X25");
    gerador_.EscreverGrupo("/reboque");
  }
}

void TNFeW::WriteVol() {
  TGerador& g = gerador_;
  // An indexed loop is used because WriteLacres receives the volume index and reads that volume's
  // seals itself.
  for (int i = 0; i < nfe_.Transp.vol.Count(); ++i) {
    const TVolCollectionItem& v = nfe_.Transp.vol[i];
    g.EscreverGrupo("vol", "X26");
    // qVol is required; the other volume fields are optional.
    g.EscreverCampo(fcInteiro, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
    g.EscreverCampo(fcTexto, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    g.EscreverCampo(fcTexto, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    g.EscreverCampo(fcTexto, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    g.EscreverCampo(fcDecimal3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
    g.EscreverCampo(fcDecimal3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
    WriteLacres(i);
    g.EscreverGrupo("/vol");
  }
}

void TNFeW::WriteLacres(int volume) {
  // Each seal becomes its own lacres group with a required nLacre. A volume with no seals writes
  // no lacres groups.
  for (const TLacresCollectionItem& l : nfe_.Transp.vol[volume].lacres) {
    gerador_.EscreverGrupo("lacres", "X33");
    gerador_.EscreverCampo(fcTexto, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
    gerador_.EscreverGrupo("/lacres");
  }
}

void TNFeW::WriteCobr() {
  const TCobr& c = nfe_.Cobr;
  const Currency zero;
  // Same test as WriteFat plus the duplicate list, so cobr can go out with only dup groups and no
  // fat.
  if (!Preenchido(c.Fat.nFat) && c.Fat.vOrig <= zero && c.Fat.vDesc <= zero && c.Fat.vLiq <= zero && c.dup.Empty())
    return;
  gerador_.EscreverGrupo("cobr", "Y01");
  WriteFat();
  WriteDup();
  gerador_.EscreverGrupo("/cobr");
}

void TNFeW::WriteFat() {
  const TFat& f = nfe_.Cobr.Fat;
  const Currency zero;
  if (!Preenchido(f.nFat) && f.vOrig <= zero && f.vDesc <= zero && f.vLiq <= zero) return;
  // The fields are required only when CamposFatObrigatorios is set and the layout is 4.00 or
  // later; otherwise all four are optional.
  const int ocorrencia = opcoes_.CamposFatObrigatorios && nfe_.infNFe.VersaoOuPadrao() >= kLayout400 ? 1 : 0;
  TGerador& g = gerador_;
  g.EscreverGrupo("fat", "Y02");
  g.EscreverCampo(fcTexto, "Y03", "nFat", 1, 60, ocorrencia, f.nFat, "Número da fatura");
  g.EscreverCampo(fcDecimal2, "Y04", "vOrig", 1, 15, ocorrencia, f.vOrig, "Valor Original da Fatura");
  g.EscreverCampo(fcDecimal2, "Y05", "vDesc", 1, 15, ocorrencia, f.vDesc, "Valor do desconto");
  g.EscreverCampo(fcDecimal2, "Y06", "vLiq", 1, 15, ocorrencia, f.vLiq, "Valor Líquido da Fatura");
  g.EscreverGrupo("/fat");
}

void TNFeW::WriteDup() {
  const TDupCollection& dups = nfe_.Cobr.dup;
  // nDup and dVenc become required from 4.00, while vDup is required in every layout.
  const int ocorrencia = nfe_.infNFe.VersaoOuPadrao() >= kLayout400 ? 1 : 0;
  TGerador& g = gerador_;
  for (const TDupCollectionItem& d : dups) {
    g.EscreverGrupo("dup", "Y07");
    g.EscreverCampo(fcTexto, "Y08", "nDup", 1, 60, ocorrencia, d.nDup, "Número da duplicata");
    g.EscreverCampo(fcData, "Y09", "dVenc", 10, 10, ocorrencia, d.dVenc, "Data de vencimento");
    g.EscreverCampo(fcDecimal2, "Y10", "vDup", 1, 15, 1, d.vDup, "Valor da duplicata");
    g.EscreverGrupo("/dup");
  }
  // The limit of 120 is checked only after every duplicate has been written, so a longer list is
  // still written in full.
  AlertarMaximo(g, "Y07", "dup", "Numero do item", dups.Count(), 120);
}
