// The note's header groups built from its row and the company row: nature,
// payment and referenced documents, identification, environment, issuer and
// recipient; and the entry point that runs every phase.

#include "untGerenciarNFeMontar.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "Clock.h"
#include "StrCon.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnConversao.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"
#include "untFuncoes.h"
#include "untGerenciarNFeMontar_p.h"

// A contributor is named by its registration: "00" marks a company that is
// none and "ISENTO" one exempt from it. A company with an empty IE stays a
// contributor without one, which generation refuses rather than guess.
TInscricaoDestinatario InscricaoDoDestinatario(const std::string& documento, const std::string& ie) {
  // Only the digits of the document count, so "123.456.789-09" gives 11 digits, the length of a
  // CPF, and names a person.
  const std::string digitos = StringCollection.ManterCaracteres(documento, ConjuntoDe("0123456789"));
  // An 11-digit document or an IE of exactly "00" makes a non-contributor, and its IE is left
  // empty so the note carries none.
  if (digitos.size() == 11 || ie == "00") return {indiedestNaoContribuinte, {}};
  // The IE is trimmed and upper-cased first, so " isento " also makes an exempt recipient with an
  // empty IE.
  if (StringCollection.Maiusculas(std::string(utf8::Trim(ie))) == "ISENTO") return {indiedestIsento, {}};
  return {indiedestContribuinte, ie};
}

