#include "Aplicacao.h"

#include <QApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "Dialogos.h"
#include "Encerramento.h"
#include "FonemaClientes.h"
#include "PastaDados.h"
#include "SinaisEncerramento.h"
#include "ufrmStatus.h"
#include "untAguarde.h"
#include "untCadGrade.h"
#include "untFichaClientes.h"
#include "untPesCST.h"
#include "untPesCidades.h"
#include "untPesCli.h"
#include "untPesDestinatario.h"
#include "untPesForn.h"
#include "untPesNCM.h"
#include "untPesNotas.h"
#include "untPesProd.h"
#include "untPrincipal.h"
#include "untSobre.h"
#include "untTributos.h"

namespace {

constexpr const char* kTitulo = ".:: Fiscora ::.";

// Start-up instances nothing reads by name, kept until the end.
std::vector<std::unique_ptr<QWidget>>& Outras() {
  static std::vector<std::unique_ptr<QWidget>> outras;
  return outras;
}

template <class T>
void Criar() {
  Outras().push_back(std::make_unique<T>());
}

// Everything still there goes in the reverse order of its making; a window
// already handed to the loop for deletion goes with the loop's pending work.
void Liberar() {
  frmSobre.reset();
  while (!Outras().empty()) Outras().pop_back();
  frmPesCST.reset();
  frmPesNCM.reset();
  frmPesNotas.reset();
  frmPesDestinatarios.reset();
  frmPesCli.reset();
  frmStatus.reset();
  frmAguarde.reset();
  frmPesProd.reset();
  dmDados.reset();
  frmPrincipal.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CriarJanelas() {
  // Boxes, the login, the error window and the certificate choice are made
  // afresh for each use, so their start-up instances are not made at all.
  frmPesProd = std::make_unique<TfrmPesProd>();
  frmAguarde = std::make_unique<TfrmAguarde>();
  frmStatus = std::make_unique<TfrmStatus>();
  Criar<TfrmPesForn>();
  Criar<TfrmTributosSN>();
  frmPesCli = std::make_unique<TfrmPesCli>();
  frmPesDestinatarios = std::make_unique<TfrmPesDestinatarios>();
  frmPesNotas = std::make_unique<TfrmPesNotas>();
  Criar<TfrmFichaClientes>();
  frmPesNCM = std::make_unique<TfrmPesNCM>();
  frmPesCST = std::make_unique<TfrmPesCST>();
  Criar<TfrmCadGrade>();
  frmSobre = std::make_unique<TfrmSobre>();
  Criar<TfrmPesCidades>();
}

// A signal asked for the end: every open transaction is rolled back (a row
// being edited is abandoned, nothing posted and not yet committed stays),
// then the loops stop and the program closes as "Sair" closes it.
void EncerrarPorSinal() {
  if (ProgramaEncerrando()) return;
  if (dmDados) {
    for (db::TDatabase* banco : {&dmDados->BDValdrin, &dmDados->BDServer, &dmDados->BDax}) {
      try {
        banco->RollbackAll();
      } catch (const std::exception& e) {
        // The connection may be gone already, and the engine rolled back with it.
        std::cerr << "fiscora: " << e.what() << "\n";
      }
    }
  }
  EncerrarPrograma(0);
}

}  // namespace

TConfigDados ConfigDoPrograma() {
  TConfigDados config = LerConfigDados();
  const std::filesystem::path pasta = PastaDados();
  config.ArquivoConfig = (pasta / "Config.dat").string();
  config.ArquivoServidor = (pasta / "server.dat").string();
  const char* imagens = std::getenv("FISCORA_DB_IMAGENS");
  if (imagens == nullptr || *imagens == '\0') config.CaminhoImagens = (pasta / "BDAuxiliar.FDB").string();
  return config;
}

int ExecutarFiscora() {
  ReiniciarEncerramento();
  QApplication::setApplicationDisplayName(QString::fromUtf8(kTitulo));
  try {
    PrepararPastaDados();
  } catch (const std::filesystem::filesystem_error& e) {
    Dialogos().Excecao("Não foi possível criar a pasta de dados do programa, " + PastaDados().string() +
                       ".\nConfira se ela pode ser gravada por este usuário, ou indique outra em FISCORA_DADOS."
                       "\nDetalhe: " +
                       e.what());
    return 1;
  }

  TSinaisEncerramento sinais(EncerrarPorSinal);
  frmPrincipal = std::make_unique<TfrmPrincipal>();
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  // The database client put its own handlers in place when first used.
  sinais.Reinstalar();
  // Without its database nothing can work: the data module has said why.
  if (!dmDados->BDValdrin.Connected()) {
    Liberar();
    return 1;
  }
  // Customers saved without the phonetic key of their name get it, once,
  // while the program goes on.
  const TFonemasEmSegundoPlano fonemas(dmDados->BDValdrin.DatabaseName, dmDados->BDValdrin.Params);
  CriarJanelas();
  if (ProgramaEncerrando()) {
    Liberar();
    return CodigoEncerramento();
  }

  // Without a window manager a maximised window keeps its size: give it the screen.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) frmPrincipal->setGeometry(tela->availableGeometry());
  frmPrincipal->showMaximized();
  const int codigo = QApplication::exec();
  Liberar();
  return ProgramaEncerrando() ? CodigoEncerramento() : codigo;
}
