#pragma once
// Data-aware grid: a table model over a dataset's rows as read, and a table
// view that selects whole rows, paints alternate rows in two colours and keeps
// its selected row and the dataset's current row the same. A column marked
// editable takes typed values: each one is written to its row and posted.

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <string>
#include <vector>

#include "DBFonte.h"

struct TColunaGrade {
  std::string Campo;
  QString Titulo;       // empty: the field's name
  std::string Formato;  // display format, as TextoExibicao takes it
  int Largura = 0;      // pixels; 0 leaves the view's default
  bool Editavel = false;
};

class TDBGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TDBGridModel(TDataSource& fonte, QObject* parent = nullptr);

  // No columns: every field of the dataset, as it opens.
  void SetColunas(std::vector<TColunaGrade> colunas);
  const std::vector<TColunaGrade>& Colunas() const { return colunas_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Edits the cell's row, sets the field from the text and posts; a refused
  // value goes to the error box and leaves the row as it was.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  TDataSource& Fonte() const { return fonte_; }

 private:
  TDataSource& fonte_;
  std::vector<TColunaGrade> colunas_;
  std::vector<TColunaGrade> todas_;  // every field, when no columns were given

  const std::vector<TColunaGrade>& Usadas() const { return colunas_.empty() ? todas_ : colunas_; }
  void Recarregar();
};

class TDBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TDBGrid(QWidget* parent = nullptr);

  // The grid shows the source's dataset; the source must outlive the grid's use of it.
  void SetFonte(TDataSource* fonte, std::vector<TColunaGrade> colunas = {});
  TDBGridModel* Modelo() const { return modelo_; }

 private:
  QPointer<TDBGridModel> modelo_;
  bool sincronizando_ = false;

  void SelecionarAtual();
  void LinhaEscolhida(const QModelIndex& atual);
  void AplicarLarguras();
};
