#include "untCadGrade.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CausasBanco.h"
#include "Clock.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Exception.h"
#include "LimiteTexto.h"
#include "Protecao.h"
#include "untDados.h"
#include "untFuncoes.h"

namespace {

constexpr const char* kInsereMovimento =
    "INSERT INTO TBESTOQUESDET ( LOJA,  PRODUTO,  MOVIMENTO,  DATA,  HORA,   ENTRADA,  SAIDA,  HISTORICO,  MD5)"
    " VALUES (:LOJA, :PRODUTO, :MOVIMENTO, :DATA, :HORA,  :ENTRADA, :SAIDA, :HISTORICO,  :MD5)";

constexpr const char* kHistorico = "LANCAMENTO ESTOQUE - GRADE";

void Informar(const std::string& texto) { ExibirMensagem(texto, "", "", "!", "1"); }

// Ends a posting cut short, leaving nothing of it behind.
void Desfazer(db::TTransaction& tr) {
  if (!tr.InTransaction()) return;
  try {
    tr.Rollback();
  } catch (const Exception&) {
    // The connection is gone; the engine dropped the work with it.
  }
}

}  // namespace

TfrmCadGrade::TfrmCadGrade(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCadGrade");
  setWindowTitle(QStringLiteral("Valdrin - Cadastro da Grade do produto"));
  upGrade.InsertSQL =
      "insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values (:ID, :PRODUTO, :DESCRICAO, :QUANTIDADE)";
  upGrade.ModifySQL =
      "update TBGRADE set PRODUTO = :PRODUTO, DESCRICAO = :DESCRICAO, QUANTIDADE = :QUANTIDADE where ID = :OLD_ID";
  upGrade.DeleteSQL = "delete from TBGRADE where ID = :OLD_ID";
  qrGrade.SetSQL("select ID, PRODUTO, DESCRICAO, QUANTIDADE from TBGRADE where PRODUTO = :PRODUTO order by ID");
  qrGrade.SetUpdateObject(&upGrade);
  qrMovimento.SetSQL(kInsereMovimento);
  // Cleared only while it still holds the quantity posted: a change made
  // meanwhile elsewhere is not lost.
  qrZerar.SetSQL("update TBGRADE set QUANTIDADE = 0 where ID = :ID and QUANTIDADE = :QUANTIDADE");
  if (dmDados) {
    tsEstoque.SetDefaultDatabase(&dmDados->BDValdrin);
    tsEstoque.Params = {"read_committed", "rec_version", "nowait"};
    // Movements are committed only by the posting itself.
    tsEstoque.DefaultAction = db::TTransactionAction::taRollback;
    qrGrade.SetDatabase(&dmDados->BDValdrin);
    qrGrade.SetTransaction(&dmDados->BDTrans);
    for (db::TQuery* q : {&qrMovimento, &qrZerar}) {
      q->SetDatabase(&dmDados->BDValdrin);
      q->SetTransaction(&tsEstoque);
    }
  }
  dsGrade = std::make_unique<TDataSource>(qrGrade, this);
  MontarTela();
  pnInclusao->Estado(true);
  TControleEdicao::Instalar(this);
  resize(560, 480);
}

TfrmCadGrade::~TfrmCadGrade() {
  if (Incluindo()) qrGrade.Cancel();
}

