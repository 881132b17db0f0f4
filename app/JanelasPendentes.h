#pragma once
// Windows made at start-up or opened from the main window whose content comes
// later: each is an empty window under its own name that shows and does nothing.

#include <QDialog>

class TJanelaPendente : public QDialog {
  Q_OBJECT

 public:
  TJanelaPendente(const char* nome, QWidget* parent);
};

#define FISCORA_JANELA_PENDENTE(Classe, nome)                                     \
  class Classe : public TJanelaPendente {                                         \
   public:                                                                        \
    explicit Classe(QWidget* parent = nullptr) : TJanelaPendente(nome, parent) {} \
  };

FISCORA_JANELA_PENDENTE(TfrSelecionarCertificado, "frSelecionarCertificado")

#undef FISCORA_JANELA_PENDENTE
