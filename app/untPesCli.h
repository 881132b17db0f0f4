#pragma once
// The customer search: the customer list in name order (all, retail or
// wholesale customers when the terminal sells wholesale); a typed text moves
// to a customer by name, CPF, nickname or code, F3 to the next one by name or
// nickname; the phonetic search moves by, or filters on, the phonetic key of
// the name. The customer registration reads COD.

#include <QCheckBox>
#include <QRadioButton>
#include <memory>
#include <string>

#include "PesquisaBase.h"

class TfrmPesCli : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesCli(QWidget* parent = nullptr);

  QCheckBox* CheckBox1;        // "Usar Busca Fonética"
  QRadioButton* RadioButton1;  // "Pesquisar Foneticamente"
  QRadioButton* RadioButton2;  // "Filtro fonétco"

  void CheckBox1Click();

 protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* evento) override;
  bool FormKeyPress(QChar tecla) override;

 private:
  std::string lembrado_;  // the text F3 searches on with
  std::string atacado_;   // the terminal's ATACADO option

  void Listar(const char* filtro, const char* painel);
  void LocalizarTexto(QChar tecla);
  void LocalizarProximo();
  void FiltrarFonetica(QChar tecla);
  void LocalizarFonetica(QChar tecla);
  void NaoEncontradoCliente();
};

extern std::unique_ptr<TfrmPesCli> frmPesCli;
