/*
 * Builds the main window and runs the program's start and end. The constructor lays out the menu,
 * speed bar and six status panels and starts a one-second clock. On the first show a queued
 * FormShow runs the login, then sets the caption and version and checks that a company is
 * registered. Menu actions open the registrations as modal windows and the NF-e windows through
 * the two hooks the upper layer sets; speed-bar buttons only trigger those actions. Closing passes
 * through PerguntarFinalizar, and FinalizarOSistema frees the global windows and data module in
 * guarded stages before ending the program.
 */
#include "untPrincipal.h"

#include <Clock.h>
#include <DateTimeText.h>
#include <FiscoraVersion.h>

#include <QCloseEvent>
#include <QMenuBar>
#include <QStyle>
#include <iostream>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Encerramento.h"
#include "Exception.h"
#include "PastaDados.h"
#include "Protecao.h"
#include "untAguarde.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesCli.h"
#include "untPesProd.h"
#include "untSenha.h"
#include "untSobre.h"

// Start value; FormShow sets it to 1 again before the login, and Entrar replaces it with the
// user's ACESSO.
int NivelAcesso = 1;
std::function<void(QWidget* dono, bool configurar)> AbrirGerenciarNFE;
std::function<void(QWidget* dono)> AbrirNotaEletronica;
std::unique_ptr<TfrmPrincipal> frmPrincipal;

namespace {

constexpr const char* kCaptionInicial = "Valdrin - Emissor de NF-e - Versão 2018.08.01.001";

struct TPainel {
  int Largura;
  Qt::Alignment Alinhamento;
};
// Width and alignment of the six status panels by index: 0 company, 1 operator, 2 clock, 3 access
// level, 4 version; panel 5 is not written in this file.
constexpr TPainel kPaineis[6] = {{512, Qt::AlignCenter}, {115, Qt::AlignCenter}, {115, Qt::AlignCenter},
                                 {115, Qt::AlignCenter}, {115, Qt::AlignCenter}, {50, Qt::AlignLeft}};

// Each menu and button opens its window modally and frees it when it returns.
template <class TJanela>
void AbrirModal(QWidget* dono, const QString& legenda = {}) {
  TJanela janela(dono);
  if (!legenda.isEmpty()) janela.setWindowTitle(legenda);
  janela.exec();
}

}  // namespace

std::string VersaoArquivo() { return kFiscoraVersao; }

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmPrincipal");
  setWindowTitle(QString::fromUtf8(kCaptionInicial));
  resize(1024, 700);
  // MontarMenu must run before MontarBarra: the speed-bar buttons are wired to the QAction
  // pointers the menu creates and would hold null ones otherwise.
  MontarMenu();
  MontarBarra();
  MontarStatus();
  setCentralWidget(new QWidget(this));
  centralWidget()->setObjectName("Fundo");

  // Refreshes the clock panel every second; Entrar also writes the same panel right after the
  // login.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Protegido([this] { Timer1Timer(); }));
  Timer1->start();

  TratarErros = new TAppException(this);
  TratarErros->setObjectName("TratarErros");
  TratarErros->SetErrorLog((PastaDados() / "Valdrinerros.log").string());
  TratarErros->SetFormAtual("Principal");
}

