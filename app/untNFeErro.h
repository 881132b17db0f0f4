#pragma once
// The note's error window: the tax authority's code and reason of a refused
// note and a log of what happened, shown modally by the management window.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

class TfrmNFeErro : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNFeErro(QWidget* parent = nullptr);

  QLabel* lbTitulo;
  QLabel* lbErro;
  QLabel* lbMensagem;
  QPlainTextEdit* memoLog;
  QToolButton* btFechar;  // also Escape

  void btFecharClick();
};
