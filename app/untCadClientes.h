#pragma once
// The customer registration: one customer at a time (the one the search chose
// or the one just made) on three tabs, with the defaults of a new customer from
// the options, the credit derived from the income, the locks of a restricted
// user, the duplicate checks by name and CPF, the CPF check, the person type
// switch, the municipality lookup, the photo and the record sheet. Made, shown
// modally and freed by the main window; the data module must exist.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <string>

#include "CadastroBase.h"
#include "DBControles.h"
#include "GravacaoIncerta.h"
#include "Transaction.h"

class QGridLayout;

// The folder of the customers' photos (TBOPCOESGERAIS.PATBIN), read when the
// customer window is shown.
extern std::string PastaFotos;

class TfrmCadClientes : public TfrmCadastro {
  Q_OBJECT

 public:
  explicit TfrmCadClientes(QWidget* parent = nullptr);
  ~TfrmCadClientes() override;

  db::TTransaction tsPadrao;  // read committed, newest version, no wait
  db::TUpdateSQL upPadrao;
  db::TQuery qrPadrao;    // the customer whose code is in `cli`
  db::TQuery qrConfig;    // TBOPCOESGERAIS
  db::TQuery qrOpcoes;    // TBOPCOES of the terminal
  db::TQuery qrClientes;  // the duplicate checks
  std::unique_ptr<TDataSource> dsPadrao;

  std::string ArquivoFoto;     // photo file stem of a capture: PastaFotos + "/F" + COD
  std::string ArquivoDialogo;  // the photo dialog's file name (the chosen photo)

  QTabWidget* PageControl1;
  QPushButton* btImprimir;
  QPushButton* btPesquisar;  // one on each tab
  QPushButton* btPesquisar2;
  QPushButton* btPesquisar3;
  QPushButton* btAtualizar;   // "Atualizar F5"
  QPushButton* SpeedButton3;  // municipality
  QPushButton* btFoto;
  QLabel* Image1;

  TDBEdit* edCOD;
  TDBEdit* DBEdit2;  // name
  TDBEdit* edAPELIDO;
  TDBEdit* edDATA_CAD;
  TDBComboBox* DBComboBox3;  // person type
  TDBEdit* edCIDADE;
  TDBEdit* edUF;
  TDBEdit* edRG;
  TDBEdit* edDATA_RG;
  TDBEdit* edORGAO_RG;
  TDBEdit* DBEdit21;  // CPF
  TDBEdit* edCNPJ;
  TDBEdit* edIE;
  TDBEdit* edNASCIMENTO;
  TDBEdit* edNATURALIDADE;
  TDBEdit* edPAI;
  TDBEdit* edMAE;
  TDBEdit* edREFCOMERCIAL1;
  TDBEdit* DBEdit42;  // income
  TDBEdit* edLIMITE;
  TDBEdit* edPRESTACAOMAX;
  TDBEdit* edTIPO;
  TDBCheckBox* ckVIP;
  TDBMemo* edOBS;
  QLabel* lbNome;
  QLabel* lbApelido;
  QLabel* lbRG;          // "RG" / "CNPJ"
  QLabel* lbDataRG;      // "Data Emissão" / "IE"
  QLabel* lbNascimento;  // "Nascimento" / "Data de abertura"

  void FormShow() override;
  void btNovoClick();
  void btAlterarClick();
  void btexcluirClick();
  void btGravarClick();
  void btCancelarClick();
  void btPesquisarClick();
  void btAtualizarClick();
  void btFotoClick();
  void btImprimirClick();
  void SpeedButton3Click();
  void DBEdit2Exit();
  void DBEdit21Exit();
  void DBEdit42Exit();
  void trocaTipoCliente(const std::string& tipo);
  // The published CPF rule over the digits.
  static bool CPF(const std::string& digitos);
  // Empty name, the CPF or CNPJ, then the confirmation; false stops the save.
  bool CriticarCadastro();
  bool DocumentoValido();
  // The IE of a legal entity against the customer's state; false stops the save.
  bool InscricaoValida();
  // The customer shown: person type, photo, hints.
  void qrPadraoAfterScroll();
  // Shows the customer of `codigo` (none when there is no such customer), as
  // the search does on "OK". Database errors reach the caller.
  void AbrirCliente(const std::string& codigo);

 protected:
  void FormClose() override;
  std::vector<TControleDados*> SempreSomenteLeitura() const override;
  void Navegacao() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  std::string cli_;
  // The last save's answer was lost: the next one reads the customer back first.
  TGravacaoIncerta gravacaoIncerta_;
  // The last deletion's answer was lost: the customer is looked up.
  TExclusaoIncerta exclusaoIncerta_{"o cliente", "Excluir"};
  // Runs a pending deletion's lookup; false while it cannot be made.
  bool ExclusaoConferida();
  // Browse mode on the customer of `codigo`, as after a save.
  void MostrarGravado(const std::string& codigo);

  // Layout (untCadClientesTela.cpp).
  void MontarAbas();
  QWidget* MontarPessoais();
  QWidget* MontarAdicionais();
  QWidget* MontarCrediario();
  QPushButton* BotaoPesquisa(QWidget* pagina, const char* nome);
  // The code and name at the top of the second and third tabs.
  QWidget* Topo(QWidget* pagina, const char* aba, QGridLayout*& grade);

  void LiberarCredito(bool valor);
  void FocarPrimeiro();
  bool NovoComPadroes();
  std::string Caixa() const;
  bool ExisteCliente(const char* sql, const std::string& valor, std::string* endereco);
  void CarregarFoto();
};
