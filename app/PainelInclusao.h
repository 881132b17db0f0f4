#pragma once
// The panel of a small window that appends one row at a time to a dataset:
// "&Novo Item", "&Cancelar", "&Incluir" and the edits bound to the row being
// appended. Idle, only "&Novo Item" is enabled and the edits are unbound,
// read-only and empty; appending, the opposite.

#include <QGroupBox>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "DBControles.h"
#include "DBFonte.h"

// A push button that Enter never presses by default.
QPushButton* NovoBotao(const char* nome, const QString& texto, QWidget* pai);

// The panel "Produto" of these windows: the product's code and description,
// read-only (edCodigo, edDescricao), for the caller to fill or bind.
QGroupBox* PainelProduto(QWidget* pai, TDBEdit*& codigo, TDBEdit*& descricao);

class TPainelInclusao : public QGroupBox {
  Q_OBJECT

 public:
  // `fonte` is the dataset rows are appended to; it must outlive the panel.
  TPainelInclusao(const QString& titulo, TDataSource* fonte, QWidget* parent);

  QPushButton *btNovoItem, *btCancelar, *btIncluir;

  // An edit that shows `campo` of the row being appended.
  void Ligar(TDBEdit* edit, std::string campo);
  void Estado(bool ocioso);

 private:
  TDataSource* fonte_;
  std::vector<std::pair<TDBEdit*, std::string>> edits_;
};
