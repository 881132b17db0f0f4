/*
 * Gives each empty window the object name it was made under.
 */
#include "JanelasPendentes.h"

TJanelaPendente::TJanelaPendente(const char* nome, QWidget* parent) : QDialog(parent) { setObjectName(nome); }
