// The identification group and the documents it references.

#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWLimites_p.h"

namespace {

// Upper bound that WriteNFref checks the NFref count against. The check runs only after the loop,
// so every item is still written and an excess only produces whatever AlertarMaximo reports.
constexpr int kMaxNFref = 500;

// Writes the key with KeepDigits applied, as exactly 44 characters and mandatory. IsValidAccessKey
// then receives the key as given, not the filtered text. A failed check registers an alert under
// the same id and tag, and the field stays in the output. Both refNFe and refCTe use this.
void EscreverChaveReferenciada(TGerador& g, std::string_view id, std::string_view tag, const std::string& chave,
                               std::string_view descricao) {
  g.EscreverCampo(fcTextoNumerico, id, tag, 44, 44, 1, KeepDigits(chave), descricao);
  if (!IsValidAccessKey(chave)) g.RegistrarAlerta(id, tag, descricao, kAlertaInvalido);
}

// State and year-month of a paper note.
void EscreverUFEPeriodo(TGerador& g, std::string_view idUF, std::string_view idAAMM, std::int32_t cUF,
                        const std::string& aamm) {
  // Occurrence 1 makes the two-digit state code mandatory. It is written before it is validated,
  // so a bad code still appears in the output alongside the alert.
  g.EscreverCampo(fcInteiro, idUF, "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  if (!CodigoUFValido(cUF)) g.RegistrarAlerta(idUF, "cUF", "Código do UF (Unidade da Federação)", kAlertaInvalido);
  g.EscreverCampo(fcTextoNumerico, idAAMM, "AAMM", 4, 4, 1, aamm, "Ano e Mês");
  // Unlike the other checks in this file, a bad year-month gets its own message instead of
  // kAlertaInvalido.
  if (!AnoMesValido(aamm)) g.RegistrarAlerta(idAAMM, "AAMM", "Ano e Mês", "Periodo inválido");
}

}  // namespace

// Layout-wide date-time text: the issuer's state decides the offset.
std::string TNFeW::DataHoraComFuso(TDateTime valor) const {
  // The state comes from the issuer's cUF, not from any referenced document. valor is passed to
  // UtcOffsetForState too, so the offset is chosen for that moment rather than for the time of
  // writing.
  return IsoDateTimeText(valor) + UtcOffsetForState(SiglaUFDoCodigo(nfe_.Ide.cUF), valor);
}

// Fields are emitted in the order the layout expects. Several are present or absent depending on
// whether the version is at least 3.0 or at least 4.0.
void TNFeW::WriteIde() {
  const TIde& ide = nfe_.Ide;
  // VersaoOuPadrao is read once here. WriteIdeDatas and WriteIdeEmissao read it again on their
  // own.
  const double versao = nfe_.infNFe.VersaoOuPadrao();
  const bool v3 = versao >= 3.0;
  gerador_.EscreverGrupo("ide", "B01");
  gerador_.EscreverCampo(fcInteiro, "B02", "cUF", 2, 2, 1, ide.cUF, "Código do UF (Unidade da Federação)");
  if (!CodigoUFValido(ide.cUF))
    gerador_.RegistrarAlerta("B02", "cUF", "Código do UF (Unidade da Federação)", kAlertaInvalido);
  // cNF is not read from ide but extracted from the access key in infNFe.Id and zero-padded to 8
  // digits, so 1234 becomes "00001234". The written value therefore follows the key, even if ide
  // holds something else.
  gerador_.EscreverCampo(fcTexto, "B03", "cNF", 8, 8, 1, InteiroComZeros(CodigoNumericoDaChave(nfe_.infNFe.Id), 8),
                         "Número da Nota Fiscal Eletrônica");
  gerador_.EscreverCampo(fcTexto, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  // indPag exists only in layouts below 4.0. From 4.0 it is simply not emitted.
  if (versao < 4.0)
    gerador_.EscreverCampo(fcTexto, "B05", "indPag", 1, 1, 1, IndPagParaTexto(ide.indPag),
                           "Indicador da forma de pagamento");
  gerador_.EscreverCampo(fcInteiro, "B06", "mod", 2, 2, 1, ide.mod, "Modelo");
  gerador_.EscreverCampo(fcInteiro, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
  gerador_.EscreverCampo(fcInteiro, "B08", "nNF", 1, 9, 1, ide.nNF, "Número do Documento Fiscal");
  // The emission and exit dates sit between nNF and tpNF. Their format depends on the version, so
  // WriteIdeDatas handles them.
  WriteIdeDatas();
  gerador_.EscreverCampo(fcTexto, "B11", "tpNF", 1, 1, 1, TpNFParaTexto(ide.tpNF), "Tipo do Documento Fiscal");
  if (v3)
    gerador_.EscreverCampo(fcTexto, "B11a", "idDest", 1, 1, 1, IdDestParaTexto(ide.idDest), "Destino da Operação");
  gerador_.EscreverCampo(fcInteiro, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
  if (!CodigoMunicipioValido(ide.cMunFG))
    gerador_.RegistrarAlerta("B12", "cMunFG", "Código do Município FG", kAlertaInvalido);
  // The position of NFref depends on the version. Before 3.0 it follows cMunFG and precedes tpImp.
  // From 3.0 it comes after the contingency fields, through the call below.
  if (!v3) WriteNFref();
  WriteIdeEmissao();
  if (v3) WriteNFref();
  gerador_.EscreverGrupo("/ide");
}

void TNFeW::WriteIdeDatas() {
  const TIde& ide = nfe_.Ide;
  // From 3.0 each date is a single 25-character date-time with offset, in the pattern
  // yyyy-mm-ddThh:mm:ss±hh:mm.
  if (nfe_.infNFe.VersaoOuPadrao() >= 3.0) {
    gerador_.EscreverCampo(fcTexto, "B09", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dEmi), "Data de emissão");
    // dhSaiEnt is written only for model 55 and only when a date is set. Occurrence 0 keeps it
    // optional.
    if (ide.mod == 55 && ide.dSaiEnt != 0)
      gerador_.EscreverCampo(fcTexto, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(ide.dSaiEnt),
                             "Data de saída ou entrada da mercadoria/produto");
    // Returning here keeps the pre-3.0 fields dEmi, dSaiEnt and hSaiEnt out of a 3.0 note.
    return;
  }
  // Before 3.0, date and time are separate fields. dSaiEnt is optional, and hSaiEnt is written
  // only when an exit date exists.
  gerador_.EscreverCampo(fcData, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
  gerador_.EscreverCampo(fcData, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt,
                         "Data de saída ou entrada da mercadoria/produto");
  if (ide.dSaiEnt > 0)
    gerador_.EscreverCampo(fcHora, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
                           "Hora de saída ou entrada da mercadoria/produto");
}

// From tpImp to the contingency fields.
void TNFeW::WriteIdeEmissao() {
  const TIde& ide = nfe_.Ide;
  const bool v3 = nfe_.infNFe.VersaoOuPadrao() >= 3.0;
  gerador_.EscreverCampo(fcTexto, "B21", "tpImp", 1, 1, 1, TpImpParaTexto(ide.tpImp),
                         "Formato de Impressão do Documento Auxiliar");
  gerador_.EscreverCampo(fcTexto, "B22", "tpEmis", 1, 1, 1, TpEmisParaTexto(ide.tpEmis), "Forma de Emissão do DF-e");
  gerador_.EscreverCampo(fcInteiro, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  gerador_.EscreverCampo(fcTexto, "B24", "tpAmb", 1, 1, 1, TpAmbParaTexto(ide.tpAmb), "Identificação do Ambiente");
  gerador_.EscreverCampo(fcTexto, "B25", "finNFe", 1, 1, 1, FinNFeParaTexto(ide.finNFe),
                         "Finalidade de emissão da NFe");
  if (v3) {
    gerador_.EscreverCampo(fcTexto, "B25a", "indFinal", 1, 1, 1, IndFinalParaTexto(ide.indFinal),
                           "Indicador de Operação com Consumidor Final");
    gerador_.EscreverCampo(fcTexto, "B25b", "indPres", 1, 1, 1, IndPresParaTexto(ide.indPres),
                           "Indicador de Presença do Consumidor Final");
  }
  gerador_.EscreverCampo(fcTexto, "B26", "procEmi", 1, 1, 1, ProcEmiParaTexto(ide.procEmi),
                         "Processo de emissão do DF-e");
  gerador_.EscreverCampo(fcTexto, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
  // Either a contingency time or a justification triggers the block. Both fields are then written
  // as mandatory, so setting only one still emits both.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    // From 3.0 the contingency time carries the state offset and is 25 characters long. Earlier
    // layouts use the plain 19-character ISO text without an offset.
    if (v3)
      gerador_.EscreverCampo(fcTexto, "B28", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont),
                             "Data e Hora de entrada em contingencia");
    else
      gerador_.EscreverCampo(fcTexto, "B28", "dhCont", 19, 19, 1, IsoDateTimeText(ide.dhCont),
                             "Data e Hora de entrada em contingencia");
    gerador_.EscreverCampo(fcTexto, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa de entrada em contingencia");
  }
}

void TNFeW::WriteNFref() {
  const TNFrefCollection& lista = nfe_.Ide.NFref;
  // Each collection item opens exactly one NFref group. Every kind of reference present in the
  // item is written inside it. An item with none of them yields an empty NFref group.
  for (int i = 0; i < lista.Count(); ++i) {
    const TNFrefCollectionItem& item = lista.ObterItem(i);
    gerador_.EscreverGrupo("NFref", "B12a");
    if (!item.refNFe.empty()) WriteRefNFe(i);
    // Paper notes and producer notes count as present only when nNF is positive. A reference with
    // nNF 0 is skipped entirely, even if its other fields are filled.
    if (item.RefNF.nNF > 0) WriteRefNF(i);
    if (item.RefNFP.nNF > 0) WriteRefNFP(i);
    if (!item.refCTe.empty()) WriteRefCTe(i);
    if (!item.RefECF.nCOO.empty()) WriteRefECF(i);
    gerador_.EscreverGrupo("/NFref");
  }
  AlertarMaximo(gerador_, "B12a", "NFref", "Quantidade de Documento Fiscal", lista.Count(), kMaxNFref);
}

void TNFeW::WriteRefNFe(int i) {
  EscreverChaveReferenciada(gerador_, "B13", "refNFe", nfe_.Ide.NFref.ObterItem(i).refNFe,
                            "Chave de acesso das NF-e referenciadas");
}

void TNFeW::WriteRefNF(int i) {
  const TRefNF& ref = nfe_.Ide.NFref.ObterItem(i).RefNF;
  gerador_.EscreverGrupo("refNF", "B14");
  EscreverUFEPeriodo(gerador_, "B15", "B16", ref.cUF, ref.AAMM);
  gerador_.EscreverCampoCNPJCPF("B17", "B17", ref.CNPJ, true, true);
  gerador_.EscreverCampo(fcInteiro, "B18", "mod", 2, 2, 1, ref.mod, "Modelo");
  // Which models are accepted depends on the note's layout version. A rejected model is still
  // written and only flagged.
  if (!ModeloNFRefValido(ref.mod, nfe_.infNFe.VersaoOuPadrao()))
    gerador_.RegistrarAlerta("B18", "mod", "Modelo", "Modelo de documento inválido");
  gerador_.EscreverCampo(fcInteiro, "B19", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal");
  gerador_.EscreverCampo(fcInteiro, "B20", "nNF", 1, 9, 1, ref.nNF, "Número do Documento Fiscal");
  gerador_.EscreverGrupo("/refNF");
}

void TNFeW::WriteRefNFP(int i) {
  const TRefNFP& ref = nfe_.Ide.NFref.ObterItem(i).RefNFP;
  gerador_.EscreverGrupo("refNFP", "B20a");
  EscreverUFEPeriodo(gerador_, "B20b", "B20c", ref.cUF, ref.AAMM);
  gerador_.EscreverCampoCNPJCPF("B20d", "B20e", ref.CNPJCPF, true, true);
  gerador_.EscreverCampo(fcTexto, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual");
  gerador_.EscreverCampo(fcInteiro, "B20f", "mod", 2, 2, 1, ref.mod, "Modelo");
  gerador_.EscreverCampo(fcInteiro, "B20g", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal");
  gerador_.EscreverCampo(fcInteiro, "B20h", "nNF", 1, 9, 1, ref.nNF, "Número do Documento Fiscal");
  gerador_.EscreverGrupo("/refNFP");
}

void TNFeW::WriteRefCTe(int i) {
  EscreverChaveReferenciada(gerador_, "B20i", "refCTe", nfe_.Ide.NFref.ObterItem(i).refCTe,
                            "Chave de acesso do CT-e referenciado");
}

void TNFeW::WriteRefECF(int i) {
  const TRefECF& ref = nfe_.Ide.NFref.ObterItem(i).RefECF;
  gerador_.EscreverGrupo("refECF", "B20j");
  // The ECF model goes through ModECFParaTexto. nCOO is held as text and handed to the generator
  // as an integer field of exactly 6 digits.
  gerador_.EscreverCampo(fcTexto, "B20k", "mod", 2, 2, 1, ModECFParaTexto(ref.mod), "Modelo");
  gerador_.EscreverCampo(fcInteiro, "B20l", "nECF", 3, 3, 1, ref.nECF, "Número de ordem seqüencial do ECF");
  gerador_.EscreverCampo(fcInteiro, "B20m", "nCOO", 6, 6, 1, ref.nCOO, "Número do Contador de Ordem de Operação - COO");
  gerador_.EscreverGrupo("/refECF");
}
