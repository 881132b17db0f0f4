// Payment, additional information and the closing groups of infNFe: export,
// purchase, sugar-cane supply and the technical responsible.
#include <string>

#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWLimites_p.h"

namespace {

constexpr double kLayout310 = 3.10;
constexpr double kLayout400 = 4.00;
// Maximum length of xCampo, checked on the trimmed text.
constexpr int kMaximoXCampo = 20;

// Text made only of blanks counts as absent, so such text alone does not open a group.
bool Preenchido(std::string_view texto) { return !utf8::Trim(texto).empty(); }

// Writes card. tpIntegra is always written; the operator's CNPJ, the card brand and the
// authorization only when a CNPJ is filled.
void EscreverCartao(TGerador& g, const TpagCollectionItem& p) {
  g.EscreverGrupo("card", "YA04");
  g.EscreverCampo(fcTexto, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraParaTexto(p.tpIntegra),
                  "Tipo de Integração para pagamento");
  if (!p.CNPJ.empty()) {
    g.EscreverCampo(fcTexto, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
    g.EscreverCampo(fcTexto, "YA06", "tBand", 2, 2, 0, TBandParaTexto(p.tBand), "Bandeira da Operadora de Cartão");
    g.EscreverCampo(fcTexto, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
  }
  g.EscreverGrupo("/card");
}

// The fields of one payment, the same inside detPag and in the older pag.
void EscreverPagamento(TGerador& g, const TpagCollectionItem& p, bool layout400) {
  // indPag exists only inside detPag of layout 4.00.
  if (layout400)
    g.EscreverCampo(fcTexto, "YA01b", "indPag", 1, 1, 0, IndPagParaTexto(p.indPag), "Indicador da forma de pagamento");
  g.EscreverCampo(fcTexto, "YA02", "tPag", 2, 2, 1, TPagParaTexto(p.tPag), "Forma de Pagamento");
  g.EscreverCampo(fcDecimal2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento");
  // card is written only for credit or debit cards that carry an operator CNPJ or an integration
  // type. For example, cash, or a debit card with neither value, gets no card group.
  const bool cartao = p.tPag == tpagCartaoCredito || p.tPag == tpagCartaoDebito;
  if (cartao && (!p.CNPJ.empty() || p.tpIntegra != tpintegraNenhum)) EscreverCartao(g, p);
}

// One obsCont or obsFisco group. The attribute's value is encoded, so no text
// typed by the user can close the attribute or open markup.
struct TGrupoObservacao {
  // The group's tag, followed by the generator ids of the group, of xCampo and of xTexto.
  const char* grupo;
  const char* idGrupo;
  const char* idCampo;
  const char* idTexto;
  bool aparar;  // obsFisco carries the trimmed xCampo, obsCont the stored one
};

void EscreverObservacao(TGerador& g, const TGrupoObservacao& tipo, const TObservacaoItem& o) {
  constexpr std::string_view kDescricaoCampo = "Identificação do Campo";
  // Length and emptiness are judged on the trimmed text in both groups, whatever value goes into
  // the attribute.
  const std::string_view aparado = utf8::Trim(o.xCampo);
  const std::string_view valor = tipo.aparar ? aparado : std::string_view(o.xCampo);
  // xCampo travels in the opening tag of the group. Both alerts are raised after it, so the group
  // is still written when they fire.
  g.EscreverGrupo(std::string(tipo.grupo) + " xCampo=\"" + ConvertXmlEntities(valor, false) + "\"", tipo.idGrupo);
  if (utf8::Length(aparado) > kMaximoXCampo) g.RegistrarAlerta(tipo.idCampo, "xCampo", kDescricaoCampo, kAlertaMaior);
  if (aparado.empty()) g.RegistrarAlerta(tipo.idCampo, "xCampo", kDescricaoCampo, kAlertaVazio);
  g.EscreverCampo(fcTexto, tipo.idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
  g.EscreverGrupo(std::string("/") + tipo.grupo);
}

}  // namespace

void TNFeW::WritePag() {
  const TpagCollection& pags = nfe_.pag;
  TGerador& g = gerador_;
  // From 4.00 there is one pag holding a detPag per payment and a single vTroco. Before 4.00 each
  // payment is its own pag, with no detPag.
  if (nfe_.infNFe.VersaoOuPadrao() >= kLayout400) {
    g.EscreverGrupo("pag", "YA01");
    // The schema needs at least one detPag: an empty pag is no valid note.
    AlertarMinimo(g, "YA01a", "detPag", "Grupo Detalhamento do Pagamento", pags.Count(), 1);
    for (const TpagCollectionItem& p : pags) {
      g.EscreverGrupo("detPag", "YA01a");
      EscreverPagamento(g, p, true);
      g.EscreverGrupo("/detPag");
    }
    g.EscreverCampo(fcDecimal2, "YA09", "vTroco", 1, 15, 0, pags.vTroco, "Valor do Pagamento");
    g.EscreverGrupo("/pag");
  } else {
    for (const TpagCollectionItem& p : pags) {
      g.EscreverGrupo("pag", "YA01");
      EscreverPagamento(g, p, false);
      g.EscreverGrupo("/pag");
    }
  }
  // The limit of 100 is checked in both layouts: against payments in 4.00, and against pag groups
  // before it.
  AlertarMaximo(g, "YA01", "pag", "", pags.Count(), 100);
}

void TNFeW::WriteInfAdic() {
  const TInfAdic& a = nfe_.InfAdic;
  // infAdic is skipped only when both texts are blank and all three lists are empty.
  if (!Preenchido(a.infAdFisco) && !Preenchido(a.infCpl) && a.obsCont.Empty() && a.obsFisco.Empty() &&
      a.procRef.Empty())
    return;
  TGerador& g = gerador_;
  g.EscreverGrupo("infAdic", "Z01");
  g.EscreverCampo(fcTexto, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
                  "Informações adicionais de interesse do Fisco");
  g.EscreverCampo(fcTexto, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
                  "Informações complementares de interesse do contribuinte");
  WriteObsCont();
  WriteObsFisco();
  WriteProcRef();
  g.EscreverGrupo("/infAdic");
}

void TNFeW::WriteObsCont() {
  const TobsContCollection& obs = nfe_.InfAdic.obsCont;
  // The limit of 10 is checked first, and every item is still written by the loop that follows.
  AlertarMaximo(gerador_, "Z04", "obsCont", "Observações de interesse do contribuite", obs.Count(), 10);
  constexpr TGrupoObservacao kTipo{"obsCont", "Z04", "Z05", "Z06", false};
  for (const TobsContCollectionItem& o : obs) EscreverObservacao(gerador_, kTipo, o);
}

void TNFeW::WriteObsFisco() {
  const TobsFiscoCollection& obs = nfe_.InfAdic.obsFisco;
  AlertarMaximo(gerador_, "Z07", "obsFisco", "Observações de interesse do fisco", obs.Count(), 10);
  // obsFisco sets aparar, so its attribute holds the trimmed xCampo.
  constexpr TGrupoObservacao kTipo{"obsFisco", "Z07", "Z08", "Z09", true};
  for (const TobsFiscoCollectionItem& o : obs) EscreverObservacao(gerador_, kTipo, o);
}

void TNFeW::WriteProcRef() {
  // Each process reference becomes its own procRef group, with nProc and indProc both required.
  for (const TprocRefCollectionItem& p : nfe_.InfAdic.procRef) {
    gerador_.EscreverGrupo("procRef", "Z10");
    gerador_.EscreverCampo(fcTexto, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
    gerador_.EscreverCampo(fcTexto, "Z12", "indProc", 1, 1, 1, IndProcParaTexto(p.indProc),
                           "Indicador da origem do processo");
    gerador_.EscreverGrupo("/procRef");
  }
}

void TNFeW::WriteExporta() {
  constexpr std::string_view kDescricaoUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  constexpr std::string_view kDescricaoLocal = "Local onde ocorrerá o embarque dos produtos";
  const TExporta& e = nfe_.exporta;
  // From 3.10 the fields read are UFSaidaPais and xLocExporta, written under those tags. Before
  // 3.10 they are UFEmbarq and xLocEmbarq. The pair belonging to the other layout is ignored.
  const bool layout310 = nfe_.infNFe.VersaoOuPadrao() >= kLayout310;
  const std::string& uf = layout310 ? e.UFSaidaPais : e.UFEmbarq;
  const std::string& local = layout310 ? e.xLocExporta : e.xLocEmbarq;
  // The group is skipped when both the state and the place are blank.
  if (!Preenchido(uf) && !Preenchido(local)) return;
  const char* tagUF = layout310 ? "UFSaidaPais" : "UFEmbarq";
  TGerador& g = gerador_;
  g.EscreverGrupo("exporta", "ZA01");
  g.EscreverCampo(fcTexto, "ZA02", tagUF, 2, 2, 1, uf, kDescricaoUF);
  // Beyond the length check, the state must also be a valid abbreviation.
  if (!SiglaUFValida(uf)) g.RegistrarAlerta("ZA02", tagUF, kDescricaoUF, kAlertaInvalido);
  g.EscreverCampo(fcTexto, "ZA03", layout310 ? "xLocExporta" : "xLocEmbarq", 1, 60, 1, local, kDescricaoLocal);
  // xLocDespacho is written only from 3.10.
  if (layout310) g.EscreverCampo(fcTexto, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  g.EscreverGrupo("/exporta");
}

void TNFeW::WriteCompra() {
  const TCompra& c = nfe_.compra;
  // Purchase data is written when any of its three texts is filled. All three are optional inside
  // the group.
  if (!Preenchido(c.xNEmp) && !Preenchido(c.xPed) && !Preenchido(c.xCont)) return;
  gerador_.EscreverGrupo("compra", "ZB01");
  gerador_.EscreverCampo(fcTexto, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  gerador_.EscreverCampo(fcTexto, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  gerador_.EscreverCampo(fcTexto, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  gerador_.EscreverGrupo("/compra");
}

void TNFeW::WriteCana() {
  const TCana& c = nfe_.cana;
  // The cane group opens when any identification text or any list item exists. Its totals and
  // values are then written as required fields.
  if (!Preenchido(c.safra) && !Preenchido(c.ref) && c.forDia.Empty() && c.deduc.Empty()) return;
  TGerador& g = gerador_;
  g.EscreverGrupo("cana", "ZC01");
  g.EscreverCampo(fcTexto, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  g.EscreverCampo(fcTexto, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // The daily supplies sit between ref and the monthly totals, and the deductions between the
  // totals and vFor.
  WriteForDia();
  g.EscreverCampo(fcDecimal10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  g.EscreverCampo(fcDecimal10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  g.EscreverCampo(fcDecimal10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  WriteDeduc();
  g.EscreverCampo(fcDecimal2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos");
  g.EscreverCampo(fcDecimal2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução");
  g.EscreverCampo(fcDecimal2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
  g.EscreverGrupo("/cana");
}

void TNFeW::WriteForDia() {
  const TForDiaCollection& dias = nfe_.cana.forDia;
  AlertarMaximo(gerador_, "ZC04", "forDia", "Grupo de Fornecimento diário de cana", dias.Count(), 31);
  for (const TForDiaCollectionItem& d : dias) {
    // The day number goes into the dia attribute. qtde has a minimum length of 11.
    gerador_.EscreverGrupo("forDia dia=\"" + std::to_string(d.dia) + "\"", "ZC04");
    gerador_.EscreverCampo(fcDecimal10, "ZC06", "qtde", 11, 21, 1, d.qtde, "Quantidade");
    gerador_.EscreverGrupo("/forDia");
  }
}

void TNFeW::WriteDeduc() {
  const TDeducCollection& deducoes = nfe_.cana.deduc;
  // The limit of 10 is checked, and every deduction is still written.
  AlertarMaximo(gerador_, "ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", deducoes.Count(), 10);
  for (const TDeducCollectionItem& d : deducoes) {
    gerador_.EscreverGrupo("deduc", "ZC10");
    gerador_.EscreverCampo(fcTexto, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    gerador_.EscreverCampo(fcDecimal2, "ZC12", "vDed", 1, 15, 1, d.vDed, "Valor da Dedução");
    gerador_.EscreverGrupo("/deduc");
  }
}

void TNFeW::WriteInfRespTec() {
  constexpr std::int32_t kBrasil = 1058;
  const TinfRespTec& r = nfe_.infRespTec;
  // Without the responsible's CNPJ, no group is written.
  if (r.CNPJ.empty()) return;
  TGerador& g = gerador_;
  g.EscreverGrupo("infRespTec", "#081");
  // kBrasil (1058) is passed with the CNPJ as the country code.
  g.EscreverCampoCNPJ("#82", r.CNPJ, kBrasil, true);
  g.EscreverCampo(fcTexto, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  g.EscreverCampo(fcTexto, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  g.EscreverCampo(fcTexto, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // Only the hash goes into the note; the CSRT itself never does. A hash the
  // note already carries (read back from its file) is kept: the note written
  // again must be the note that was signed.
  const bool hashDaNota = !r.hashCSRT.empty();
  // A note read back with hashCSRT keeps its own idCSRT and hash. A new note gets them only when
  // the writer's IdCSRT is non-zero and CSRT is set.
  if (hashDaNota || (IdCSRT != 0 && !CSRT.empty())) {
    g.EscreverCampo(fcInteiro, "#086", "idCSRT", 2, 2, 1, hashDaNota ? r.idCSRT : IdCSRT,
                    "Identificador CSRT - Código de Segurança do Responsável Técnico");
    // The computed hash takes CSRT and this build's key, so MontarChave must have run first. After
    // a failed key, chaveAcesso_ is empty.
    g.EscreverCampo(fcTexto, "#087", "hashCSRT", 28, 28, 1,
                    hashDaNota ? r.hashCSRT : CodificarHashCSRT(CSRT, chaveAcesso_),
                    "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  g.EscreverGrupo("/infRespTec");
}
