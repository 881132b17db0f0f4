/*
 * Edits the items that make up a composite product, kept as rows of TBPRODCOMP tied to a product
 * of TBPRODUTOS marked COMPOSTO = 'SIM'. qrCompostos lists those products, qrItens follows it as a
 * detail query filtered on the current product's COD, and qrProduto reads a component's
 * description and unit. All three run in tsComposicao, which commits retaining. An item is added
 * in three steps: "Novo Item" appends a row with a code from the counter "PRODCOMP", leaving the
 * code field pads it and looks the product up, and "Incluir" posts the row, reopens the items and
 * commits.
 */
#include "untComposicao.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CausasBanco.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Exception.h"
#include "LimiteTexto.h"
#include "Protecao.h"
#include "StrCon.h"
#include "Utf8.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesProd.h"

namespace {

// Makes a named TDBEdit and binds it to `campo` only when a source is given; edItem and edQuant
// pass none and are bound through the inclusion panel instead.
TDBEdit* Edit(const char* nome, TDataSource* fonte, const char* campo, QWidget* pai) {
  auto* e = new TDBEdit(pai);
  e->setObjectName(nome);
  if (fonte != nullptr) e->SetCampo(fonte, campo);
  return e;
}

}  // namespace

TfrmComposicao::TfrmComposicao(QWidget* parent) : QDialog(parent) {
  setObjectName("frmComposicao");
  setWindowTitle(QStringLiteral("Valdrin - Composição de produto"));
  qrCompostos.SetSQL("select COD, DESCRICAO from TBPRODUTOS where COMPOSTO = 'SIM' order by DESCRICAO");
  // The left join keeps an item whose product no longer exists, with a null DESCRICAO; :COD is
  // filled from the master qrCompostos.
  qrItens.SetSQL({"select C.COD, C.PRODUTO, C.QUANT, C.PRODCOMP, P.DESCRICAO", "from TBPRODCOMP C",
                  "left join TBPRODUTOS P on P.COD = C.PRODUTO", "where C.PRODCOMP = :COD", "order by C.COD"});
  // The item's own COD is its key, so modify and delete match on :OLD_COD, and PRODCOMP holds the
  // composite product it belongs to.
  upItens.InsertSQL =
      "insert into TBPRODCOMP (COD, PRODUTO, QUANT, PRODCOMP) values (:COD, :PRODUTO, :QUANT, :PRODCOMP)";
  upItens.ModifySQL =
      "update TBPRODCOMP set PRODUTO = :PRODUTO, QUANT = :QUANT, PRODCOMP = :PRODCOMP where COD = :OLD_COD";
  upItens.DeleteSQL = "delete from TBPRODCOMP where COD = :OLD_COD";
  qrItens.SetUpdateObject(&upItens);
  qrItens.SetMasterSource(&qrCompostos);
  qrProduto.SetSQL("select DESCRICAO, UNIDADE from TBPRODUTOS where COD = :COD");
  // Remembers the composite now shown so Reler can return to it after reopening; scrolling an
  // empty list keeps the last one.
  qrCompostos.AfterScroll = [this](db::TQuery& q) {
    if (!q.IsEmpty()) composto_ = q.FieldByName("COD").AsString();
  };
  if (dmDados) {
    tsComposicao.SetDefaultDatabase(&dmDados->BDValdrin);
    // Read committed with record versions sees what others have committed, and nowait makes a lock
    // conflict fail at once instead of waiting.
    tsComposicao.Params = {"read_committed", "rec_version", "nowait"};
    tsComposicao.DefaultAction = db::TTransactionAction::taCommitRetaining;
    for (db::TQuery* q : {&qrCompostos, &qrItens, &qrProduto}) {
      q->SetDatabase(&dmDados->BDValdrin);
      q->SetTransaction(&tsComposicao);
    }
  }
  dsCompostos = std::make_unique<TDataSource>(qrCompostos, this);
  dsItens = std::make_unique<TDataSource>(qrItens, this);
  MontarTela();
  // The inclusion panel starts idle, with no item being typed.
  Estado(true);
  TControleEdicao::Instalar(this);
  // The filter runs the code lookup when the user leaves edItem.
  edItem->installEventFilter(this);
  resize(600, 480);
}

// A pending new item is dropped, and qrItens is detached from its master before the queries
// themselves are destroyed.
TfrmComposicao::~TfrmComposicao() {
  if (Incluindo()) qrItens.Cancel();
  qrItens.SetMasterSource(nullptr);
}

