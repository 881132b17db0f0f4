#pragma once
// A borderless service-status box: a title over one status line.

#include <QLabel>
#include <QWidget>
#include <memory>

class TfrmStatus : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmStatus(QWidget* parent = nullptr);

  QLabel* lbTitulo;
  QLabel* lblStatus;

 protected:
  // Centred on the main window (on the screen when there is none).
  void showEvent(QShowEvent* event) override;
};

extern std::unique_ptr<TfrmStatus> frmStatus;
