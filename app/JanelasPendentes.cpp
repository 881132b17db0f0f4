#include "JanelasPendentes.h"

std::unique_ptr<TfrmPesProd> frmPesProd;
std::unique_ptr<TfrmPesCli> frmPesCli;

TJanelaPendente::TJanelaPendente(const char* nome, QWidget* parent) : QDialog(parent) { setObjectName(nome); }
