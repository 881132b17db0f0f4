#pragma once
// The recipient search of the NF-e entry window: everyone a note can go to
// (PC_DESTINATARIOS: customers C, suppliers F, the issuer E), all of them or one
// kind by the radio buttons; a typed text moves to a row by name, CPF or CNPJ.
// The caller reads COD and the recipient columns of the current row.

#include <QRadioButton>
#include <memory>

#include "PesquisaBase.h"

class TfrmPesDestinatarios : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesDestinatarios(QWidget* parent = nullptr);

  QRadioButton* RadioButton1;  // "Todos"
  QRadioButton* RadioButton2;  // "Clientes"
  QRadioButton* RadioButton3;  // "Fornecedores"
  QRadioButton* RadioButton4;  // "Emitente"

  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();

 protected:
  void FormShow() override;
  bool FormKeyPress(QChar tecla) override;

 private:
  // The whole statement for one kind (empty: everyone), then the list reopened.
  void Listar(const char* tipo);
};

extern std::unique_ptr<TfrmPesDestinatarios> frmPesDestinatarios;
