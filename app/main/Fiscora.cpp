// fiscora: the desktop program. No command line is read; the database is the
// one named by Config.dat in the data folder.

#include <QApplication>

#include "Alocador.h"
#include "TraducaoQt.h"
#include "Aplicacao.h"
#include "PerguntasConfiguracao.h"
#include "untGerenciarNFE.h"
#include "untNotaEletronica.h"

int main(int argc, char** argv) {
  AjustarAlocador();
  QApplication app(argc, argv);
  CarregarTraducoesQt(app);
  RegistrarGerenciarNFE();
  RegistrarNotaEletronica();
  RegistrarConferenciaInscricao();
  return ExecutarFiscora();
}
