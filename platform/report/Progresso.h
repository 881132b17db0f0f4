#pragma once
// The report layer's progress window: a small dialog without buttons naming
// the step a job is in ("Preparando página 3", "Imprimindo página 2 de 5",
// "Gerando arquivo: página 1 de 2") while a document is laid out, printed or
// written. It lives as long as its owner, so it goes away when the job ends,
// also on failure. It is not modal and runs no events (the job holds the one
// thread): each step repaints it at once. Shown only when asked for and when
// a widget application runs; otherwise every call does nothing.

#include <memory>
#include <string>

namespace relatorio {

class TProgresso {
 public:
  TProgresso(bool mostrar, const std::string& titulo);
  ~TProgresso();
  TProgresso(const TProgresso&) = delete;
  TProgresso& operator=(const TProgresso&) = delete;

  void Preparando(int pagina);
  void Imprimindo(int pagina, int total);
  void Gravando(int pagina, int total);
  // Closes the window before its owner ends (a preview opening after it, say).
  void Fechar();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void Etapa(const std::string& texto, int atual, int total);
};

}  // namespace relatorio