namespace montagem {

// Any conversion or data-access failure gives zero, including NULL and an unknown column.
Currency ValorOuZero(const db::TQuery& q, std::string_view campo) {
  Currency v;
  if (!Guardado([&] { v = Valor(q, campo); })) return Currency();
  return v;
}

// Unlike ValorOuZero, only NULL becomes zero. An unknown column or a failed conversion still
// raises from FieldByName or AsCurrency.
Currency ValorOuZeroSeNulo(const db::TQuery& q, std::string_view campo) {
  const db::TField& f = q.FieldByName(campo);
  return f.IsNull() ? Currency() : f.AsCurrency();
}

TMontadorNFe::TMontadorNFe(TNFe& nfe, db::TQuery& qrNFe, TOpcoesMontagemNFe& opcoes)
    : nfe_(nfe), qrNFe_(qrNFe), opcoes_(opcoes) {
  // The four helper queries run on the note row's database and transaction, so they read what that
  // transaction sees, including a CNUMERO posted but not committed.
  for (db::TQuery* q : {&qrEmpresa_, &qrDetalhes_, &qrProdutos_, &qrRef_}) {
    q->SetDatabase(qrNFe.Database());
    q->SetTransaction(qrNFe.Transaction());
  }
  qrEmpresa_.SetSQL("select * from TB_SPEDF_EMPRESA");
  qrDetalhes_.SetSQL({"select * from TBNFEDETS", "where IDNFE=:ID", "order by ID"});
  qrProdutos_.SetSQL({"select * from TBprodutos", "where COD = :produto"});
  qrRef_.SetSQL({"select * from TBNFE_REF", "where numnfe = :IDNFE", "order by ID"});
}

// The order matters. Natureza sets natureza_, which payment, references and Regra read. Ambiente
// opens the company row before Emitente reads it. Destinatario sets indIEDest and indFinal, and
// Itens fills Det, before Limites checks them. Itens fills composicao_ before Totais copies vNF
// into the payment created earlier.
void TMontadorNFe::Montar() {
  Natureza();
  PagamentoEReferencias();
  Identificacao();
  Ambiente();
  Emitente();
  Destinatario();
  Itens();
  Limites();
  Totais();
  Transporte();
  Volume();
  InformacoesAdicionais();
}

void TMontadorNFe::Natureza() {
  natureza_ = Texto(qrNFe_, "NATUREZA");
  TIde& ide = nfe_.Ide;
  ide.natOp = natureza_;
  int destino = 0;
  (void)Guardado([&] { destino = Inteiro(qrNFe_, "DESTINO"); });
  // 2 gives interstate, 3 abroad, and any other value internal.
  ide.idDest = destino == 2 ? iddestInterestadual : destino == 3 ? iddestExterior : iddestInterna;
  // Normal is only the default; PagamentoEReferencias may turn it into a return or an adjustment.
  ide.finNFe = finnfeNormal;
}

namespace {

// The layout's means of payment for each one the entry window stores; a card
// goes out as a credit card paid outside any integrated terminal.
TCodigoTPag MeioDePagamento(const std::string& pagamento) {
  if (pagamento == "DINHEIRO") return tpagDinheiro;
  if (pagamento == "CHEQUE") return tpagCheque;
  if (pagamento == "CARTAO") return tpagCartaoCredito;
  if (pagamento == "BOLETO") return tpagBoletoBancario;
  // Any other text, the empty one included, goes out as store credit.
  return tpagCreditoLoja;
}

}  // namespace

void TMontadorNFe::PagamentoEReferencias() {
  TIde& ide = nfe_.Ide;
  if (Devolucao()) ide.finNFe = finnfeDevolucao;
  if (natureza_ == "AJUSTES") ide.finNFe = finnfeAjuste;
  // Any note may refer to others (a complementary or adjusting one must);
  // only a return is refused without them.
  Referencias();
  // Each build adds exactly one payment entry.
  TpagCollectionItem& pag = nfe_.pag.IncluirItem();
  // A return, an adjustment or a container shipment carries "no payment" with zero; Totais skips
  // such an entry when it fills vPag.
  if (Devolucao() || natureza_ == "AJUSTES" || natureza_ == "REMESSA DE VASILHAME") {
    pag.tPag = tpagSemPagamento;
    pag.vPag = Currency();
    return;
  }
  // The amount is the note's vNF, set with the totals.
  pag.tPag = MeioDePagamento(Texto(qrNFe_, "PAGAMENTO"));
  // Only a card payment gets the integration indicator.
  if (pag.tPag == tpagCartaoCredito) pag.tpIntegra = tpintegraNaoIntegrado;
}

void TMontadorNFe::Referencias() {
  qrRef_.Close();
  qrRef_.ParamByName("IDNFE").SetAsInteger(Inteiro(qrNFe_, "ID"));
  qrRef_.Open();
  // The query is reopened for this note's ID, so rows of a previous note never leak in. With no
  // rows, only a return is refused.
  if (qrRef_.IsEmpty() && Devolucao()) throw ERecusaMontagem("Nota de devolução sem o tipo de documento referenciado");
  // References whose TIPO is neither 1 nor 2 are skipped without a note entry.
  for (qrRef_.First(); !qrRef_.Eof(); qrRef_.Next()) {
    const int tipo = Inteiro(qrRef_, "TIPO");
    if (tipo == 1) {
      TNFrefCollectionItem& ref = nfe_.Ide.NFref.IncluirItem();
      // A NULL key refuses the whole note rather than leaving an empty reference.
      if (!Guardado([&] { ref.refNFe = Texto(qrRef_, "CHAVE"); }))
        throw ERecusaMontagem("Erro ao referenciar a NFe / CFe");
    } else if (tipo == 2) {
      TNFrefCollectionItem& ref = nfe_.Ide.NFref.IncluirItem();
      ref.RefECF.mod = modecfECF;
      if (!Guardado([&] {
            ref.RefECF.nECF = Texto(qrRef_, "NECF");
            ref.RefECF.nCOO = Texto(qrRef_, "NCOO");
          }))
        throw ERecusaMontagem("Erro ao referenciar o Cupom Fiscal");
    }
  }
  qrRef_.Close();
}

void TMontadorNFe::Identificacao() {
  TIde& ide = nfe_.Ide;
  ide.mod = 55;
  (void)Guardado([&] { ide.serie = Inteiro(qrNFe_, "SERIE"); });
  (void)Guardado([&] { ide.nNF = Inteiro(qrNFe_, "NUMERO"); });
  // This must follow the read of nNF, because a drawn code is derived from it.
  CodigoNumerico();
  // One reading of the clock, so the emission date, exit date and exit time agree.
  const TDateTime agora = Clock::Now();
  ide.dEmi = agora;
  ide.dSaiEnt = agora;
  ide.hSaiEnt = agora;
  int tipoMov = 0;
  // tpNF is set only when TIPOMOV can be read; 1 means an outgoing note and any other value an
  // incoming one.
  if (Guardado([&] { tipoMov = Inteiro(qrNFe_, "TIPOMOV"); })) ide.tpNF = tipoMov == 1 ? tpnfSaida : tpnfEntrada;
  // The emission mode stays as the new note took it from the configuration;
  // out of the normal one the note says since when and why.
  if (ide.tpEmis != teNormal) {
    // Contingency moment and reason come from the command's options.
    ide.dhCont = opcoes_.DhCont;
    ide.xJust = opcoes_.XJust;
  }
}

void TMontadorNFe::CodigoNumerico() {
  TIde& ide = nfe_.Ide;
  const db::TField& campo = qrNFe_.FieldByName("CNUMERO");
  // A stored code is reused only when it is non-NULL, readable and positive. A 0 or negative value
  // falls through to a fresh draw.
  if (!campo.IsNull() && Guardado([&] { ide.cNF = campo.AsInteger(); }) && ide.cNF > 0) return;
  // One note, one code: a code drawn here is stored with the row, so every
  // build of the note gives the same key.
  ide.cNF = SortearCodigoNumerico(ide.nNF);
  // The drawn code is written into the current row and posted inside the row's transaction. It is
  // not committed, so the caller's commit or rollback decides whether it persists.
  qrNFe_.Edit();
  qrNFe_.FieldByName("CNUMERO").SetAsInteger(ide.cNF);
  qrNFe_.Post();
}

void TMontadorNFe::Ambiente() {
  qrEmpresa_.Close();
  qrEmpresa_.Open();
  const db::TField& nfe = qrEmpresa_.FieldByName("NFE");
  // NULL maps to -1, so a missing value fails the 0-or-1 check below.
  const int ambiente = nfe.IsNull() ? -1 : nfe.AsInteger();
  // Only 0 (test) and 1 (production) are accepted.
  if (ambiente != 0 && ambiente != 1) throw ERecusaMontagem("Falta informar o ambiente da NFE");
  TIde& ide = nfe_.Ide;
  ide.tpAmb = ambiente == 1 ? taProducao : taHomologacao;
  // The marker file forces the test environment even when the company row says production.
  if (std::filesystem::exists(opcoes_.PastaPrograma / "homologa.def")) ide.tpAmb = taHomologacao;
  ide.verProc = opcoes_.Versao;
  ide.cUF = StateCodeFromAbbrev(Texto(qrEmpresa_, "UF"));
  // The municipality code is parsed from its text as a 64-bit integer and narrowed to 32 bits.
  ide.cMunFG = static_cast<std::int32_t>(db::TValue::Text(Texto(qrEmpresa_, "COD_MUNICIPIO")).ToInt64("COD_MUNICIPIO"));
}

void TMontadorNFe::Emitente() {
  const db::TQuery& e = qrEmpresa_;
  TEmit& emit = nfe_.Emit;
  TenderEmit& ender = emit.EnderEmit;
  (void)Guardado([&] { emit.CNPJCPF = Texto(e, "CNPJ"); });
  (void)Guardado([&] { emit.IE = Texto(e, "IE"); });
  (void)Guardado([&] { emit.xNome = Texto(e, "NOME_EMPRESA"); });
  (void)Guardado([&] { emit.xFant = Texto(e, "FANTASIA"); });
  (void)Guardado([&] { ender.fone = Texto(e, "FONE"); });
  (void)Guardado([&] { ender.CEP = Inteiro(e, "CEP"); });
  (void)Guardado([&] { ender.xLgr = Texto(e, "ENDERECO"); });
  (void)Guardado([&] { ender.nro = Texto(e, "NUMERO"); });
  (void)Guardado([&] { ender.xCpl = Texto(e, "COMPLEMENTO"); });
  (void)Guardado([&] { ender.xBairro = Texto(e, "BAIRRO"); });
  (void)Guardado([&] { ender.cMun = Inteiro(e, "COD_MUNICIPIO"); });
  (void)Guardado([&] { ender.xMun = Texto(e, "NOME_CIDADE"); });
  (void)Guardado([&] { ender.UF = Texto(e, "UF"); });
  // Country code and name are fixed together: the issuer is always set as being in Brazil.
  ender.cPais = 1058;
  ender.xPais = "BRASIL";
  // On failure the field is cleared, so no earlier value survives into the note.
  if (!Guardado([&] { emit.IM = Texto(e, "IM"); })) emit.IM.clear();
  if (!Guardado([&] { emit.CNAE = Texto(e, "IND_ATV"); })) emit.CNAE.clear();
  // The regime comes from the command's options, not from the company row.
  emit.CRT = opcoes_.RegimeNormal ? crtRegimeNormal : crtSimplesNacional;
}

void TMontadorNFe::Destinatario() {
  const db::TQuery& n = qrNFe_;
  TDest& dest = nfe_.Dest;
  TenderDest& ender = dest.EnderDest;
  (void)Guardado([&] { dest.CNPJCPF = Texto(n, "CPFCNPJ"); });
  (void)Guardado([&] {
    const db::TField& ierg = n.FieldByName("IERG");
    const TInscricaoDestinatario inscricao =
        InscricaoDoDestinatario(Texto(n, "CPFCNPJ"), ierg.IsNull() ? std::string() : ierg.AsString());
    dest.indIEDest = inscricao.indIEDest;
    dest.IE = inscricao.IE;
    // Only a non-contributor forces the final-consumer flag; otherwise indFinal keeps the model's
    // value.
    if (inscricao.indIEDest == indiedestNaoContribuinte) nfe_.Ide.indFinal = indfinalConsumidorFinal;
  });
  dest.ISUF.clear();
  (void)Guardado([&] { dest.xNome = Texto(n, "NOME_CLIENTE"); });
  (void)Guardado([&] { ender.fone = Texto(n, "DES_FONE"); });
  (void)Guardado([&] { ender.CEP = Inteiro(n, "CEP"); });
  (void)Guardado([&] { ender.xLgr = Texto(n, "ENDERECO"); });
  // The street number is not read from the row and always goes out as ".".
  ender.nro = ".";
  ender.xCpl.clear();
  (void)Guardado([&] { ender.xBairro = Texto(n, "BAIRRO"); });
  (void)Guardado([&] { ender.cMun = Inteiro(n, "CIDADE_IBGE"); });
  (void)Guardado([&] { ender.xMun = Texto(n, "NOME_CIDADE"); });
  (void)Guardado([&] { ender.UF = Texto(n, "UF_SIGLA"); });
  ender.cPais = 1058;
  ender.xPais = "BRASIL";
}

void TMontadorNFe::Limites() {
  const TIde& ide = nfe_.Ide;
  const bool cfopExterior =
      std::any_of(nfe_.Det.begin(), nfe_.Det.end(), [](const auto& det) { return det.Prod.CFOP.starts_with('7'); });
  if (ide.idDest == iddestExterior || nfe_.Dest.EnderDest.UF == "EX" || cfopExterior)
    throw ERecusaMontagem(
        "Nota para comprador no exterior não é suportada: o cadastro de clientes não guarda o país nem o "
        "documento estrangeiro, e a Sefaz recusaria a nota");
  // This relies on Destinatario having set indFinal for a non-contributor.
  if (ide.idDest == iddestInterestadual && ide.indFinal == indfinalConsumidorFinal &&
      nfe_.Dest.indIEDest == indiedestNaoContribuinte)
    throw ERecusaMontagem(
        "Venda interestadual a consumidor final não contribuinte do ICMS não é suportada: a nota não traz o grupo "
        "do ICMS da UF de destino (ICMSUFDest), e a Sefaz a recusaria (694)");
}

void TMontadorNFe::AbrirSobNota(db::TQuery& q) {
  q.Close();
  // The ID comes from the note row's current record, so the caller must not move qrNFe while
  // building.
  q.ParamByName("ID").SetAsInteger(Inteiro(qrNFe_, "ID"));
  q.Open();
}

}  // namespace montagem

