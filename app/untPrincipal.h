#pragma once
// The main window: menu, speed bar, status bar with the company, operator,
// clock, access level and version, the login on first show, and the orderly
// shutdown. It holds what other windows read: the operator, the access level,
// the barcode-reader flag and the version every note carries.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "Appex.h"

// 1 (full rights) until the login sets the user's level; above 1 restricts editing.
extern int NivelAcesso;

// The NF-e management window lives in the layer above the main window: the
// program hands in how to open it, modally, in its management mode or (with
// configurar) its settings mode. Unset, the menu opens nothing.
extern std::function<void(QWidget* dono, bool configurar)> AbrirGerenciarNFE;
// The NF-e entry window, handed in the same way; unset, "Emitir Nfe" opens nothing.
extern std::function<void(QWidget* dono)> AbrirNotaEletronica;

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmPrincipal(QWidget* parent = nullptr);

  std::string UsaLeitor;  // "N" from the first show; no window sets "S"
  std::string Operador;   // the user name typed at login
  std::string Versao;     // the program's file version

  QAction* CadCliente1;
  QAction* CadProdutos1;
  QAction* CadFornecedores1;
  QAction* Sair1;
  QAction* EmitirNfe1;
  QAction* GerenciarNFE1;
  QAction* Configurar1;
  QAction* ValdrinNFe1;
  QAction* Atualizar1;  // does nothing
  QToolBar* SpeedBar1;
  QStatusBar* StatusBar2;
  QTimer* Timer1;
  TAppException* TratarErros;

  // Panels 0 (company) to 5 of the status bar.
  QLabel* Painel(int indice) const { return paineis_[indice]; }

  // First show: login, caption, version, company check.
  void FormShow();
  // Asks "Finalizar os sistema?"; "Sim" shuts down. True when it did.
  bool PerguntarFinalizar();
  // The four shutdown stages, each guarded on its own; a failure is logged.
  // Ends the program: the caller must return at once.
  void FinalizarOSistema();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* paineis_[6];
  bool mostrada_ = false;
  bool finalizando_ = false;

  void MontarMenu();
  void MontarBarra();
  void MontarStatus();
  void Timer1Timer();
  void MostrarEmpresa();
  void Etapa(const std::function<void()>& etapa);
};

// The program's main window while it runs.
extern std::unique_ptr<TfrmPrincipal> frmPrincipal;

// The file version of the running program ("major.minor.release.build").
std::string VersaoArquivo();
