// The item area's controls, their bindings, the mode switches the window
// calls, the barcode reader and the focus events that run the handlers.
#include "NotaEletronicaItens.h"

#include "BotaoRapido.h"
#include "Dialogos.h"
#include "LarguraCampo.h"
#include "RtlErrors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "DocumentosCadastro.h"
#include "Protecao.h"
#include "untDados.h"
#include "untFuncoes.h"

namespace {

// Painted on every other grid row through the palette's AlternateBase role in MontarGrade.
const QColor kCorLinhaPar(233, 231, 191);
// Shared by the totals edits and by the grid's quantity, value and total columns, so both show
// amounts alike.
constexpr const char* kFormatoValor = "#,##0.00";

// Only leaving for another control of the window counts as an exit: a box
// or another window taking the focus does not.
bool SaidaReal(QEvent* evento) {
  // The cast holds only because each caller in eventFilter has already checked that the event is
  // FocusOut or FocusIn before calling.
  const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
  return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

}  // namespace

// The data sources are made before Montar because the editors, grid and totals bind to them.
// dsDets and dsDetalhes both follow the items so that the editors can be detached while the grid
// stays attached.
TNotaEletronicaItens::TNotaEletronicaItens(TLigacaoItens ligacao, QWidget* parent)
    : QWidget(parent), ligacao_(std::move(ligacao)) {
  setObjectName("NotaEletronicaItens");
  dsDets = std::make_unique<TDataSource>(*ligacao_.Detalhes);
  dsDetalhes = std::make_unique<TDataSource>(*ligacao_.Detalhes);
  dsTotais = std::make_unique<TDataSource>(*ligacao_.Nota);
  // Every lookup query reads on the data module's connection inside the transaction the window
  // passes in.
  for (db::TQuery* q : {&qrProdutos, &qrPesCod, &qrPesRef, &qrPesBarra, &qrNCM}) {
    q->SetDatabase(&dmDados->BDValdrin);
    q->SetTransaction(ligacao_.Transacao);
  }
  qrProdutos.SetSQL({"select * from TBPRODUTOS", "where cod = :COD"});
  qrPesCod.SetSQL("select COD from TBPRODUTOS where cod = :COD");
  qrPesRef.SetSQL("select COD from TBPRODUTOS where referencia = :REF");
  qrPesBarra.SetSQL("select COD from TBPRODUTOS where barras = :BARRAS");
  qrNCM.SetSQL("select * from ncm where NCMCOD = :NCMCD");
  // The reader is only configured here; nothing opens the port until LigarLeitor runs.
  Leitor.Porta = "COM1";
  Leitor.Sufixo = "#13";
  Leitor.Intervalo = 300;
  // Each code read goes to LeitorLeCodigo, which drops it unless a note is being edited.
  Leitor.OnLeCodigo = [this](const std::string& codigo) { LeitorLeCodigo(codigo); };
  Montar();
  // A single subscription drives three reactions. An Opened event runs both MostrarPosicao and
  // MostrarQuantidade. The handle is kept so the destructor can remove it.
  linkStatus_ = ligacao_.Detalhes->AddDataLink([this](db::TDataEvent e) {
    if (e == db::TDataEvent::FieldChanged) SeguirValoresItem();
    if (e == db::TDataEvent::Scrolled || e == db::TDataEvent::Opened) MostrarPosicao();
    if (e == db::TDataEvent::Opened || e == db::TDataEvent::Closed || e == db::TDataEvent::RowsChanged)
      MostrarQuantidade();
  });
  // The link only reacts to later events, so the count is shown once now. Editors detached and
  // edits read-only match the idle window.
  MostrarQuantidade();
  HabilitarEditores(false);
  PermitirEdicao(false);
}

TNotaEletronicaItens::~TNotaEletronicaItens() {
  // The items dataset outlives the panel, so the link is removed before anything else so that it
  // cannot call into a destroyed panel.
  ligacao_.Detalhes->RemoveDataLink(linkStatus_);
  DesligarLeitor();
}

// Puts the label on row 0 and the edit on row 1 of `coluna`. The filter lets eventFilter see the
// edit's focus and key events. Both widgets are parented to the panel.
TDBEdit* TNotaEletronicaItens::Editor(const char* nome, const QString& legenda, QGridLayout* grade, int coluna) {
  auto* edit = new TDBEdit(this);
  edit->setObjectName(nome);
  auto* rotulo = new QLabel(legenda, this);
  rotulo->setBuddy(edit);  // what the edit's own boxes call it
  grade->addWidget(rotulo, 0, coluna);
  grade->addWidget(edit, 1, coluna);
  edit->installEventFilter(this);
  return edit;
}

void TNotaEletronicaItens::Montar() {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  auto* produto = new QGridLayout;
  raiz->addLayout(produto);
  edProduto = new QLineEdit(this);
  edProduto->setObjectName("edProduto");
  // The product edit is not bound to a column; its FocusOut, caught by eventFilter, is what runs
  // DBEdit81Exit.
  edProduto->installEventFilter(this);
  produto->addWidget(new QLabel("Produto", this), 0, 0);
  produto->addWidget(edProduto, 1, 0);
  DBEdit81Descricao = Editor("DBEdit81Descricao", "Descrição", produto, 1);
  edCodProdNFe = Editor("edCodProdNFe", "Cód. prod NFE", produto, 2);
  btCadProdutos = new TBotaoRapido("Produtos", this, "btCadProdutos");
  produto->addWidget(btCadProdutos, 1, 3);
  connect(btCadProdutos, &QPushButton::clicked, this, Protegido([this] { AbrirCadastroProdutos(); }));

  pnEditores_ = new QGroupBox("Informações dos produtos / Serviços", this);
  auto* editores = new QGridLayout(pnEditores_);
  raiz->addWidget(pnEditores_);
  // MontarEditores creates SpeedButton1, which MontarGrade then places. MontarTotais creates the
  // totals edits that AjustarNatureza changes, so this order has to stay.
  MontarEditores(editores);
  MontarGrade(raiz);
  MontarTotais(raiz);
  // Until a return nature is chosen the ICMS fields are the product's.
  AjustarNatureza(false);
}

void TNotaEletronicaItens::MontarEditores(QGridLayout* g) {
  // An editor's column in the grid is its position in this array: reordering the rows moves the
  // editors on screen.
  const std::tuple<TDBEdit**, const char*, const char*> editores[] = {
      {&edQuantidade, "edQuantidade", "Qtd."},
      {&edUnidade, "edUnidade", "Und"},
      {&edValorUnitario, "edValorUnitario", "Valor prod."},
      {&DBEdit48, "DBEdit48", "Desconto"},
      {&edCFOP, "edCFOP", "CFOP"},
      {&DBEdit15, "DBEdit15", "ST/CSON"},
      {&DBEdit6, "DBEdit6", "Base ICMS"},
      {&DBEdit12, "DBEdit12", "% ICMS"},
      {&edValorICMS, "edValorICMS", "Val. ICMS"},
      {&edOutros, "edOutros", "Outros vl"},
      {&edISSQN, "edISSQN", "ISSQN"},
      {&edIPI, "edIPI", "IPI"},
      {&DBEdit10, "DBEdit10", "Total"}};
  int coluna = 0;
  // After the 13 editors `coluna` is 13, so "Destacar ST" lands in column 13 and `coluna` ends at
  // 14.
  for (const auto& [membro, nome, legenda] : editores) *membro = Editor(nome, legenda, g, coluna++);
  // The total is computed, not typed. It still receives key presses, so Enter on it confirms the
  // item (see eventFilter).
  DBEdit10->setReadOnly(true);
  cbST = new QCheckBox("Destacar ST", this);
  cbST->setObjectName("cbST");
  g->addWidget(cbST, 1, coluna++);
  SpeedButton1 = new TBotaoRapido("Excluir Item", this, "SpeedButton1");
  // Starts disabled and is not added to a layout here; MontarGrade places it.
  SpeedButton1->setEnabled(false);
  connect(SpeedButton1, &QPushButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
}

void TNotaEletronicaItens::MontarGrade(QVBoxLayout* raiz) {
  DBGrid1 = new TDBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  QPalette paleta = DBGrid1->palette();
  paleta.setColor(QPalette::AlternateBase, kCorLinhaPar);
  DBGrid1->setPalette(paleta);
  DBGrid1->setAlternatingRowColors(true);
  // Above the list it works on, outside the item editors, which are
  // disabled while no item is being composed.
  raiz->addWidget(SpeedButton1, 0, Qt::AlignRight);
  // Stretch 1 lets the grid take the height that the editors and totals leave over.
  raiz->addWidget(DBGrid1, 1);
  // Keys arrive at the grid and mouse presses at its viewport, so both are filtered for
  // MudaLinhaDaLista.
  DBGrid1->installEventFilter(this);
  DBGrid1->viewport()->installEventFilter(this);
  LigarGrade(true);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, Protegido([this] { DBGrid1DblClick(); }));
}

void TNotaEletronicaItens::MontarTotais(QVBoxLayout* raiz) {
  auto* grupo = new QGroupBox("Cálculo do Imposto", this);
  auto* g = new QGridLayout(grupo);
  raiz->addWidget(grupo);
  // Each entry pairs an edit with its note column and its legend. The object name is "edTot_"
  // followed by the column, e.g. "edTot_BC_ICMS".
  const std::pair<TDBEdit**, std::pair<const char*, const char*>> totais[] = {
      {&edTotBCICMS, {"BC_ICMS", "Base ICMS"}},
      {&edTotICMS, {"VL_ICMS", "Valor ICMS"}},
      {&edTotBCST, {"BC_ICMS_ST", "Base ICMS ST"}},
      {&edTotST, {"VL_ICMS_ST", "Valor ICMS ST"}},
      {&edTotIPI, {"VL_IPI", "Valor IPI"}},
      {&edTotBCISSQN, {"BC_ISSQN", "Base ISSQN"}},
      {&edTotISSQN, {"VL_ISSQN", "Valor ISSQN"}},
      {&edTotFrete, {"VL_FRETE", "Frete"}},
      {&edTotDesconto, {"VL_DESCONTO", "Desconto"}},
      {&edTotDespesas, {"VL_DESPESAS", "Outras despesas"}},
      {&edTotProdutos, {"VL_TOTAL_PRODUTOS", "Total produtos"}},
      {&edTotNota, {"VL_TOTAL_NOTA", "Total da nota"}},
  };
  int coluna = 0;
  for (const auto& [edit, campo] : totais) {
    *edit = Editor(("edTot_" + std::string(campo.first)).c_str(), campo.second, g, coluna++);
    (*edit)->setReadOnly(true);
    (*edit)->SetFormato(kFormatoValor);
    (*edit)->SetCampo(dsTotais.get(), campo.first);
    // Every total is sized for the same sample amount, so the twelve edits come out equally wide.
    LarguraParaTexto(**edit, QStringLiteral("9.999.999,99"));
  }
  // After the twelve totals `coluna` is 12: the item count takes column 12 and "+" takes column
  // 13.
  g->addWidget(new QLabel("Qtd. Itens:", this), 0, coluna);
  edQtdItens = new QLineEdit(this);
  edQtdItens->setObjectName("edQtdItens");
  edQtdItens->setReadOnly(true);
  g->addWidget(edQtdItens, 1, coluna++);
  SpeedButton4 = new TBotaoRapido("+", this, "SpeedButton4");
  g->addWidget(SpeedButton4, 1, coluna);
  connect(SpeedButton4, &QPushButton::clicked, this, Protegido([this] { SpeedButton4Click(); }));
}

// The item editors and their item columns in one list, so that binding and unbinding
// (HabilitarEditores) cannot miss one.
std::vector<std::pair<TDBEdit*, const char*>> TNotaEletronicaItens::CamposItem() const {
  return {{edQuantidade, "QNT"},
          {edUnidade, "UND"},
          {edValorUnitario, "VL_UNT"},
          {DBEdit48, "VL_DESCONTO"},
          {edCFOP, "CFOP"},
          {DBEdit15, "ST"},
          {DBEdit6, "BC_ICMS"},
          {DBEdit12, "AL_ICMS"},
          {edValorICMS, "VL_ICMS"},
          {edOutros, "VL_OUTRO"},
          {edISSQN, "VL_ISSQN"},
          {edIPI, "VL_IPI"},
          {DBEdit10, "VL_TOTAL"},
          {DBEdit81Descricao, "DESCRICAO"},
          {edCodProdNFe, "COD_PROD_NFE"}};
}

void TNotaEletronicaItens::HabilitarEditores(bool habilitar) {
  // Passing nullptr as the source detaches the editor, so a disabled editor shows and writes
  // nothing.
  for (const auto& [edit, campo] : CamposItem()) edit->SetCampo(habilitar ? dsDets.get() : nullptr, campo);
  pnEditores_->setEnabled(habilitar);
  DBEdit81Descricao->setEnabled(habilitar);
  edCodProdNFe->setEnabled(habilitar);
}

void TNotaEletronicaItens::LigarGrade(bool ligar) {
  // A null source detaches the grid; the column list with its formats is given either way.
  DBGrid1->SetFonte(ligar ? dsDetalhes.get() : nullptr, {{"PRODUTO", "Produto", {}},
                                                         {"DESCRICAO", "Descrição", {}},
                                                         {"QNT", "QNT", kFormatoValor},
                                                         {"VL_UNT", "Valor", kFormatoValor},
                                                         {"VL_TOTAL", "Total", kFormatoValor}});
}

void TNotaEletronicaItens::PermitirEdicao(bool compondo) {
  // The casts give the initializer list a single element type. The quantity and CFOP edits are
  // data-bound, yet they turn read-only here.
  for (QLineEdit* e : {edProduto, static_cast<QLineEdit*>(edQuantidade), static_cast<QLineEdit*>(edCFOP)})
    e->setReadOnly(!compondo);
  // A code typed for a note no longer open would start an item in the next one.
  if (!compondo) edProduto->clear();
}

void TNotaEletronicaItens::AjustarNatureza(bool devolucao) {
  for (TDBEdit* e : {DBEdit15, DBEdit6, DBEdit12, edValorICMS}) e->setReadOnly(!devolucao);
  // ClickFocus keeps a widget clickable but out of the Tab chain; StrongFocus puts it back in.
  const Qt::FocusPolicy politica = devolucao ? Qt::StrongFocus : Qt::ClickFocus;
  for (QWidget* w : std::initializer_list<QWidget*>{
           DBEdit81Descricao, edCodProdNFe, DBEdit15, DBEdit6, DBEdit12, edValorICMS, edTotBCICMS, edTotICMS, edTotBCST,
           edTotST, edTotIPI, edTotBCISSQN, edTotISSQN, edTotFrete, edTotDesconto, edTotDespesas, edQtdItens}) {
    w->setFocusPolicy(politica);
  }
}

// DBEdit6 carries Tab focus only after AjustarNatureza(true), so this tells whether a return
// nature is in force.
bool TNotaEletronicaItens::BaseAlcancavel() const { return (DBEdit6->focusPolicy() & Qt::TabFocus) != 0; }

void TNotaEletronicaItens::LigarLeitor() {
  // Calling it again while the reader is active opens nothing twice.
  if (Leitor.Ativo()) return;
  try {
    Leitor.Ativar();
  } catch (const serial::ESerialError&) {
    return;  // no reader on this workstation: codes are typed
  }
  // Created only after a successful Ativar. Each readable signal makes the reader read what is
  // pending.
  notificador_ = std::make_unique<QSocketNotifier>(Leitor.Descritor(), QSocketNotifier::Read);
  connect(notificador_.get(), &QSocketNotifier::activated, this, Protegido([this] { Leitor.LerDisponivel(); }));
}

void TNotaEletronicaItens::DesligarLeitor() {
  // The notifier goes first so it stops watching the descriptor before the reader closes it.
  notificador_.reset();
  Leitor.Desativar();
}

void TNotaEletronicaItens::LeitorLeCodigo(const std::string& codigo) {
  if (!NotaEditando()) return;
  std::string_view texto = codigo;
  // Only one leading 'F' is dropped: "F123" reaches SoDigitos as "123", and "123" passes whole.
  if (!texto.empty() && texto.front() == 'F') texto.remove_prefix(1);
  edProduto->setText(QString::fromStdString(SoDigitos(texto)));
  edProduto->setFocus();
}

void TNotaEletronicaItens::MostrarPosicao() {
  if (!ligacao_.StatusItem) return;
  const db::TQuery& d = *ligacao_.Detalhes;
  // A closed list or a row number of 0 or less clears the panel; the third row shows "Item: 3".
  ligacao_.StatusItem(d.Active() && d.RecNo() > 0 ? "Item: " + std::to_string(d.RecNo()) : std::string());
}

void TNotaEletronicaItens::MostrarQuantidade() {
  const db::TQuery& d = *ligacao_.Detalhes;
  // A closed list shows an empty count rather than "0".
  edQtdItens->setText(d.Active() ? QString::number(d.RecordCount()) : QString());
}

void TNotaEletronicaItens::Focar(QPushButton* botao) {
  if (botao != nullptr) botao->setFocus();
}

bool TNotaEletronicaItens::MudaLinhaDaLista(const QObject* objeto, const QEvent* evento) const {
  const QEvent::Type tipo = evento->type();
  // On the viewport, presses and double clicks count, since either can select another row.
  if (objeto == DBGrid1->viewport())
    return tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick;
  if (objeto != DBGrid1 || tipo != QEvent::KeyPress) return false;
  const auto* tecla = static_cast<const QKeyEvent*>(evento);
  switch (tecla->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      // A letter searches the list and moves to the row found.
      return !tecla->text().isEmpty() && tecla->text().front().isPrint();
  }
}

bool TNotaEletronicaItens::eventFilter(QObject* objeto, QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  // Moving in the list would post the item in the editors unchecked.
  if (ItemEditando() && MudaLinhaDaLista(objeto, evento)) return !ConfirmarAntes();
  // A number left unfinished is told by its edit, which takes the focus
  // back: neither it nor the field the focus passed through was left, and
  // the item's arithmetic waits for its value.
  const auto* numero = qobject_cast<const TDBEdit*>(objeto);
  // The widget now holding focus: an unfinished number there also holds back the exit of the
  // control being left.
  const auto* destino = qobject_cast<const TDBEdit*>(QApplication::focusWidget());
  const bool inacabado = (numero != nullptr && numero->NumeroInacabado()) ||
                         (destino != nullptr && destino != objeto && destino->NumeroInacabado());
  // Each exit handler runs only on a real exit away from a finished number.
  if (tipo == QEvent::FocusOut && SaidaReal(evento) && !inacabado) {
    if (objeto == edProduto) {
      const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
      // The reason is passed on so DBEdit81Exit can tell Tab or Enter from a click.
      DBEdit81Exit(motivo);
      // The editors open only now, after Tab chose past them: it goes on into the item.
      if (motivo == Qt::TabFocusReason && ItemEditando() && pnEditores_->isEnabled())
        (BaseAlcancavel() ? static_cast<QWidget*>(DBEdit81Descricao) : edQuantidade)->setFocus(Qt::TabFocusReason);
    }
    // Quantity and unit value share one handler, since either one changes the item's value.
    if (objeto == edQuantidade || objeto == edValorUnitario) edQuantidadeExit();
    if (objeto == DBEdit48) DBEdit48Exit();
    if (objeto == DBEdit15) DBEdit15Exit();
    if (objeto == DBEdit6) DBEdit6Exit();
    if (objeto == DBEdit12) DBEdit12Exit();
    // Skipped while totaisAdiante_ is set, because GravarItem sums the totals itself right after.
    if (objeto == DBEdit10 && !totaisAdiante_) Recalculartotais();
  } else if (tipo == QEvent::FocusIn && objeto == edCFOP && SaidaReal(evento)) {
    edCFOPEnter();
  } else if (tipo == QEvent::KeyPress && objeto == DBEdit10) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ConfirmarItem();
      // Consumed so the window does not also act on Enter.
      return true;
    }
  }
  return QWidget::eventFilter(objeto, evento);
}
