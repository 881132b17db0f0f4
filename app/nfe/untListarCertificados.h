#pragma once
// The certificate-choice window: the certificates of the user's store that
// carry a CNPJ, one per row, from which the operator picks the one whose
// serial number the NF-e settings keep.

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <string>

class TListaCertificados;

class TfrSelecionarCertificado : public QDialog {
  Q_OBJECT

 public:
  explicit TfrSelecionarCertificado(QWidget* parent = nullptr);

  QTableWidget* StringGrid1;  // header row fixed; one empty data row until filled
  QPushButton* btnCancelar;
  QPushButton* btnOK;  // accepts (modal result 1)

  // Sizes and titles the columns and lists the records that have a CNPJ, in
  // list order: serial, holder, CNPJ, expiry (DD/MM/YYYY) and issuer. With none
  // the one empty row stays.
  void Preencher(const TListaCertificados& lista);
  // Column 0 of the selected row (the first row when none is); empty for an empty row.
  std::string NumeroSerieEscolhido() const;
};
