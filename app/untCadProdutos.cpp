/*
 * Edits one product at a time, read by code into qrProdutos, along with its stock, its cost lines
 * and its latest entries. The product and its lookups run in the data module's tsProdutos
 * transaction, while the cost lines run in the window's own tsCusto. FormShow runs once, on the
 * first show: it opens the lookups and the general options, and closes the window if the sale
 * defaults cannot be read. Novo and Alterar put qrProdutos into insert or edit mode, Gravar
 * checks, posts and commits it, and Cancelar rolls it back. A commit or deletion whose answer was
 * lost with the link is remembered, then looked up again before any new save, new product, change
 * or deletion.
 */
#include "untCadProdutos.h"

#include <Utf8.h>

#include <QSocketNotifier>
#include <optional>

#include "CausasBanco.h"
#include "ComandosProdutos.h"
#include "DbError.h"
#include "Dialogos.h"
#include "LeituraOpcoes.h"
#include "Protecao.h"
#include "RegrasProdutos.h"
#include "StreamErrors.h"
#include "VezGravacao.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPrincipal.h"

// The global owner of the product window; resetting it runs the destructor below.
std::unique_ptr<TfrmCadProdutos> frmCadProdutos;

namespace {

// The situations offered outside Simples Nacional. LerRegime replaces them with kSituacoesSN,
// bound to CSON, when the company's regime is kSimplesNacional.
const QStringList kSituacoes = {"000", "010", "020", "030", "040", "041", "050", "051", "060", "070", "090"};
const QStringList kSituacoesSN = {"0101", "0102", "0103", "0201", "0400", "0500"};

// A column's text; nothing for NULL.
std::optional<std::string> Texto(const db::TQuery& q, const char* campo) {
  const db::TField& f = q.FieldByName(campo);
  if (f.IsNull()) return std::nullopt;
  return f.AsString();
}

// A column's amount; nothing for NULL.
std::optional<Currency> Valor(const db::TQuery& q, const char* campo) {
  const db::TField& f = q.FieldByName(campo);
  if (f.IsNull()) return std::nullopt;
  return f.AsCurrency();
}

int Informar(const std::string& l1, const std::string& l2 = {}, const std::string& l3 = {}) {
  return ExibirMensagem(l1, l2, l3, "!", "1");
}
// Only an answer of 6 from the box counts as agreement; any other answer is a refusal.
bool Confirmar(const std::string& pergunta) { return ExibirMensagem(pergunta, "", "", "?", "1") == 6; }

// The record phrase that the lost-commit messages use when a save turns out to be already stored.
constexpr const char* kProdutoJaGravado = "o produto já estava gravado";

}  // namespace

TfrmCadProdutos::TfrmCadProdutos(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCadProdutos");
  setWindowTitle(QStringLiteral("Valdrin - Cadastro de Produtos"));
  // PrepararDados must run before the binding below, because it creates dsProdutos. The database
  // itself is opened only in FormShow.
  PrepararDados();
  MontarTela();
  PrepararEtiquetas();
  // A tax situation is a code of digits; a typed description would only be refused by the database.
  cbSitTributaria->SetSoDigitos(true);
  cbSitTributaria->SetItens(kSituacoes, true);
  cbSitTributaria->SetCampo(dsProdutos.get(), "SIT_TRIBUTARIA");
  Ligar();
  LigarRegras();
  Controlarbotoes();
  ControlarCampos();
  resize(980, 700);
}

// Trims the text after converting it, so a field holding only spaces counts as empty in
// CriticarCadastro.
std::string TfrmCadProdutos::Aparar(const QString& texto) { return std::string(utf8::Trim(texto.toStdString())); }

TfrmCadProdutos::~TfrmCadProdutos() {
  notificador_.reset();
  Leitor.Desativar();
  // Cleared so that no scroll of qrProdutos during destruction can reach ProdutoCarregado, which
  // touches controls and other queries.
  qrProdutos.AfterScroll = nullptr;
}

