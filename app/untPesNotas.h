#pragma once
// The search of notes not yet transmitted, for editing them again: the caller
// opens the list; a key typed on the window moves to a note by recipient name
// or CPF/CNPJ.

#include <memory>

#include "PesquisaBase.h"

class TfrmPesNotas : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesNotas(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* evento) override;
  bool FormKeyPress(QChar tecla) override;
  // The caller opened the list and closes it.
  void FormClose() override {}
};

extern std::unique_ptr<TfrmPesNotas> frmPesNotas;
