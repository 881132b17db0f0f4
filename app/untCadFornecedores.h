#pragma once
// The supplier registration: the whole supplier list on one page, browsed with
// the navigator, a new supplier with the default town and today's date, a
// required and checked CNPJ, the municipality lookup and two clipboard helpers.
// Made, shown modally and freed by the main window; the data module must exist.

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>

#include "CadastroBase.h"
#include "DBControles.h"
#include "GravacaoIncerta.h"

// The town, state and postal code a new supplier gets: one installation's
// values, from FISCORA_FORN_CIDADE, FISCORA_FORN_UF and FISCORA_FORN_CEP when set.
struct TPadraoFornecedor {
  std::string Cidade = "SAO PAULO";
  std::string UF = "SP";
  std::string CEP = "01001000";
};
TPadraoFornecedor LerPadraoFornecedor();

class TfrmCadFornecedores : public TfrmCadastro {
  Q_OBJECT

 public:
  explicit TfrmCadFornecedores(QWidget* parent = nullptr, TPadraoFornecedor padrao = LerPadraoFornecedor());
  ~TfrmCadFornecedores() override;

  db::TUpdateSQL upPadrao;
  db::TQuery qrPadrao;  // every supplier, in name order
  std::unique_ptr<TDataSource> dsPadrao;

  QPushButton* btPesquisar;
  QPushButton* btAtualizar;   // "Atualizar F5"
  QPushButton* SpeedButton1;  // municipality
  QLabel* Label21;            // "CNPJ / CPF": double click copies the CNPJ's digits
  QLabel* Label18;            // "Inscrição Estadual": double click pastes digits into IE
  TDBEdit* edCOD;
  TDBEdit* edNOME;
  TDBEdit* edENDERECO;
  TDBEdit* edCIDADE;
  TDBEdit* edUF;
  TDBEdit* edCNPJ;
  TDBEdit* edIE;
  TDBEdit* edCADASTRO;

  void FormShow() override;
  void btNovoClick();
  void btAlterarClick();
  void btexcluirClick();
  void btGravarClick();
  void btCancelarClick();
  void btPesquisarClick();
  void btAtualizarClick();
  void SpeedButton1Click();
  void Label21DblClick();
  void Label18DblClick();
  // The checks of a save, in order; false (after its message) stops it.
  bool CriticarCadastro();

 protected:
  void FormClose() override;
  std::vector<TControleDados*> SempreSomenteLeitura() const override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TPadraoFornecedor padrao_;
  TGravacaoIncerta gravacaoIncerta_;  // a save whose answer the link lost
  TExclusaoIncerta exclusaoIncerta_{"o fornecedor", "Excluir"};  // a deletion whose answer the link lost
  std::string excluido_;                                         // the supplier of that deletion

  // Runs a pending deletion's lookup; false while it cannot be made.
  bool ExclusaoConferida();

  void MontarPagina();
  void Reabrir(const std::string& codigo);
  bool Recusar(const std::string& mensagem, QWidget* foco);
};