void TfrmCadProdutos::PrepararDados() {
  upProdutos = ComandosProdutos();
  upCusto.InsertSQL = "insert into TBPRODCUSTO (PRODUTO, DESCRICAO, VALOR) values (:PRODUTO, :DESCRICAO, :VALOR)";
  upCusto.ModifySQL =
      "update TBPRODCUSTO set PRODUTO = :PRODUTO, DESCRICAO = :DESCRICAO, VALOR = :VALOR where ID = :OLD_ID";
  upCusto.DeleteSQL = "delete from TBPRODCUSTO where ID = :OLD_ID";
  // At most one product is loaded at a time; AbrirProduto changes :PROD and reopens the query.
  qrProdutos.SetSQL("select * from TBPRODUTOS where COD = :PROD");
  qrProdutos.SetUpdateObject(&upProdutos);
  // A save cut off by a lost link keeps what was typed, to be saved again.
  qrProdutos.KeepEditThroughLinkLoss = true;
  gravacaoIncerta_.Registro("o produto");
  gravacaoIncerta_.ColunasDoBanco(ColunasDoBancoProdutos());
  qrGrupo.SetSQL("select COD, DESCRICAO from TBGRUPO order by DESCRICAO");
  qrSubGrupo.SetSQL("select COD, DESCRICAO from TBSUBGRUPO order by DESCRICAO");
  qrOpcoesGerais.SetSQL("select * from TBOPCOESGERAIS order by ID rows 1");
  qrEstoque.SetSQL("select * from PC_PEGA_ESTOQUE(:COD)");
  qrCusto.SetSQL("select * from TBPRODCUSTO where PRODUTO = :COD order by ID");
  qrCusto.SetUpdateObject(&upCusto);
  // The ten most recent entry lines of the product, newest detail ID first. The left join keeps
  // entries whose supplier row is missing.
  qrEntradas.SetSQL({"select first 10 E.DATA, D.PRODUTO, E.FORNECEDOR, F.NOME", "from TBENTRADASDET D",
                     "join TBENTRADAS E on E.COD = D.ENTRADA", "left join TBFORN F on F.COD = E.FORNECEDOR",
                     "where D.PRODUTO = :COD", "order by D.ID desc"});
  // Without the data module, the queries stay unbound and FormShow does nothing.
  if (dmDados) {
    tsCusto.SetDefaultDatabase(&dmDados->BDValdrin);
    tsCusto.Params = {"read_committed", "rec_version", "nowait"};
    // The cost lines live in their own transaction, so the RollbackRetaining of tsProdutos in
    // Cancelar or Apagar never touches them.
    tsCusto.DefaultAction = db::TTransactionAction::taCommitRetaining;
    for (db::TQuery* q : {&qrProdutos, &qrGrupo, &qrSubGrupo, &qrOpcoesGerais, &qrEstoque, &qrEntradas, &qrCusto}) {
      q->SetDatabase(&dmDados->BDValdrin);
      q->SetTransaction(q == &qrCusto ? &tsCusto : &dmDados->tsProdutos);
    }
  }
  dsProdutos = std::make_unique<TDataSource>(qrProdutos, this);
  dsEstoque = std::make_unique<TDataSource>(qrEstoque, this);
  dsCusto = std::make_unique<TDataSource>(qrCusto, this);
  dsEntradas = std::make_unique<TDataSource>(qrEntradas, this);
  // Fires on every open of qrProdutos, so each AbrirProduto also reloads the stock, the costs and
  // the photo.
  qrProdutos.AfterScroll = [this](db::TQuery&) { ProdutoCarregado(); };
  connect(dsProdutos.get(), &TDataSource::Mudou, this, Protegido([this](db::TDataEvent) {
            const db::TField* unidade = qrProdutos.Active() ? qrProdutos.FindField("UNIDADE") : nullptr;
            const QString nomeUnidade = unidade != nullptr ? QString::fromStdString(unidade->DisplayText()) : QString();
            lbUnidadeMin->setText(nomeUnidade);
            lbUnidadeIdeal->setText(nomeUnidade);
            const db::TField* campo = qrProdutos.Active() ? qrProdutos.FindField("CLASSIFICACAO") : nullptr;
            const int valor = campo != nullptr && !campo->IsNull() ? static_cast<int>(campo->AsInt64()) : 0;
            // Checks the radio button matching CLASSIFICACAO. For example, a value of 2 checks
            // rbClassificacao[1] and unchecks the others.
            for (int i = 0; i < 3; ++i) rbClassificacao[i]->setChecked(valor == i + 1);
            // For NULL or any value outside 1..3, exclusivity is lifted for a moment. A Qt
            // auto-exclusive group will not let its checked button be unchecked.
            if (valor < 1 || valor > 3)
              for (QRadioButton* r : rbClassificacao) {
                r->setAutoExclusive(false);
                r->setChecked(false);
                r->setAutoExclusive(true);
              }
          }));
}

