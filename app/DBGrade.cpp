#include "DBGrade.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "CausasBanco.h"
#include "DBControles.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Exception.h"
#include "NumeroDigitado.h"
#include "Protecao.h"

namespace {

// A cell's text that holds no number yet: a thousands group unfinished, a
// sign or a mark alone.
bool NumeroInacabado(const std::string& texto, int casas) {
  return MilharIncompleto(texto) || NumeroSemValor(texto, casas);
}

}  // namespace

TDBGridModel::TDBGridModel(TDataSource& fonte, QObject* parent) : QAbstractTableModel(parent), fonte_(&fonte) {
  connect(&fonte, &TDataSource::Mudou, this, Protegido([this](db::TDataEvent e) {
    if (e == db::TDataEvent::Opened || e == db::TDataEvent::Closed) Recarregar();
    if (e == db::TDataEvent::RowsChanged) LinhasGravadas();
    if (e == db::TDataEvent::RowsFetched) LinhasLidas();
  }));
  // The guarded pointer is already null here, so the reset shows no rows.
  connect(&fonte, &QObject::destroyed, this, Protegido([this] { Recarregar(); }));
  Recarregar();
}

void TDBGridModel::SetColunas(std::vector<TColunaGrade> colunas) {
  colunas_ = std::move(colunas);
  Recarregar();
}

void TDBGridModel::Recarregar() {
  beginResetModel();
  todas_.clear();
  linhas_ = 0;
  if (db::TQuery* q = Aberto()) {
    for (int i = 0; i < q->FieldCount(); ++i) todas_.push_back({q->Fields(i).FieldName(), {}, {}, 0});
    linhas_ = q->RecordCount();
  }
  endResetModel();
}

void TDBGridModel::LinhasGravadas() {
  // Only the row changed is told: the view keeps its current cell (and the
  // editor it is moving from), and measures that row alone, whatever the
  // number of rows.
  db::TQuery* q = Aberto();
  if (q == nullptr) {
    Recarregar();
    return;
  }
  using TTipo = db::TQuery::TRowChange::TKind;
  const db::TQuery::TRowChange& mudou = q->LastRowChange();
  const int total = q->RecordCount();
  const int linha = mudou.Row;
  if (mudou.Kind == TTipo::Inserted && total == linhas_ + 1 && linha >= 0 && linha <= linhas_) {
    beginInsertRows({}, linha, linha);
    linhas_ = total;
    endInsertRows();
  } else if (mudou.Kind == TTipo::Removed && total == linhas_ - 1 && linha >= 0 && linha < linhas_) {
    beginRemoveRows({}, linha, linha);
    linhas_ = total;
    endRemoveRows();
  } else if (mudou.Kind == TTipo::Written && total == linhas_ && linha >= 0 && linha < linhas_) {
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
  } else {
    Recarregar();
  }
}

void TDBGridModel::LinhasLidas() {
  db::TQuery* q = Aberto();
  const int total = q != nullptr ? q->RecordCount() : 0;
  if (total <= linhas_) return;
  beginInsertRows({}, linhas_, total - 1);
  linhas_ = total;
  endInsertRows();
}

bool TDBGridModel::canFetchMore(const QModelIndex& parent) const {
  db::TQuery* q = Aberto();
  return !parent.isValid() && q != nullptr && q->CanFetchMore();
}

