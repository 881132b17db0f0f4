#pragma once
// The About box: the program's name and version and the terminal's shop lines
// (LOJA and CAB1 of the TBOPCOES row of the CAIXA named in Config.dat).

#include <QDialog>
#include <QLabel>
#include <memory>

#include "Query.h"

class TfrmSobre : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSobre(QWidget* parent = nullptr);
  ~TfrmSobre() override;

  QLabel* lbPrograma;
  QLabel* lbVersao;
  QLabel* lbLoja;
  QLabel* lbCab1;
  db::TQuery qrOpcoes;

 protected:
  // FormShow: reads the terminal's options row; none leaves the shop lines empty.
  void showEvent(QShowEvent* event) override;
  // FormClose: closes the configuration file and the options query.
  void done(int resultado) override;
};

extern std::unique_ptr<TfrmSobre> frmSobre;
