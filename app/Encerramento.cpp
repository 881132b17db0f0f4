/*
 * Keeps the first requested exit code and a flag across repeated end requests, each of which asks
 * the Qt loop to exit.
 */
#include "Encerramento.h"

#include <QCoreApplication>

namespace {

bool encerrando = false;
int codigo = 0;

}  // namespace

void EncerrarPrograma(int valor) {
  if (!encerrando) {
    encerrando = true;
    codigo = valor;
  }
  QCoreApplication::exit(codigo);
}

bool ProgramaEncerrando() { return encerrando; }
int CodigoEncerramento() { return codigo; }

void ReiniciarEncerramento() {
  encerrando = false;
  codigo = 0;
}