void TDBGridModel::fetchMore(const QModelIndex& parent) {
  db::TQuery* q = Aberto();
  if (parent.isValid() || q == nullptr) return;
  try {
    q->FetchMore();
  } catch (const std::exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

db::TQuery* TDBGridModel::Aberto() const {
  if (fonte_ == nullptr || !fonte_->DataSet().Active()) return nullptr;
  return &fonte_->DataSet();
}

std::string TDBGridModel::Campo(int coluna) const {
  const auto& usadas = Usadas();
  if (coluna < 0 || static_cast<std::size_t>(coluna) >= usadas.size()) return {};
  return usadas[static_cast<std::size_t>(coluna)].Campo;
}

int TDBGridModel::rowCount(const QModelIndex& parent) const {
  db::TQuery* q = Aberto();
  return parent.isValid() || q == nullptr ? 0 : linhas_;
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Usadas().size());
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
  db::TQuery* q = Aberto();
  const bool edicao = role == Qt::EditRole;
  if (!index.isValid() || q == nullptr || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && !edicao))
    return {};
  const TColunaGrade& coluna = Usadas().at(static_cast<std::size_t>(index.column()));
  const db::TField* campo = q->FindField(coluna.Campo);
  const db::TValue* lido = Valor(index.row(), coluna.Campo);
  if (lido == nullptr) return {};
  const db::TValue& valor = *lido;
  if (role == Qt::TextAlignmentRole) {
    const bool numero = campo->DataKind() == db::TValueKind::Integer || campo->DataKind() == db::TValueKind::Float;
    return QVariant::fromValue(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
  }
  // The editor starts from the plain value, as the edits do while editing.
  if (edicao) return QString::fromStdString(valor.DisplayText());
  if (!coluna.Mascara.empty() && !valor.IsNull())
    return QString::fromStdString(TextoComMascara(valor.DisplayText(), coluna.Mascara));
  return QString::fromStdString(TextoExibicao(valor, coluna.Formato));
}

const db::TValue* TDBGridModel::Valor(int linha, std::string_view campo) const {
  db::TQuery* q = Aberto();
  if (q == nullptr || linha < 0 || linha >= q->RecordCount()) return nullptr;
  const db::TField* achado = q->FindField(campo);
  if (achado == nullptr) return nullptr;
  int indice = 0;
  while (&q->Fields(indice) != achado) ++indice;
  return &q->RowValue(linha + 1, indice);
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && Usadas().at(static_cast<std::size_t>(index.column())).Editavel) f |= Qt::ItemIsEditable;
  return f;
}

std::optional<int> TDBGridModel::Casas(int coluna) const {
  db::TQuery* q = Aberto();
  const db::TField* campo = q != nullptr ? q->FindField(Campo(coluna)) : nullptr;
  return campo != nullptr ? CasasDigitadas(*campo) : std::nullopt;
}

bool TDBGridModel::RecusarNumero(int coluna, const std::string& texto) const {
  const std::optional<int> casas = Casas(coluna);
  if (!casas) return false;
  const std::string nome = headerData(coluna, Qt::Horizontal).toString().toStdString();
  if (NumeroInacabado(texto, *casas)) {
    AvisarMilharIncompleto(nome, texto);
    return true;
  }
  if (!LerNumeroDigitado(texto, *casas)) {
    AvisarNaoNumero(nome, texto, *casas);
    return true;
  }
  return false;
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  db::TQuery* q = Aberto();
  if (role != Qt::EditRole || q == nullptr || !(flags(index) & Qt::ItemIsEditable)) return false;
  const TColunaGrade& coluna = Usadas().at(static_cast<std::size_t>(index.column()));
  std::string texto = value.toString().toStdString();
  // A number cell reads what a number field reads; what gives no number is
  // told, naming the column, and nothing is written. Emptied, it holds none.
  if (RecusarNumero(index.column(), texto)) return false;
  const std::optional<int> casas = Casas(index.column());
  if (casas) texto = *LerNumeroDigitado(texto, *casas);
  const bool editava = fonte_->Editando();
  try {
    q->SetRecNo(index.row() + 1);
    q->Edit();
    db::TField& campo = q->FieldByName(coluna.Campo);
    if (casas && texto.empty())
      campo.Clear();
    else
      campo.SetAsString(texto);
    q->Post();
  } catch (const db::EPostRefused&) {
    // Another control of the row holds what is no value yet, and said so.
    if (!editava) q->Cancel();
    return false;
  } catch (const Exception& e) {
    q->Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return false;
  }
  emit dataChanged(index, index);
  emit CelulaGravada(index);
  return true;
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (section < 0 || section >= columnCount()) return {};
  const TColunaGrade& coluna = Usadas()[static_cast<std::size_t>(section)];
  return coluna.Titulo.isEmpty() ? QString::fromStdString(coluna.Campo) : coluna.Titulo;
}

// ---- TDBGrid

namespace {

// Applies the grid's cell-colour function to each cell it paints; a selected
// cell takes its colours through the highlight roles, so the style still draws
// it as selected.
class TDelegadoCores : public QStyledItemDelegate {
 public:
  explicit TDelegadoCores(TDBGrid& grade) : QStyledItemDelegate(&grade), grade_(grade) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const bool selecionada = opcao->state.testFlag(QStyle::State_Selected);
    const TParametrosCelula p = grade_.ParametrosCelula(indice, selecionada);
    if (p.Negrito) opcao->font.setBold(true);
    if (p.CorFonte) opcao->palette.setColor(selecionada ? QPalette::HighlightedText : QPalette::Text, *p.CorFonte);
    if (p.Fundo) {
      if (selecionada)
        opcao->palette.setColor(QPalette::Highlight, *p.Fundo);
      else
        opcao->backgroundBrush = *p.Fundo;
    }
  }

