#pragma once
// The NCM search: the list holds the NCM rows whose description matches the
// typed text by the chosen mode or whose code begins with the text's digits.
// The product registration reads NCMCOD.

#include <memory>
#include <string>
#include <string_view>

#include "PesquisaBase.h"

class TfrmPesNCM : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesNCM(QWidget* parent = nullptr);

  TGrupoModos* Modos;

 protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* evento) override;
  bool FormKeyPress(QChar tecla) override;
  // Set by "OK", never read: the list closes with the window only when the caller closes it.
  void FormClose() override {}
};

extern std::unique_ptr<TfrmPesNCM> frmPesNCM;

// CODE of the NCM search for an answer: its digits, the first 8 of them,
// "00000000" when it has none.
std::string CodigoNCM(std::string_view resposta);