namespace {

// Takes the note off the list again unless the build went through.
class TNotaProvisoria {
 public:
  // The new note is appended at construction, before any phase runs.
  explicit TNotaProvisoria(TNotasFiscais& lista) : lista_(lista), nota_(lista.NovaNota()) {}
  ~TNotaProvisoria() {
    // Deletes the last entry, assuming the note is still at the end of the list. This also runs
    // when an error other than ERecusaMontagem propagates out of MontarNFe.
    if (!aceita_) lista_.Delete(lista_.Count() - 1);
  }
  TNotaProvisoria(const TNotaProvisoria&) = delete;
  TNotaProvisoria& operator=(const TNotaProvisoria&) = delete;

  NotaFiscal& Nota() { return nota_; }
  void Aceitar() { aceita_ = true; }

 private:
  TNotasFiscais& lista_;
  NotaFiscal& nota_;
  bool aceita_ = false;
};

}  // namespace

TResultadoMontagemNFe MontarNFe(TZetaNFe& nfe, db::TQuery& qrNFe, TOpcoesMontagemNFe& opcoes) {
  TNotaProvisoria provisoria(nfe.ListaNotas());
  try {
    // The builder is a temporary; its queries and composicao_ are discarded once Montar returns or
    // throws.
    montagem::TMontadorNFe(provisoria.Nota().NFe(), qrNFe, opcoes).Montar();
  } catch (const montagem::ERecusaMontagem& recusa) {
    ExibirMensagem(recusa.what(), recusa.Linha2(), recusa.Linha3(), "!", "1");
    std::string motivo = recusa.what();
    // The reason joins the non-empty extra lines with newlines, e.g. "CSOSN do ICMS inválida\nItem
    // 2 (produto 10): sem CSOSN" plus the third line.
    for (const std::string& linha : {recusa.Linha2(), recusa.Linha3()})
      if (!linha.empty()) motivo += "\n" + linha;
    return {false, motivo};
  }
  // Reached only after Montar returns normally, so only a complete note stays on the list.
  provisoria.Aceitar();
  return {true, {}};
}