 private:
  TDBGrid& grade_;
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The row a command acts on changes by arrows, a click or a search, never
  // by Tab: Tab and Backtab leave the list.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
}

TDBGrid::~TDBGrid() {
  if (fonte_ != nullptr) fonte_->RemoverConferencia(conferencia_);
}

void TDBGrid::SetFonte(TDataSource* fonte, std::vector<TColunaGrade> colunas) {
  QPointer<TDBGridModel> anterior = modelo_;
  modelo_ = fonte != nullptr ? new TDBGridModel(*fonte, this) : nullptr;
  setModel(modelo_);
  // The model let go still follows the source until it is deleted: what it
  // tells must not reach this grid, which would measure the new model then.
  if (anterior != nullptr) {
    disconnect(anterior, nullptr, this, nullptr);
    anterior->deleteLater();
  }
  if (fonte_ != nullptr) fonte_->RemoverConferencia(conferencia_);
  fonte_ = fonte;
  if (fonte == nullptr) return;
  conferencia_ = fonte->AdicionarConferencia(this, [this] { return ConferirEdicao(); });
  modelo_->SetColunas(std::move(colunas));
  connect(modelo_, &QAbstractItemModel::modelReset, this, Protegido([this] {
            AplicarLarguras();
            SelecionarAtual();
          }));
  connect(fonte, &TDataSource::Mudou, this, Protegido([this](db::TDataEvent e) {
            // A row added is the current one; one written in place keeps the cell the user moved to.
            const db::TQuery* q = modelo_ != nullptr ? modelo_->Aberto() : nullptr;
            if (e == db::TDataEvent::Scrolled || (e == db::TDataEvent::RowsChanged && q != nullptr &&
                                                  q->LastRowChange().Kind == db::TQuery::TRowChange::TKind::Inserted))
              SelecionarAtual();
          }));
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Protegido([this](const QModelIndex& atual) { LinhaEscolhida(atual); }));
  // Rows added or changed later may be wider than the first ones; a column
  // only grows, measured on those rows alone.
  connect(modelo_, &QAbstractItemModel::rowsInserted, this,
          Protegido([this](const QModelIndex&, int primeira, int ultima) { AlargarParaLinhas(primeira, ultima); }));
  connect(modelo_, &QAbstractItemModel::dataChanged, this,
          Protegido([this](const QModelIndex& de, const QModelIndex& ate) { AlargarParaLinhas(de.row(), ate.row()); }));
  // A row removed may have been the widest: measured all again, as when the rows were read.
  connect(modelo_, &QAbstractItemModel::rowsRemoved, this, Protegido([this] {
            AplicarLarguras();
            SelecionarAtual();
          }));
  AplicarLarguras();
  SelecionarAtual();
}

void TDBGrid::SetCoresCelula(TCoresCelula cores) {
  cores_ = std::move(cores);
  if (cores_ && dynamic_cast<TDelegadoCores*>(itemDelegate()) == nullptr) setItemDelegate(new TDelegadoCores(*this));
  viewport()->update();
}

TParametrosCelula TDBGrid::ParametrosCelula(const QModelIndex& indice, bool selecionada) const {
  TParametrosCelula p;
  if (!cores_ || modelo_ == nullptr || !indice.isValid()) return p;
  cores_(*modelo_, indice.row(), modelo_->Campo(indice.column()), selecionada, p);
  return p;
}

void TDBGrid::AplicarLarguras() {
  if (modelo_ == nullptr) return;
  const auto& colunas = modelo_->Colunas();
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    const int c = static_cast<int>(i);
    const int dada = colunas[i].Largura > 0 ? colunas[i].Largura : horizontalHeader()->defaultSectionSize();
    setColumnWidth(c, std::max(dada, LarguraInteira(i)));
  }
}

// What a column needs to show its title and the rows in view whole: a width
// given in pixels for another platform's font would cut them ("S..." for SP).
int TDBGrid::LarguraInteira(std::size_t coluna) const {
  const int c = static_cast<int>(coluna);
  // Measured on rows the view does not hold yet, the view's own measure never ends.
  if (verticalHeader()->count() != modelo_->rowCount()) return horizontalHeader()->sectionSizeHint(c);
  return std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
}