void TfrmCadGrade::MontarTela() {
  QGroupBox* pnProduto = PainelProduto(this, edCodigo, edDescricao);

  pnInclusao = new TPainelInclusao(QStringLiteral("Inclusão de item na grade"), dsGrade.get(), this);
  btNovoItem = pnInclusao->btNovoItem;
  btCancelar = pnInclusao->btCancelar;
  btIncluir = pnInclusao->btIncluir;
  edItem = new TDBEdit(pnInclusao);
  edItem->setObjectName("edItem");
  LimitarSemCortar(*edItem, 20);
  edItem->SetMaiusculas(true);
  pnInclusao->Ligar(edItem, "DESCRICAO");
  auto* gi = new QGridLayout(pnInclusao);
  gi->addWidget(new QLabel(QStringLiteral("Descrição"), pnInclusao), 0, 0);
  gi->addWidget(edItem, 1, 0, 1, 3);
  gi->addWidget(btNovoItem, 2, 0);
  gi->addWidget(btCancelar, 2, 1);
  gi->addWidget(btIncluir, 2, 2);

  auto* pnItens = new QGroupBox(QStringLiteral("Relação de itens na grade"), this);
  gdItens = new TDBGrid(pnItens);
  gdItens->setObjectName("gdItens");
  gdItens->SetFonte(dsGrade.get(), {{"ID", QStringLiteral("CÓD. GRADE"), "", 90},
                                    {"DESCRICAO", QStringLiteral("DESCRIÇÃO"), "", 220},
                                    {"QUANTIDADE", QStringLiteral("QUANTIDADE"), "0.00", 110, true}});
  gdItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  // A quantity confirmed in its cell is kept at once, as the grid shows it:
  // closing the window or losing the program does not take it back.
  connect(gdItens->Modelo(), &TDBGridModel::CelulaGravada, this, Protegido([this] { GuardarQuantidade(); }));
  btExcluir = NovoBotao("btExcluir", QStringLiteral("&Excluir item da grade"), pnItens);
  auto* vi = new QVBoxLayout(pnItens);
  vi->addWidget(gdItens);
  vi->addWidget(btExcluir, 0, Qt::AlignLeft);

  btAjustar = NovoBotao("btAjustar", QStringLiteral("Ajustar estoques da grade"), this);
  btFechar = NovoBotao("btFechar", QStringLiteral("&Fechar"), this);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(btAjustar);
  rodape->addStretch();
  rodape->addWidget(btFechar);

  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(pnProduto);
  raiz->addWidget(pnInclusao);
  raiz->addWidget(pnItens, 1);
  raiz->addLayout(rodape);

  connect(btNovoItem, &QPushButton::clicked, this, Protegido([this] { NovoItem(); }));
  connect(btIncluir, &QPushButton::clicked, this, Protegido([this] { Incluir(); }));
  connect(btCancelar, &QPushButton::clicked, this, Protegido([this] { Cancelar(); }));
  connect(btExcluir, &QPushButton::clicked, this, Protegido([this] { Excluir(); }));
  connect(btAjustar, &QPushButton::clicked, this, Protegido([this] { AjustarEstoques(); }));
  connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmCadGrade::CarregarProduto(const std::string& cod, const std::string& descricao) {
  produto_ = cod;
  edCodigo->setText(QString::fromStdString(cod));
  edDescricao->setText(QString::fromStdString(descricao));
  Reabrir();
}

void TfrmCadGrade::AbrirItens() {
  qrGrade.Close();
  qrGrade.ParamByName("PRODUTO").SetAsString(produto_);
  qrGrade.Open();
}

void TfrmCadGrade::Reabrir() {
  try {
    AbrirItens();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

bool TfrmCadGrade::Incluindo() const { return qrGrade.State() == db::TDataSetState::dsInsert; }

void TfrmCadGrade::Reler() {
  AbrirItens();
  if (AoReler) AoReler();
}

void TfrmCadGrade::NovoItem() {
  // A link lost since the last use is found now, and the items read again.
  if (Incluindo() || !Religar(qrGrade, [this] { Reler(); }) || !gdItens->ConfirmarEdicao()) return;
  try {
    // Grid items draw from the counter of the product codes.
    const std::string id = dmDados->ProximoCodigo("produtos", 8);
    // Taking it may have found the link lost and attached anew.
    if (!qrGrade.Active()) Reler();
    qrGrade.Append();
    qrGrade.FieldByName("ID").SetAsString(id);
    qrGrade.FieldByName("PRODUTO").SetAsString(produto_);
    qrGrade.FieldByName("QUANTIDADE").SetAsInteger(0);
  } catch (const Exception& e) {
    qrGrade.Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  pnInclusao->Estado(false);
  edItem->setFocus();
}

void TfrmCadGrade::Incluir() {
  if (!Incluindo()) return;
  if (!ReligarInclusao(qrGrade, [this] { Reler(); })) {
    pnInclusao->Estado(true);
    return;
  }
  try {
    qrGrade.Post();
    dmDados->BDTrans.CommitRetaining();
  } catch (const Exception& e) {
    // A link lost on the way took the item: "Novo Item" starts again.
    if (!Incluindo()) pnInclusao->Estado(true);
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  pnInclusao->Estado(true);
  Reabrir();
}

void TfrmCadGrade::Cancelar() {
  qrGrade.Cancel();
  pnInclusao->Estado(true);
}

void TfrmCadGrade::Excluir() {
  if (!Religar(qrGrade, [this] { Reler(); })) return;
  if (ExibirMensagem("Excluir este item da GRADE?", "", "", "?", "1") != 6) return;
  try {
    qrGrade.Delete();
  } catch (const Exception&) {
    Informar("Não existe item a ser excluído");
  }
}

void TfrmCadGrade::GuardarQuantidade() {
  try {
    dmDados->BDTrans.CommitRetaining();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

bool TfrmCadGrade::LancamentoConferido() {
  return !lancamentoIncerto_.Pendente() || lancamentoIncerto_.Conferir(dmDados->BDValdrin, [this] {
    Reabrir();
    if (AoReler) AoReler();
  });
}

void TfrmCadGrade::AjustarEstoques() {
  if (lancamentoIncerto_.Pendente()) {
    (void)LancamentoConferido();
    return;
  }
  if (Incluindo()) return;
  // Items closed by a lost link are read again (the posting goes on with
  // them as stored); a link still down says so.
  if (!Religar(qrGrade, [this] { Reler(); })) return;
  // A quantity still in its cell is posted as the grid shows it, or not at all.
  if (!gdItens->ConfirmarEdicao()) return;
  try {
    if (qrGrade.State() == db::TDataSetState::dsEdit) qrGrade.Post();
    // The typed quantities (and deletions) are kept first: the stock
    // transaction below then changes committed rows only.
    dmDados->BDTrans.CommitRetaining();
    LancarMovimentos();
  } catch (const db::EPostRefused&) {
    return;  // the control that holds no value yet said so
  } catch (const db::ECommitUnconfirmed&) {
    Desfazer(tsEstoque);
    // The server wrote every movement or none: they are looked up, not guessed.
    lancamentoIncerto_.Lembrar(
        "select first 1 ID from TBESTOQUESDET where MOVIMENTO = :MOVIMENTO and HISTORICO = :HISTORICO and "
        "DATA = :DATA and HORA = :HORA",
        primeiroMovimento_);
    (void)LancamentoConferido();
    return;
  } catch (const Exception& e) {
    Desfazer(tsEstoque);
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  Reabrir();
  qrGrade.First();
  Informar("Lançamentos realizados");
}

void TfrmCadGrade::LancarMovimentos() {
  const TDateTime agora = Clock::Now();
  primeiroMovimento_.clear();
  for (qrGrade.First(); !qrGrade.Eof(); qrGrade.Next()) {
    const db::TField& quantidade = qrGrade.FieldByName("QUANTIDADE");
    const Currency q = quantidade.IsNull() ? Currency() : quantidade.AsCurrency();
    if (q == Currency()) continue;
    const std::string id = qrGrade.FieldByName("ID").AsString();
    qrMovimento.ParamByName("LOJA").SetAsString("00000000");
    // The product's stock moves (an item code names no product); the item
    // is named by the movement.
    qrMovimento.ParamByName("PRODUTO").SetAsString(qrGrade.FieldByName("PRODUTO").AsString());
    qrMovimento.ParamByName("MOVIMENTO").SetAsString(id);
    qrMovimento.ParamByName("DATA").SetAsDate(agora);
    qrMovimento.ParamByName("HORA").SetAsTime(agora);
    qrMovimento.ParamByName("ENTRADA").SetAsCurrency(q > Currency() ? q : Currency());
    qrMovimento.ParamByName("SAIDA").SetAsCurrency(q < Currency() ? -q : Currency());
    qrMovimento.ParamByName("HISTORICO").SetAsString(kHistorico);
    qrMovimento.ParamByName("MD5").SetAsString("0");
    qrMovimento.ExecSQL();
    qrZerar.ParamByName("ID").SetAsString(id);
    qrZerar.ParamByName("QUANTIDADE").SetAsCurrency(q);
    qrZerar.ExecSQL();
    if (qrZerar.RowsAffected() != 1)
      throw Exception("A quantidade do item " + id + " foi alterada em outro lugar: nada foi lançado");
    if (primeiroMovimento_.empty())
      primeiroMovimento_ = {{"MOVIMENTO", db::TValue::Text(id)},
                            {"HISTORICO", db::TValue::Text(kHistorico)},
                            {"DATA", db::TValue::Date(agora)},
                            {"HORA", db::TValue::Time(agora)}};
  }
  // Nothing to post: nothing was written.
  if (tsEstoque.InTransaction()) tsEstoque.Commit();
}

void TfrmCadGrade::closeEvent(QCloseEvent* evento) {
  // A quantity typed and not yet confirmed is kept as shown, or the window stays.
  if (!gdItens->ConfirmarEdicao()) {
    evento->ignore();
    return;
  }
  if (Incluindo()) Cancelar();
  QDialog::closeEvent(evento);
}
