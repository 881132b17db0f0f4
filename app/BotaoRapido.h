#pragma once
// The flat button of every window: the "?" and "..." beside a field, the
// small commands of a page, the buttons of a bar. The mouse or its shortcut
// presses it; Tab and Enter pass it by, so typing from field to field never
// stops on it and a space meant for the next field never presses it.

#include <QPushButton>

class TBotaoRapido : public QPushButton {
  Q_OBJECT

 public:
  TBotaoRapido(const QString& texto, QWidget* pai, const char* nome = nullptr);
};
