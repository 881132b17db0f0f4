#pragma once
// The freight-mode dialog: six radio buttons, one per mode, "Gravar" confirms
// (result 1) and "Cancelar" cancels. The caller reads the selected mode; the
// choice is kept for the rest of the run, so the dialog shows the mode chosen
// the last time rather than the note's own.

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class TfrmTipoFrete : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTipoFrete(QWidget* parent = nullptr);

  // The freight codes in the order of the buttons.
  static constexpr std::array<int, 6> kCodigos = {0, 1, 2, 3, 4, 9};

  std::array<QRadioButton*, 6> Opcoes{};
  QPushButton* btGravar;
  QPushButton* btCancelar;

  // The code of the selected button.
  int Modalidade() const;

 protected:
  void done(int resultado) override;
};