void TfrmPrincipal::MontarMenu() {
  // Creates and names an action; a nullptr handler, as for Atualizar1, leaves it unconnected, so
  // choosing it does nothing.
  auto acao = [this](QMenu* menu, const char* nome, const QString& texto, auto&& handler) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    if constexpr (!std::is_same_v<std::decay_t<decltype(handler)>, std::nullptr_t>)
      connect(a, &QAction::triggered, this, Protegido(handler));
    return a;
  };
  menuBar()->setObjectName("MainMenu1");
  QMenu* principal = menuBar()->addMenu(QStringLiteral("Principal"));
  CadCliente1 =
      acao(principal, "CadCliente1", QStringLiteral("Cad. Clientes"), [this] { AbrirModal<TfrmCadClientes>(this); });
  CadProdutos1 =
      acao(principal, "CadProdutos1", QStringLiteral("Cad. Produtos"), [this] { AbrirModal<TfrmCadProdutos>(this); });
  CadFornecedores1 = acao(principal, "CadFornecedores1", QStringLiteral("Cad. Fornecedores"),
                          [this] { AbrirModal<TfrmCadFornecedores>(this); });
  principal->addSeparator();
  Sair1 = acao(principal, "Sair1", QStringLiteral("Sair"), [this] { PerguntarFinalizar(); });
  QMenu* nfe = menuBar()->addMenu(QStringLiteral("Nfe"));
  // The hook is tested at each click, so the upper layer may set it at any time before then.
  EmitirNfe1 = acao(nfe, "EmitirNfe1", QStringLiteral("Emitir Nfe"), [this] {
    if (AbrirNotaEletronica) AbrirNotaEletronica(this);
  });
  GerenciarNFE1 = acao(nfe, "GerenciarNFE1", QStringLiteral("Gerenciar - NFE"), [this] {
    if (AbrirGerenciarNFE) AbrirGerenciarNFE(this, false);
  });
  Configurar1 = acao(nfe, "Configurar1", QStringLiteral("Configurações"), [this] {
    if (AbrirGerenciarNFE) AbrirGerenciarNFE(this, true);
  });
  QMenu* sobre = menuBar()->addMenu(QStringLiteral("Sobre"));
  // frmSobre is tested at each click; when it is null the menu opens nothing.
  ValdrinNFe1 = acao(sobre, "ValdrinNFe1", QStringLiteral("Valdrin - NFe"), [] {
    if (frmSobre) frmSobre->exec();
  });
  Atualizar1 = acao(sobre, "Atualizar1", QStringLiteral("Atualizar"), nullptr);
}

void TfrmPrincipal::MontarBarra() {
  SpeedBar1 = addToolBar(QStringLiteral("SpeedBar1"));
  SpeedBar1->setObjectName("SpeedBar1");
  SpeedBar1->setMovable(false);
  SpeedBar1->setIconSize(QSize(40, 40));
  SpeedBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  struct TBotao {
    const char* Nome;
    const char* Texto;
    QStyle::StandardPixmap Glifo;
    QAction* Acao;
  };
  const TBotao botoes[] = {
      {"RxSpeedButton2", "Emitir NFe", QStyle::SP_FileDialogNewFolder, EmitirNfe1},
      {"RxSpeedButton3", "Gerenciar NFe", QStyle::SP_FileDialogDetailedView, GerenciarNFE1},
      {"RxSpeedButton6", "Cad. Clientes", QStyle::SP_DirHomeIcon, CadCliente1},
      {"RxSpeedButton1", "Cad. produtos", QStyle::SP_FileIcon, CadProdutos1},
      {"RxSpeedButton5", "Fornecedores", QStyle::SP_FileDialogContentsView, CadFornecedores1},
      {"RxSpeedButton8", "Configurar", QStyle::SP_FileDialogInfoView, Configurar1},
      {"RxSpeedButton10", "Fechar", QStyle::SP_DialogCloseButton, Sair1},
  };
  for (const TBotao& b : botoes) {
    auto* botao = new QToolButton(SpeedBar1);
    botao->setObjectName(b.Nome);
    botao->setText(QString::fromUtf8(b.Texto));
    botao->setIcon(style()->standardIcon(b.Glifo));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setAutoRaise(true);
    botao->setFixedSize(74, 76);
    QFont fonte = botao->font();
    fonte.setPixelSize(10);
    botao->setFont(fonte);
    QAction* acao = b.Acao;
    // The buttons reuse the menu's actions, so each command has one handler.
    connect(botao, &QToolButton::clicked, acao, &QAction::trigger);
    SpeedBar1->addWidget(botao);
  }
}

void TfrmPrincipal::MontarStatus() {
  StatusBar2 = new QStatusBar(this);
  StatusBar2->setObjectName("StatusBar2");
  setStatusBar(StatusBar2);
  for (int i = 0; i < 6; ++i) {
    auto* painel = new QLabel(StatusBar2);
    painel->setObjectName(QStringLiteral("Painel%1").arg(i));
    // The panel's width; a longer text widens it rather than being cut.
    painel->setMinimumWidth(kPaineis[i].Largura);
    painel->setAlignment(kPaineis[i].Alinhamento | Qt::AlignVCenter);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    StatusBar2->addWidget(painel);
    paineis_[i] = painel;
  }
}

