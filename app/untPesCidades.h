#pragma once
// The municipality search: the municipalities whose name contains the typed
// text, with their state and IBGE codes. Made afresh for each use.

#include "PesquisaBase.h"

class TfrmPesCidades : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesCidades(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  bool FormKeyPress(QChar tecla) override;
};
