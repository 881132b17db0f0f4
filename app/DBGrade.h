#pragma once
// Data-aware grid: a table model over a dataset's rows as read (a dataset that
// fetches on demand gives the view its rows as they are read, and reads more
// when the view scrolls to the last of them), and a table
// view that selects whole rows, paints alternate rows in two colours and keeps
// its selected row and the dataset's current row the same. A column marked
// editable takes typed values: each one is written to its row and posted, and
// the dataset posts no row while a number cell shows one unfinished. An
// owner may colour cells by their row's values through a cell-colour function.
// The model lets go of its source when the source is destroyed: a window frees
// its sources before its base class hides and frees the grids, and the grid
// then shows no rows instead of reading freed memory.

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DBFonte.h"

class QLineEdit;

// Rows a list that fetches on demand reads at a time: more than its grid shows
// at once, so that opening it costs one read.
inline constexpr int kLinhasPorLeitura = 100;

struct TColunaGrade {
  std::string Campo;
  QString Titulo;       // empty: the field's name
  std::string Formato;  // display format, as TextoExibicao takes it
  int Largura = 0;      // pixels; 0 leaves the view's default
  bool Editavel = false;
  std::string Mascara{};  // edit mask of a text column, as TextoComMascara takes it
};

class TDBGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TDBGridModel(TDataSource& fonte, QObject* parent = nullptr);

  // No columns: every field of the dataset, as it opens.
  void SetColunas(std::vector<TColunaGrade> colunas);
  const std::vector<TColunaGrade>& Colunas() const { return colunas_; }
  // The field a shown column (0-based) reads; empty outside the columns.
  std::string Campo(int coluna) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Edits the cell's row, sets the field from the text and posts; a refused
  // value goes to the error box and leaves the row as it was. A number cell
  // refuses a text that holds no value yet ("1.5", "-", ","), as the fields
  // do, naming the column.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // The decimals a number column takes as typed (CasasDigitadas); nothing
  // for a column of another kind.
  std::optional<int> Casas(int coluna) const;
  // A number cell's text that cannot be written to its column is told,
  // naming the column, and true returned.
  bool RecusarNumero(int coluna, const std::string& texto) const;

  // Null once the source has been destroyed.
  TDataSource* Fonte() const { return fonte_; }
  // The source's dataset while it is open; null when closed or the source is gone.
  db::TQuery* Aberto() const;
  // The field's value in a row (0-based) as read, without moving the current
  // row; nullptr when the dataset is closed, has no such field or no such row.
  const db::TValue* Valor(int linha, std::string_view campo) const;

 signals:
  // A value typed into the cell was written to its row and posted.
  void CelulaGravada(const QModelIndex& indice);

 private:
  QPointer<TDataSource> fonte_;
  std::vector<TColunaGrade> colunas_;
  std::vector<TColunaGrade> todas_;  // every field, when no columns were given
  int linhas_ = 0;                   // the rows the view was told of

  const std::vector<TColunaGrade>& Usadas() const { return colunas_.empty() ? todas_ : colunas_; }
  void Recarregar();
  void LinhasLidas();
  void LinhasGravadas();
};

// What a cell-colour function may change of one cell; what it leaves unset
// keeps the grid's own look (selection colours included).
struct TParametrosCelula {
  std::optional<QColor> CorFonte;
  std::optional<QColor> Fundo;
  bool Negrito = false;
};

// Asked for each cell as it is drawn: the row (0-based, as in Valor), the
// column's field and whether the row is the selected one.
using TCoresCelula = std::function<void(const TDBGridModel& modelo, int linha, const std::string& campo,
                                        bool selecionada, TParametrosCelula& celula)>;

class TDBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TDBGrid(QWidget* parent = nullptr);
  ~TDBGrid() override;

  // The grid shows the source's dataset; once the source is destroyed it shows nothing.
  void SetFonte(TDataSource* fonte, std::vector<TColunaGrade> colunas = {});
  TDBGridModel* Modelo() const { return modelo_; }
  // An empty function leaves every cell as the grid draws it.
  void SetCoresCelula(TCoresCelula cores);
  // What the cell-colour function gives for the cell; nothing set without one.
  TParametrosCelula ParametrosCelula(const QModelIndex& indice, bool selecionada) const;
  // Reads the rest of a list read on demand (a wait cursor meanwhile) and
  // makes its last row the current one, shown.
  void IrParaUltima();
  // Writes what the open cell editor holds, as Enter would, and closes it:
  // false when the cell refused it (told already), the editor then staying.
  bool ConfirmarEdicao();
  // While suspended (calls nest), the selection does not follow the
  // dataset's current row: a walk through every row does not scroll the grid
  // row by row. Resumed, the grid shows the current row once.
  void Suspender(bool suspender);

 protected:
  // End and Ctrl+End go to the last row of the whole list, not of the rows read so far.
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  QPointer<TDBGridModel> modelo_;
  QPointer<TDataSource> fonte_;
  int conferencia_ = 0;
  TCoresCelula cores_;
  bool sincronizando_ = false;
  int suspensa_ = 0;

  // The editor of the current cell while one is open.
  QLineEdit* EditorAberto() const;
  // Asked before the source's dataset posts: an editor open on a number
  // cell with a text that holds no value yet is told and stops the post.
  std::optional<std::string> ConferirEdicao();

  void SelecionarAtual();
  void LinhaEscolhida(const QModelIndex& atual);
  void AplicarLarguras();
  int LarguraInteira(std::size_t coluna) const;
  int LarguraLinhas(int coluna, int primeira, int ultima) const;
  void AlargarParaLinhas(int primeira, int ultima);
};

// Suspends `grade` (may be null) for its lifetime.
class TGradeSuspensa {
 public:
  explicit TGradeSuspensa(TDBGrid* grade) : grade_(grade) {
    if (grade_ != nullptr) grade_->Suspender(true);
  }
  ~TGradeSuspensa() {
    if (grade_ != nullptr) grade_->Suspender(false);
  }
  TGradeSuspensa(const TGradeSuspensa&) = delete;
  TGradeSuspensa& operator=(const TGradeSuspensa&) = delete;

 private:
  QPointer<TDBGrid> grade_;
};