void TfrmPrincipal::Timer1Timer() {
  paineis_[2]->setText(QString::fromStdString(FormatarDataHora(Clock::Now(), "dd/mm/yy hh:nn")));
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The flag limits the login to the first show; later shows only call the base class.
  if (!mostrada_) {
    mostrada_ = true;
    // After the window is on screen, from the message loop.
    QMetaObject::invokeMethod(this, &TfrmPrincipal::FormShow, Qt::QueuedConnection);
  }
}

void TfrmPrincipal::FormShow() {
  UsaLeitor = "N";
  NivelAcesso = 1;
  {
    // Scoped so that the login box is destroyed as soon as exec returns, before the caption and
    // company are shown.
    TfrmSenha senha(*this);
    senha.exec();
  }
  // Giving up at the login has ended the program; nothing more is shown.
  if (ProgramaEncerrando()) return;

  const std::string versao = VersaoArquivo();
  setWindowTitle(QString::fromStdString(".:: Fiscora - Nota Fiscal Eletrônica :: [ " + versao + " ]"));
  paineis_[4]->setText(QString::fromStdString(versao));
  if (frmSobre) frmSobre->lbVersao->setText(QString::fromStdString(versao));
  Versao = versao;
  MostrarEmpresa();
}

void TfrmPrincipal::MostrarEmpresa() {
  try {
    if (!dmDados) throw db::EDatabaseError("Sem conexão com a base de dados");
    db::TQuery& empresa = dmDados->qrEmpresa;
    empresa.Open();
    // The panel shows the last company row; an empty table brings two notices and ends the program
    // with code 0.
    empresa.Last();
    if (empresa.IsEmpty()) {
      ExibirMensagem("Não foi possivel localizar o cadastro da empresa",
                     "Será necessário realizar esse cadastro para continuar", "", "!", "1");
      ExibirMensagem("Não foi possivel localizar o cadastro da empresa", "O sistema será finalizado", "", "!", "1");
      EncerrarPrograma(0);
      return;
    }
    paineis_[0]->setText(QString::fromStdString(empresa.FieldByName("CNPJ").AsString() + " - " +
                                                empresa.FieldByName("NOME_EMPRESA").AsString()));
  } catch (const std::exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

bool TfrmPrincipal::PerguntarFinalizar() {
  // Refused while shutting down, so a close during FinalizarOSistema asks nothing; any answer
  // other than 6 keeps the program running.
  if (finalizando_ || ExibirMensagem("Finalizar os sistema?", "", "", "?", "1") != 6) return false;
  FinalizarOSistema();
  return true;
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
  // Always ignored: Qt never closes this window; FinalizarOSistema hides it and frees it later.
  event->ignore();
  // Closing goes through the question; "Sim" frees the window itself.
  if (!finalizando_) PerguntarFinalizar();
}

// Runs one shutdown stage. A std::exception is written to the error log with ShowExcep switched
// off for the call and its previous value put back; other exception types are not caught.
void TfrmPrincipal::Etapa(const std::function<void()>& etapa) {
  try {
    etapa();
  } catch (const std::exception& e) {
    const bool mostrar = TratarErros->ShowExcep();
    TratarErros->SetShowExcep(false);
    try {
      TratarErros->LogException(this, e);
    } catch (const std::exception& falhaLog) {
      // Neither stage nor log can fail unseen.
      std::cerr << "fiscora: " << e.what() << " (" << falhaLog.what() << ")\n";
    }
    TratarErros->SetShowExcep(mostrar);
  }
}

void TfrmPrincipal::FinalizarOSistema() {
  // Set first so that closeEvent and PerguntarFinalizar do nothing while the shutdown runs.
  finalizando_ = true;
  // The boxes are made for each call and freed after it: none is left to release.
  Etapa([] {
    // Order matters: the search windows go before the data module, a pending transaction is
    // committed before the database closes, and the wait window goes last. A throw skips the rest
    // of this stage but not the next one.
    frmPesProd.reset();
    frmPesCli.reset();
    if (!dmDados) throw Exception("Encerramento: o módulo de dados já foi liberado");
    if (dmDados->BDTrans.InTransaction()) dmDados->BDTrans.Commit();
    dmDados->BDValdrin.Close();
    dmDados.reset();
    frmAguarde.reset();
  });
  Etapa([this] {
    hide();
    // This very window may be running the call: it goes once control is back in the loop.
    if (frmPrincipal.get() == this) frmPrincipal.release()->deleteLater();
  });
  // Runs even when a stage failed.
  EncerrarPrograma(0);
}
