#pragma once
// The note's error window: the tax authority's code and reason of a refused
// note and a log of what happened, shown modally by the management window.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TfrmNFeErro : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNFeErro(QWidget* parent = nullptr);

  QLabel* lbTitulo;
  QLabel* lbErro;
  QLabel* lbMensagem;
  QPlainTextEdit* memoLog;
  QPushButton* btFechar;  // also Escape
  // Hidden until a character is typed: those keys went nowhere.
  QLabel* Digitado;

  void btFecharClick();
};