// What the cells of rows `primeira` to `ultima` of a column need, measured as
// the view measures a column's rows.
int TDBGrid::LarguraLinhas(int coluna, int primeira, int ultima) const {
  QStyleOptionViewItem opcao;
  initViewItemOption(&opcao);
  int largura = 0;
  for (int linha = std::max(primeira, 0); linha <= ultima && linha < modelo_->rowCount(); ++linha) {
    const QModelIndex indice = modelo_->index(linha, coluna);
    largura = std::max(largura, itemDelegateForIndex(indice)->sizeHint(opcao, indice).width());
  }
  return showGrid() ? largura + 1 : largura;
}

void TDBGrid::AlargarParaLinhas(int primeira, int ultima) {
  if (modelo_ == nullptr || ultima < primeira) return;
  ensurePolished();
  const auto& colunas = modelo_->Colunas();
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    const int c = static_cast<int>(i);
    if (const int inteira = LarguraLinhas(c, primeira, ultima); columnWidth(c) < inteira) setColumnWidth(c, inteira);
  }
}

void TDBGrid::Suspender(bool suspender) {
  suspensa_ += suspender ? 1 : -1;
  if (suspensa_ == 0) SelecionarAtual();
}

void TDBGrid::SelecionarAtual() {
  if (modelo_ == nullptr || sincronizando_ || suspensa_ > 0) return;
  const db::TQuery* q = modelo_->Aberto();
  sincronizando_ = true;
  if (q != nullptr && q->RecNo() > 0 && modelo_->columnCount() > 0) {
    // The row follows the dataset; the column stays where the user put it,
    // so a click on a cell of another row edits that cell.
    const int coluna = std::clamp(currentIndex().column(), 0, modelo_->columnCount() - 1);
    const QModelIndex indice = modelo_->index(q->RecNo() - 1, coluna);
    selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(indice);
  } else {
    selectionModel()->clear();
  }
  sincronizando_ = false;
}

void TDBGrid::IrParaUltima() {
  db::TQuery* q = modelo_ != nullptr ? modelo_->Aberto() : nullptr;
  if (q == nullptr) return;
  if (q->CanFetchMore()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      q->FetchAll();
    } catch (const std::exception& e) {
      QApplication::restoreOverrideCursor();
      Dialogos().Excecao(TextoFalha(e));
      return;
    }
    QApplication::restoreOverrideCursor();
  }
  if (!q->IsEmpty()) q->Last();
}

QLineEdit* TDBGrid::EditorAberto() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  // The delegate makes its editor a child of the viewport.
  for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

std::optional<std::string> TDBGrid::ConferirEdicao() {
  QLineEdit* editor = EditorAberto();
  if (editor == nullptr || modelo_ == nullptr) return std::nullopt;
  const std::string texto = editor->text().toStdString();
  const std::optional<int> casas = modelo_->Casas(currentIndex().column());
  // A text that is no number at all is refused once confirmed; the row as
  // stored may go meanwhile.
  if (!casas || !NumeroInacabado(texto, *casas)) return std::nullopt;
  modelo_->RecusarNumero(currentIndex().column(), texto);
  editor->setFocus();
  return NumeroIncompleto(modelo_->headerData(currentIndex().column(), Qt::Horizontal).toString().toStdString(), texto);
}

bool TDBGrid::ConfirmarEdicao() {
  QLineEdit* editor = EditorAberto();
  if (editor == nullptr || modelo_ == nullptr) return true;
  const QModelIndex indice = currentIndex();
  const QString texto = editor->text();
  if (modelo_->RecusarNumero(indice.column(), texto.toStdString())) {
    editor->setFocus();
    return false;
  }
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void TDBGrid::keyPressEvent(QKeyEvent* evento) {
  const Qt::KeyboardModifiers mods = evento->modifiers() & ~Qt::KeypadModifier;
  if (evento->key() == Qt::Key_End && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
    IrParaUltima();
    evento->accept();
    return;
  }
  QTableView::keyPressEvent(evento);
}

void TDBGrid::LinhaEscolhida(const QModelIndex& atual) {
  if (sincronizando_ || !atual.isValid() || modelo_ == nullptr) return;
  db::TQuery* q = modelo_->Aberto();
  if (q == nullptr || q->RecNo() == atual.row() + 1) return;
  sincronizando_ = true;
  try {
    q->SetRecNo(atual.row() + 1);
  } catch (const db::EPostRefused&) {
    // A control of the row holds what is no value yet, and said so.
  } catch (const std::exception& e) {
    // Leaving an edited row posts it; a refused post keeps the row.
    Dialogos().Excecao(TextoFalha(e));
  }
  sincronizando_ = false;
  SelecionarAtual();
}
