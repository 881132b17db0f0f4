#include "BotaoRapido.h"

TBotaoRapido::TBotaoRapido(const QString& texto, QWidget* pai, const char* nome) : QPushButton(texto, pai) {
  if (nome != nullptr) setObjectName(nome);
  setFlat(true);
  setFocusPolicy(Qt::NoFocus);
  // Enter moves between fields; it never presses a button nobody aimed at.
  setAutoDefault(false);
}
