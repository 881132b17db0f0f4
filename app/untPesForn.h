#pragma once
// The supplier search: every supplier in name order; a typed text moves to a
// supplier by name, trade name, CNPJ or code. Made afresh for each use; the
// supplier registration reads COD.

#include "PesquisaBase.h"

class TfrmPesForn : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesForn(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  bool FormKeyPress(QChar tecla) override;
};
