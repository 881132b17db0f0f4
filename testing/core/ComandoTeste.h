#pragma once
// Running a command-line tool from a test, to check our results with an
// independent implementation (xmllint, xmlsec1, openssl).

#include <cstdio>
#include <memory>
#include <string>

// The interpreter of the test servers and checks written in Python.
inline const std::string kPython3 = FISCORA_PYTHON3;

struct ResultadoComando {
  int status = -1;    // as pclose gives it; 0 when the command succeeded
  std::string saida;  // standard output (and error, when the command sends it there)
};

// Runs the shell command line as given; the caller quotes its arguments.
inline ResultadoComando Executar(const std::string& comando) {
  ResultadoComando r;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(comando.c_str(), "r"), pclose);
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) r.saida.append(buffer, n);
  r.status = pclose(pipe.release());
  return r;
}