void TfrmComposicao::MontarTela() {
  // PainelProduto builds the code and description edits and hands them back through edCodigo and
  // edDescricao.
  QGroupBox* pnProduto = PainelProduto(this, edCodigo, edDescricao);
  edCodigo->SetCampo(dsCompostos.get(), "COD");
  edDescricao->SetCampo(dsCompostos.get(), "DESCRICAO");

  auto* pnItens = new QGroupBox(QStringLiteral("Composição"), this);
  gdItens = new TDBGrid(pnItens);
  gdItens->setObjectName("gdItens");
  gdItens->SetFonte(dsItens.get(), {{"PRODUTO", QStringLiteral("CÓDIGO"), "", 90},
                                    {"DESCRICAO", QStringLiteral("DESCRIÇÃO"), "", 280},
                                    {"QUANT", QStringLiteral("QUANTIDADE"), "0.00", 100}});
  btExcluir = NovoBotao("btExcluir", QStringLiteral("&Excluir"), pnItens);
  auto* vi = new QVBoxLayout(pnItens);
  vi->addWidget(gdItens);
  vi->addWidget(btExcluir, 0, Qt::AlignLeft);

  btFechar = NovoBotao("btFechar", QStringLiteral("&Fechar"), this);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(pnProduto);
  raiz->addWidget(MontarInclusao());
  raiz->addWidget(pnItens, 1);
  raiz->addWidget(btFechar, 0, Qt::AlignRight);

  connect(btExcluir, &QPushButton::clicked, this, Protegido([this] { Excluir(); }));
  connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
}

QGroupBox* TfrmComposicao::MontarInclusao() {
  pnInclusao = new TPainelInclusao(QStringLiteral("Incluir itém à composição"), dsItens.get(), this);
  btNovoItem = pnInclusao->btNovoItem;
  btCancelar = pnInclusao->btCancelar;
  btIncluir = pnInclusao->btIncluir;
  edItem = Edit("edItem", nullptr, "", pnInclusao);
  // Eight characters, the width the code is padded to on leaving.
  LimitarSemCortar(*edItem, 8);
  edQuant = Edit("edQuant", nullptr, "", pnInclusao);
  pnInclusao->Ligar(edItem, "PRODUTO");
  pnInclusao->Ligar(edQuant, "QUANT");
  edItemDescricao = new QLineEdit(pnInclusao);
  edItemDescricao->setObjectName("edItemDescricao");
  edItemUnidade = new QLineEdit(pnInclusao);
  edItemUnidade->setObjectName("edItemUnidade");
  // These two only show what qrProduto read for the typed code.
  for (QLineEdit* e : {edItemDescricao, edItemUnidade}) e->setReadOnly(true);
  auto* g = new QGridLayout(pnInclusao);
  const QString titulos[] = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Unidade"),
                             QStringLiteral("Quantidade")};
  QWidget* campos[] = {edItem, edItemDescricao, edItemUnidade, edQuant};
  for (int i = 0; i < 4; ++i) {
    // The label above names its field in the boxes about it.
    auto* rotulo = new QLabel(titulos[i], pnInclusao);
    rotulo->setBuddy(campos[i]);
    g->addWidget(rotulo, 0, i);
    g->addWidget(campos[i], 1, i);
  }
  g->setColumnStretch(1, 1);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btNovoItem, btCancelar, btIncluir}) botoes->addWidget(b);
  botoes->addStretch();
  g->addLayout(botoes, 2, 0, 1, 4);
  connect(btNovoItem, &QPushButton::clicked, this, Protegido([this] { NovoItem(); }));
  connect(btIncluir, &QPushButton::clicked, this, Protegido([this] { Incluir(); }));
  connect(btCancelar, &QPushButton::clicked, this, Protegido([this] { Cancelar(); }));
  return pnInclusao;
}