// ---- showing

void TfrmCadProdutos::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // The data is opened on the first show only; showing the window again keeps the loaded state.
  if (!mostrada_) {
    mostrada_ = true;
    FormShow();
  }
}

void TfrmCadProdutos::FormShow() {
  if (!dmDados) return;
  pnFoto->Anexar();
  try {
    if (!dmDados->BDValdrin.Connected()) dmDados->BDValdrin.Open();
    AbrirProduto("00000000");
    // Fills the group and subgroup combos. Each entry shows the DESCRICAO and stores the COD in
    // GRUPO or SUBGRUPO.
    for (auto [q, lista] : {std::pair{&qrGrupo, cbGrupo}, std::pair{&qrSubGrupo, cbSubGrupo}}) {
      q->Open();
      lista->SetCampo(dsProdutos.get(), lista == cbGrupo ? "GRUPO" : "SUBGRUPO");
      for (q->First(); !q->Eof(); q->Next())
        lista->AdicionarPar(QString::fromStdString(q->FieldByName("DESCRICAO").DisplayText()),
                            q->FieldByName("COD").DisplayText());
    }
    qrOpcoesGerais.Open();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  Paf = qrOpcoesGerais.Active() && !qrOpcoesGerais.IsEmpty() && qrOpcoesGerais.FieldByName("PAF").DisplayText() == "S";
  if (!LerOpcoesVenda()) {
    Informar("Atenção:",
             "Defina os valores padrão pra CFOP, CSOSN, CST PIS e CST Confisn nas configurações do sistema");
    // Queued, so the window is rejected after the current show event returns rather than from
    // inside it.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  try {
    ForcarCfop = qrOpcoesGerais.FieldByName("FORCAR_CFOP").AsString();
  } catch (const Exception&) {
    ForcarCfop = "N";
  }
  LerRegime();
  PageControl1->setCurrentIndex(0);
  LerLeitor();
}

// True only if all four sale defaults were read. Any read that throws makes it false, and
// DefinirPadroes relies on these values.
bool TfrmCadProdutos::LerOpcoesVenda() {
  try {
    CfopVenda = qrOpcoesGerais.FieldByName("CFOP_VENDA").AsString();
    CsosnVenda = qrOpcoesGerais.FieldByName("CSOSN_VENDA").AsString();
    CstPisVenda = qrOpcoesGerais.FieldByName("CST_PIS_VENDA").AsString();
    CstCofinsVenda = qrOpcoesGerais.FieldByName("CST_COFINS_VENDA").AsString();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Reads the regime of the first company in FANTASIA order. A database error or an empty table
// leaves Regime empty, and the normal situation list stays.
void TfrmCadProdutos::LerRegime() {
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->BDTrans);
  q.SetSQL("select REGIME from TB_SPEDF_EMPRESA order by FANTASIA rows 1");
  try {
    q.Open();
    Regime = q.IsEmpty() ? std::string() : q.FieldByName("REGIME").DisplayText();
  } catch (const db::EDatabaseError&) {
    Regime.clear();
  }
  if (Regime == kSimplesNacional) {
    lbSitTributaria->setText(QStringLiteral("CSOSN:"));
    // Detached before its items change and attached afterwards to CSON, so the new list is never
    // tied to SIT_TRIBUTARIA.
    cbSitTributaria->SetCampo(nullptr, {});
    cbSitTributaria->SetItens(kSituacoesSN, true);
    cbSitTributaria->SetCampo(dsProdutos.get(), "CSON");
  }
}

void TfrmCadProdutos::LerLeitor() {
  // The reader is activated only when LEITORFIXO is "S", using the trimmed PORTALIETOR option.
  if (LerOpcaoTerminal("LEITORFIXO") == "S") AtivarLeitor(std::string(utf8::Trim(LerOpcaoTerminal("PORTALIETOR"))));
}

void TfrmCadProdutos::AbrirProduto(const std::string& cod) {
  // Closes first so the new parameter takes effect. A code that is not found leaves qrProdutos
  // empty, which Alterar and Apagar check.
  qrProdutos.Close();
  qrProdutos.ParamByName("PROD").SetAsString(cod);
  qrProdutos.Open();
}

void TfrmCadProdutos::ProdutoCarregado() {
  try {
    const db::TField* cod = qrProdutos.FindField("COD");
    qrEstoque.Close();
    // Passes NULL when the result has no COD column, so the procedure still runs.
    qrEstoque.ParamByName("COD").SetValue(cod != nullptr ? cod->Value() : db::TValue());
    qrEstoque.Open();
    AbrirCustos();
    const db::TField* producao = qrProdutos.FindField("PRODUCAO");
    // Composition applies only to products whose PRODUCAO is "P".
    btComposicao->setEnabled(producao != nullptr && producao->DisplayText() == "P");
    pnFoto->Carregar(cod != nullptr ? cod->DisplayText() : std::string());
    FormatoEstoque();
    // Closed so that the previous product's entries are never shown with this one.
    qrEntradas.Close();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// ---- state of the buttons and controls

bool TfrmCadProdutos::Editando() const { return dsProdutos->Editando(); }

bool TfrmCadProdutos::Inserindo() const { return qrProdutos.State() == db::TDataSetState::dsInsert; }

// The navigation buttons and the editing buttons are always opposite to each other.
void TfrmCadProdutos::Controlarbotoes() {
  const bool navegando = !Editando();
  for (QPushButton* b : {btNovo, btAlterar, btApagar, btFechar, btGrade, btPesDescricao, btPesCodigo, btPesBarras,
                         btPesReferencia, btPesBalanca})
    b->setEnabled(navegando);
  for (QPushButton* b : {btGravar, btCancelar, btNCM}) b->setEnabled(!navegando);
}

void TfrmCadProdutos::ControlarCampos() {
  const bool leitura = !Editando();
  for (TDBEdit* e : {edBarras,     edReferencia,   edNumFab,   edBalanca,    edDescricao, edDescAbrev, edAplicacao,
                     edMarca,      edNCM,          edLocal,    edUndC,       edUnd,       edRelacao,   edQEmbalagem,
                     edEstoqueMin, edEstoqueIdeal, edCusto,    edCustoMedio, DBEdit25,    DBEdit26,    edICMS,
                     edICMSRed,    edICMSSubs,     edIPI,      edIPICod,     edCSTPIS,    edCSTCOFINS, edTributos,
                     edComissao,   edDesconto,     edPrecoPom, edValiProm,   edQuantPromo})
    e->SetSomenteLeitura(leitura);
  for (TDBCheckBox* c : {ckAtivo, ckPesavel, ckTrunca, ckServico, ckProducao, ckMatPrima, ckItemConsumo, ckImobilizado})
    c->SetSomenteLeitura(leitura);
  for (TDBComboBox* c : {cbGrupo, cbSubGrupo}) c->SetSomenteLeitura(leitura);
  for (TDBLista* l : {cbUnidadeCompra, cbUnidadeTrib, cbUnidadeVenda}) l->SetSomenteLeitura(leitura);
  // With FORCAR_CFOP 'S' the sale's CFOP and situation stay at their defaults.
  const bool fiscaisLivres = ForcarCfop != "S";
  edCFOP->SetSomenteLeitura(leitura || !fiscaisLivres);
  cbSitTributaria->SetSomenteLeitura(leitura || !fiscaisLivres);
  // The stock can be typed only while inserting and with Paf off. For example, with Paf on, a new
  // product's stock stays read-only.
  edEstoque->setReadOnly(!(Inserindo() && !Paf));
  // PIS, COFINS and ISSQN are never typed in this window.
  for (TDBEdit* e : {edPIS, edCOFINS, edISSQN}) e->SetSomenteLeitura(true);
}

void TfrmCadProdutos::ReligarEstoque() {
  // While inserting, the stock field edits the product's own ESTUSO. Otherwise it shows VAREJO
  // from PC_PEGA_ESTOQUE, read-only.
  if (Inserindo()) {
    edEstoque->SetCampo(dsProdutos.get(), "ESTUSO");
    edEstoque->setReadOnly(Paf);
  } else {
    edEstoque->SetCampo(dsEstoque.get(), "VAREJO");
    edEstoque->setReadOnly(true);
  }
  FormatoEstoque();
}

// ---- new, change, delete

void TfrmCadProdutos::Novo() {
  // A pending uncertain deletion is settled first. A lost link is reattached by reopening the same
  // code.
  if (!ExclusaoConferida() || !Religar(qrProdutos, [this] { AbrirProduto(qrProdutos.ParamByName("PROD").AsString()); }))
    return;
  qrProdutos.Append();
  MascararCustos(false);
  try {
    // The code comes from the "produtos" counter, 8 wide. If it cannot be drawn, the insertion is
    // cancelled.
    qrProdutos.FieldByName("COD").SetAsString(dmDados->ProximoCodigo("produtos", 8));
  } catch (const Exception& e) {
    qrProdutos.Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  // The defaults come first, then the zeroed amounts; both are written into the fields of the
  // appended row.
  DefinirPadroes();
  CadastrarZeros();
  // A new product starts with no barcode read and none accepted.
  barrasLidas_.clear();
  barrasAceitas_ = db::TValue();
  LembrarVistos();
  Controlarbotoes();
  ControlarCampos();
  Focar(edBarras);
  ReligarEstoque();
  PageControl1->setCurrentIndex(0);
  // Moving to another product is disabled while editing; MostrarGravado and Cancelar enable it
  // again.
  btAnterior->setEnabled(false);
  btProximo->setEnabled(false);
}

// CFOP, CSON, CSTPIS and CSTCOFINS take the sale defaults read by LerOpcoesVenda; every other
// value here is fixed.
void TfrmCadProdutos::DefinirPadroes() {
  auto texto = [this](const char* campo, const std::string& valor) {
    qrProdutos.FieldByName(campo).SetAsString(valor);
  };
  auto numero = [this](const char* campo, int valor) { qrProdutos.FieldByName(campo).SetAsInteger(valor); };
  numero("RELACAO", 1);
  texto("ATIVO", "S");
  for (const char* c : {"ICMS_RED", "ICMS_SUBS", "IPI", "ISSQN", "PIS", "CONFINS"}) numero(c, 0);
  texto("CFOP", CfopVenda);
  texto("CSON", CsosnVenda);
  texto("CSTPIS", CstPisVenda);
  texto("CSTCOFINS", CstCofinsVenda);
  texto("SERVICO", "N");
  texto("PRODUCAO", "T");
  texto("TRUNCA_ARREDONDA", "T");
  for (const char* c : {"PESAVEL", "MATPRIMA", "ITEMCONSUMO", "IMOBILIZADO"}) texto(c, "N");
  for (const char* c : {"UNIDADE_C", "UNIDADE", "UNCOMPRA"}) texto(c, "UNIDADE");
  texto("UNDC", "UN");
  texto("UND", "UN");
  numero("QEMBALAGEM", 1);
  numero("TR", 1);
}

void TfrmCadProdutos::CadastrarZeros() {
  for (const char* c :
       {"CUSTO",        "CUSTOMEDIO", "PRECO",    "ESTOQUE", "ESTOQUEMIN",   "ESTOQUEIDEAL",   "COMISSAO",
        "QUANTPROMO",   "DESCONTO",   "PRECOPOM", "ICMS",    "IPI",          "ESTUSO",         "CUSTO_C",
        "CUSCOMEDIO_C", "PRECO_C",    "MARGEM_C", "MARGEM",  "ESTOQUEMIN_C", "ESTOQUEIDEAL_C", "ICMS_RED"})
    qrProdutos.FieldByName(c).SetAsInteger(0);
  qrProdutos.FieldByName("PROMOCAO").SetAsString("N");
  qrProdutos.FieldByName("SIT_TRIBUTARIA").SetAsString("000");
}

// A NivelAcesso above 1 returns without editing.
void TfrmCadProdutos::Alterar() {
  // A window without a product has nothing to change (an edit there would
  // append a row without a code).
  if (NivelAcesso > 1 || !ExclusaoConferida() ||
      !Religar(qrProdutos, [this] { AbrirProduto(qrProdutos.ParamByName("PROD").AsString()); }) || qrProdutos.IsEmpty())
    return;
  // The row is edited as it stands now: a change made since it was read (the
  // grid's stock posting, a trigger) would otherwise refuse the save.
  const std::string cod = qrProdutos.FieldByName("COD").AsString();
  try {
    // Re-reading the product may also find it deleted elsewhere, which is reported below.
    AbrirProduto(cod);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  if (qrProdutos.IsEmpty()) {
    Informar("Este produto foi excluído em outra estação");
    return;
  }
  qrProdutos.Edit();
  // The stored barcode is kept, trimmed and as its raw value, as this edit's starting point; Novo
  // clears both.
  barrasLidas_ = std::string(utf8::Trim(qrProdutos.FieldByName("BARRAS").DisplayText()));
  barrasAceitas_ = qrProdutos.FieldByName("BARRAS").Value();
  LembrarVistos();
  Focar(edBarras);
  ControlarCampos();
  Controlarbotoes();
  PageControl1->setCurrentIndex(0);
  btAnterior->setEnabled(false);
  btProximo->setEnabled(false);
}

bool TfrmCadProdutos::ExclusaoConferida() {
  // True when nothing is pending. Otherwise it returns the lookup's outcome, which is handed a
  // reload of the deleted code.
  return !exclusaoIncerta_.Pendente() || exclusaoIncerta_.Conferir(dmDados->BDValdrin, [this] {
    try {
      AbrirProduto(excluido_);
    } catch (const Exception& e) {
      Dialogos().Excecao(TextoFalha(e));
    }
  });
}

void TfrmCadProdutos::Apagar() {
  // While a deletion is unresolved, the button only looks it up; no second deletion is attempted.
  if (exclusaoIncerta_.Pendente()) {
    (void)ExclusaoConferida();
    return;
  }
  if (!qrProdutos.Active() || qrProdutos.IsEmpty()) return;
  if (!Confirmar("Excluir registro?")) return;
  const std::string cod = qrProdutos.FieldByName("COD").DisplayText();
  try {
    qrProdutos.Delete();
    // Committed here: a later cancel, closing the window or the program must
    // not bring the product back, nor leave its row locked for the others.
    dmDados->tsProdutos.CommitRetaining();
  } catch (const db::ECommitUnconfirmed&) {
    // The server may have deleted the product (and what goes with it): it is
    // looked up, not guessed.
    excluido_ = cod;
    // Remembers a lookup for the product by its code, which Conferir runs to decide whether the
    // deletion happened.
    exclusaoIncerta_.Lembrar("select COD from TBPRODUTOS where COD = :COD", {{"COD", db::TValue::Text(cod)}});
    (void)ExclusaoConferida();
    return;
  } catch (const db::ERowChanged&) {
    // Nothing left to delete: it went already.
    Informar("Este produto foi excluído em outra estação");
  } catch (const Exception& e) {
    try {
      // Drops the refused deletion, so the row is not left pending in tsProdutos.
      dmDados->tsProdutos.RollbackRetaining();
    } catch (const Exception&) {
      // The connection may be gone; the refusal itself is what the user must see.
    }
    RegistrarFalha(e);
    InformarFalhaExclusao("Este produto não pôde ser excluído", e);
  }
  // What the database holds now: no product after the deletion, the product
  // as it stands when it was refused.
  try {
    // Shows the database's current state: an empty window after the deletion, or the product as it
    // stands after a refusal.
    AbrirProduto(cod);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// ---- checking and saving

bool TfrmCadProdutos::CriticarCadastro() {
  // Each refusal shows its text, moves focus to the control concerned and stops the checks.
  auto recusar = [this](const std::string& texto, QWidget* foco) {
    Informar(texto);
    Focar(foco);
    return false;
  };
  if (Aparar(cbUnidadeCompra->currentText()).empty())
    return recusar("Informe a unidade de ENTRADA do produto", cbUnidadeCompra);
  // UNDC is filled from the purchase unit's abbreviation before the check of edUndC, so that check
  // sees this result.
  qrProdutos.FieldByName("UNDC").SetAsString(BuscarAbreviacao(Aparar(cbUnidadeCompra->currentText())));
  if (Aparar(edUndC->text()).empty()) return recusar("Informe a  unidade de compra abreviada", edUndC);
  if (Aparar(cbUnidadeTrib->currentText()).empty())
    return recusar("Informe a unidade de SAÍDA do produto", cbUnidadeTrib);
  qrProdutos.FieldByName("UND").SetAsString(BuscarAbreviacao(Aparar(cbUnidadeVenda->currentText())));
  if (Aparar(edDescricao->text()).empty()) return recusar("Informe a descrição do produto", edDescricao);
  // A new product's code is made free before the tax rules run.
  if (Inserindo()) ProximoCodigoLivre();
  // Simples Nacional checks CSON and CFOP; any other regime checks SIT_TRIBUTARIA and ICMS_RED.
  // NULL columns reach the rules as nullopt.
  const std::optional<TRecusaTributacao> recusa =
      Regime == kSimplesNacional ? CriticarSimplesNacional(Texto(qrProdutos, "CSON"), Texto(qrProdutos, "CFOP"))
                                 : CriticarBaseIcms(Texto(qrProdutos, "SIT_TRIBUTARIA"), Valor(qrProdutos, "ICMS_RED"));
  if (!recusa) return true;
  Informar(recusa->Linha1, "", recusa->Linha3);
  // Opens the fiscal page and its first tab, then focuses the control the refusal names.
  PageControl1->setCurrentIndex(1);
  pcTributacao->setCurrentIndex(0);
  switch (recusa->Foco) {
    case TRecusaTributacao::TFoco::Cfop:
      Focar(edCFOP);
      break;
    case TRecusaTributacao::TFoco::Base:
      Focar(edICMSRed);
      break;
    case TRecusaTributacao::TFoco::Situacao:
      Focar(cbSitTributaria);
      break;
  }
  return false;
}


void TfrmCadProdutos::ProximoCodigoLivre() {
  qrOpcoesGerais.Close();
  qrOpcoesGerais.Open();
  // The search for a free code runs only when USA_DV is "N".
  const bool usaDv = !qrOpcoesGerais.IsEmpty() && qrOpcoesGerais.FieldByName("USA_DV").DisplayText() == "N";
  qrOpcoesGerais.Close();
  if (!usaDv) return;
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->tsProdutos);
  q.SetSQL("select COD from TBPRODUTOS where COD = :COD");
  // While the current code already exists in TBPRODUTOS, the next one is drawn from the counter
  // and checked again, until one is not found.
  for (;;) {
    q.Close();
    q.ParamByName("COD").SetValue(qrProdutos.FieldByName("COD").Value());
    q.Open();
    if (q.IsEmpty()) break;
    qrProdutos.FieldByName("COD").SetAsString(dmDados->ProximoCodigo("produtos", 8));
  }
}

void TfrmCadProdutos::Gravar() {
  if (!Editando()) return;
  // A number still being typed holds no value: the product would go without it.
  if (!NumerosCompletos(this, &qrProdutos)) return;
  // Looked up before the checks: a code found taken must not make a product
  // already written take another one.
  bool alteradoDepois = false;
  try {
    const std::string gravado = qrProdutos.FieldByName("COD").DisplayText();
    // A pending uncertain save is looked up first. If Resolver settles it, by showing the stored
    // product or reopening it, this save ends. It also sets alteradoDepois.
    if (gravacaoIncerta_.Resolver(
            qrProdutos, dmDados->BDValdrin, kProdutoJaGravado,
            [&] { MostrarGravado(gravado); }, [&] { AbrirProduto(gravado); }, alteradoDepois))
      return;
  } catch (const Exception& e) {
    ErroAoGravar(e);
    return;
  }
  try {
    // What leaving the fields would store or refuse, wherever the cursor is.
    if (!RegrasAntesDeGravar() || !CriticarCadastro()) return;
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  if (!Confirmar("Confirma as informações?")) {
    Focar(edBarras);
    return;
  }
  const std::string cod = qrProdutos.FieldByName("COD").DisplayText();
  // The turn of the product saves, from the check until the commit: a save
  // of the same barcode or reference at another workstation waits for this
  // one and then finds it.
  std::optional<TVezGravacao> vez;
  try {
    // The link is checked before the turn is taken.
    dmDados->ConferirLigacao();
    vez.emplace(dmDados->BDValdrin, "PRODUTOS");
    if (QWidget* campo = CampoDuplicado()) {
      // The turn is released before the refusal box, so it is not held while the operator reads
      // it.
      vez.reset();
      RecusarDuplicado(campo);
      return;
    }
    // Only a new product records its operator; without the main window the operator is empty.
    if (Inserindo()) qrProdutos.FieldByName("USUARIO").SetAsString(frmPrincipal ? frmPrincipal->Operador : "");
    qrProdutos.FieldByName("TRIBUTOS").SetAsInteger(0);
    qrProdutos.Post();
    // Tells gravacaoIncerta_ what was posted, which Lembrar uses if the commit's answer is lost.
    gravacaoIncerta_.Postado(qrProdutos);
  } catch (const Exception& e) {
    vez.reset();
    ErroAoGravar(e);
    return;
  }
  try {
    dmDados->tsProdutos.CommitRetaining();
    // The turn is released only after the commit, so another workstation checking the same barcode
    // sees this product.
    vez.reset();
  } catch (const Exception& e) {
    vez.reset();
    // A lost answer while qrProdutos is still in edit mode is remembered and the edit stays open.
    // The next Gravar resolves it through Resolver.
    if (dynamic_cast<const db::ECommitUnconfirmed*>(&e) != nullptr && Editando()) {
      // The server may hold the product: the next save looks it up first.
      gravacaoIncerta_.Lembrar(qrProdutos, "select * from TBPRODUTOS where COD = :COD");
      InformarGravacaoNaoConfirmada(kProdutoJaGravado, e);
      Focar(edDescricao);
      return;
    }
    Dialogos().Excecao(TextoFalha(e));
  }
  MostrarGravado(cod);
  // Resolver found the earlier save already stored with later changes, and the operator is told.
  if (alteradoDepois) InformarJaGravado(kProdutoJaGravado, true);
}

void TfrmCadProdutos::MostrarGravado(const std::string& cod) {
  // Costs are hidden again for a NivelAcesso of 2 or more.
  MascararCustos(NivelAcesso >= 2);
  btAnterior->setEnabled(true);
  btProximo->setEnabled(true);
  try {
    Controlarbotoes();
    AbrirProduto(cod);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  ControlarCampos();
  ReligarEstoque();
}

void TfrmCadProdutos::ErroAoGravar(const std::exception& erro) {
  RegistrarFalha(erro);
  InformarFalhaGravacao("Erro ao gravar produto", "", erro, Editando());
  Focar(edDescricao);
}

void TfrmCadProdutos::RegistrarFalha(const std::exception& erro) {
  if (frmPrincipal) {
    TAppException& log = *frmPrincipal->TratarErros;
    // The failure is logged without the log's own box, tagged with this form, and the box is
    // turned back on afterwards.
    log.SetShowExcep(false);
    log.SetFormAtual("CAD. PRODUTOS");
    try {
      // An EInOutError while writing the log is swallowed, so the caller's message still appears.
      log.LogException(frmPrincipal.get(), erro);
    } catch (const EInOutError&) {
      // The caller's box still tells the operator.
    }
    log.SetShowExcep(true);
  }
}

void TfrmCadProdutos::Cancelar() {
  if (!Confirmar("Abandonar alterações?")) return;
  // Cancelling drops any remembered uncertain save, so the next Gravar does not look it up.
  gravacaoIncerta_.Esquecer();
  try {
    // Undoes whatever this edit posted to tsProdutos. The costs in tsCusto stay as they are.
    dmDados->tsProdutos.RollbackRetaining();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  // Cancel runs even if the rollback failed, so the window always leaves editing mode.
  qrProdutos.Cancel();
  ControlarCampos();
  Controlarbotoes();
  Focar(edBarras);
  ReligarEstoque();
  MascararCustos(NivelAcesso > 1);
  btAnterior->setEnabled(true);
  btProximo->setEnabled(true);
}
