/*
 * Sets the shared search window on the whole CST_PIS_COFINS list with two columns and silver
 * alternate rows; on show it connects, reopens the list and starts the timer.
 */
#include "untPesCST.h"

std::unique_ptr<TfrmPesCST> frmPesCST;

namespace {

// The flag handed to TfrmPesquisa.
bool okPressionado = false;

}  // namespace

TfrmPesCST::TfrmPesCST(QWidget* parent)
    : TfrmPesquisa("frmPesCST", QStringLiteral("Valdrin - Pesquisa de CST - PIS e COFINS"), okPressionado, parent) {
  BitBtn2->setText(QStringLiteral("Cancelar [ESC]"));
  qrPadrao.SetSQL("select * from CST_PIS_COFINS order by ID");
  DefinirColunas({{"ID", "COD", "", 92}, {"DESCRICAO", QStringLiteral("DESCRIÇÃO "), "", 584}});
  DefinirCorAlternada(kCorPrata, true);
  CriarTimer();
}

void TfrmPesCST::FormShow() {
  Conectar();
  Reabrir();
  Timer1->start();
}