void TfrmComposicao::Abrir(const std::string& cod) {
  try {
    AbrirCompostos(cod);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// A code that is not among the composites, an empty one included, falls back to the first row.
void TfrmComposicao::AbrirCompostos(const std::string& cod) {
  // Opening attaches again after a lost link and starts the transaction.
  qrCompostos.Close();
  qrCompostos.Open();
  if (!qrCompostos.Locate("COD", cod)) qrCompostos.First();
}

void TfrmComposicao::Reler() {
  // A copy is passed because reopening scrolls qrCompostos, and AfterScroll overwrites composto_
  // while AbrirCompostos is still using the code.
  AbrirCompostos(std::string(composto_));
  if (AoReler) AoReler();
}

bool TfrmComposicao::Incluindo() const { return qrItens.State() == db::TDataSetState::dsInsert; }

void TfrmComposicao::Estado(bool ocioso) {
  pnInclusao->Estado(ocioso);
  if (ocioso) {
    edItemDescricao->clear();
    edItemUnidade->clear();
  }
}

// Nothing happens while an item is already being added, or when the link cannot be restored.
void TfrmComposicao::NovoItem() {
  // A link lost since the last use is found now, and the data read again.
  if (Incluindo() || !Religar(qrItens, [this] { Reler(); })) return;
  // A new item needs a composite product selected and its item list open.
  if (!qrCompostos.Active() || qrCompostos.IsEmpty() || !qrItens.Active()) return;
  try {
    const std::string cod = dmDados->ProximoCodigo("PRODCOMP", 8);
    // Taking it may have found the link lost and attached anew.
    if (!qrItens.Active()) Reler();
    qrItens.Append();
    // Each new row is given its code from the counter and its parent composite before any typing,
    // so the user fills only PRODUTO and QUANT.
    qrItens.FieldByName("COD").SetAsString(cod);
    qrItens.FieldByName("PRODCOMP").SetAsString(qrCompostos.FieldByName("COD").AsString());
  } catch (const Exception& e) {
    // Any failure drops the half-built row before the error is shown.
    qrItens.Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  Estado(false);
  edItem->setFocus();
}

bool TfrmComposicao::ProdutoExiste(const std::string& cod) {
  qrProduto.Close();
  qrProduto.ParamByName("COD").SetAsString(cod);
  qrProduto.Open();
  return !qrProduto.IsEmpty();
}

void TfrmComposicao::SairCodigo() {
  const std::string texto(utf8::Trim(edItem->text().toStdString()));
  if (!Incluindo() || texto.empty()) return;
  try {
    db::TField& produto = qrItens.FieldByName("PRODUTO");
    // The typed code is padded with '0' to eight characters before the lookup.
    produto.SetAsString(StringCollection.Preencher(texto, -8, U'0'));
    // An unknown code opens the product search; a chosen row's COD replaces it, and an empty
    // result keeps what was typed.
    if (!ProdutoExiste(produto.AsString())) {
      ExibirPesquisa(frmPesProd, this, [&produto](db::TQuery& lista) {
        if (!lista.IsEmpty()) produto.SetAsString(lista.FieldByName("COD").AsString());
      });
    }
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
  // Runs after an error too, so the boxes always match what PRODUTO holds.
  MostrarComponente();
}

void TfrmComposicao::MostrarComponente() {
  edItemDescricao->clear();
  edItemUnidade->clear();
  // Outside an insertion, or with no product typed, the boxes stay empty.
  const db::TField* produto = Incluindo() ? qrItens.FindField("PRODUTO") : nullptr;
  if (produto == nullptr || produto->IsNull()) return;
  try {
    if (!ProdutoExiste(produto->AsString())) return;
    edItemDescricao->setText(QString::fromStdString(qrProduto.FieldByName("DESCRICAO").DisplayText()));
    edItemUnidade->setText(QString::fromStdString(qrProduto.FieldByName("UNIDADE").DisplayText()));
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmComposicao::Incluir() {
  if (!Incluindo()) return;
  // When the link cannot be restored the panel goes back to idle.
  if (!ReligarInclusao(qrItens, [this] { Reler(); })) {
    Estado(true);
    return;
  }
  try {
    qrItens.Post();
  } catch (const db::EPostRefused&) {
    return;  // the field that holds no value yet said so, and has the focus
  } catch (const Exception& e) {
    // A link lost on the way took the item: "Novo Item" starts again.
    if (!Incluindo()) Estado(true);
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  Estado(true);
  try {
    // Reopening shows the new row in its place by C.COD, and the commit keeps the transaction open
    // for the next item.
    qrItens.Close();
    qrItens.Open();
    tsComposicao.CommitRetaining();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmComposicao::Cancelar() {
  qrItens.Cancel();
  Estado(true);
}

void TfrmComposicao::Excluir() {
  if (!Religar(qrItens, [this] { Reler(); })) return;
  // Deletion goes ahead only when ExibirMensagem answers 6.
  if (ExibirMensagem("Excluir este item da composição?", "", "", "?", "1") != 6) return;
  try {
    // Any failure of the deletion, such as an empty list, is reported as there being no item to
    // delete.
    qrItens.Delete();
  } catch (const Exception&) {
    ExibirMensagem("Não existe item a ser excluído", "", "", "!", "1");
  }
}

bool TfrmComposicao::eventFilter(QObject* alvo, QEvent* evento) {
  // Leaving means going to another control; the window losing the focus (to
  // the search window, say) is no exit.
  if (alvo == edItem && evento->type() == QEvent::FocusOut && !saindo_) {
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
      saindo_ = true;
      SairCodigo();
      saindo_ = false;
    }
  }
  return QDialog::eventFilter(alvo, evento);
}

void TfrmComposicao::closeEvent(QCloseEvent* evento) {
  // Closing during an insertion discards the item that was never posted.
  if (Incluindo()) Cancelar();
  QDialog::closeEvent(evento);
}
