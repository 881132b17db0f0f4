#pragma once
// A private Firebird server for the tests that need one: the system's server
// binary run as a child process on a free port of 127.0.0.1, with its own
// folder (configuration, security database, lock and temporary files,
// databases), so it touches no system folder and no other server. Stopped and
// its folder removed when the object goes; the child also ends with the test
// process should that die first.
//
//   ServidorFirebird servidor;
//   FISCORA_EXIGE_SERVIDOR(servidor);           // skips, saying why, when none can run
//   const std::string base = servidor.NovoBanco();  // a copy of the template database
//   banco.DatabaseName = servidor.Conexao(base);    // "127.0.0.1/<port>:<path>"
//   banco.Params = servidor.Params();
//   servidor.Parar(); servidor.Iniciar();        // the server stops and comes back

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArquivosTeste.h"

class ServidorFirebird {
 public:
  // Starts the server; when it cannot run, Disponivel() is false and Motivo()
  // says why.
  ServidorFirebird();
  ~ServidorFirebird();
  ServidorFirebird(const ServidorFirebird&) = delete;
  ServidorFirebird& operator=(const ServidorFirebird&) = delete;

  bool Disponivel() const { return motivo_.empty(); }
  const std::string& Motivo() const { return motivo_; }

  int Porta() const { return porta_; }
  const std::filesystem::path& Pasta() const { return pasta_.Path(); }
  // The server's administrator; the password is the program's default one, so
  // the program's own data module attaches without further settings.
  static std::string Usuario() { return "SYSDBA"; }
  static std::string Senha() { return "quillbarn"; }
  // The connection's "name=value" parameters for that user.
  static std::vector<std::string> Params() { return {"user_name=" + Usuario(), "password=" + Senha()}; }

  // A fresh copy of the template database (or of the closed database file
  // `modelo`) in the server's folder, replacing a file of that name; gives its
  // path on this machine.
  std::string NovoBanco(const std::string& nome = "base.fdb", const std::string& modelo = {}) const;
  // The name a client attaches with to the file at `caminho` through this server.
  std::string Conexao(const std::string& caminho) const;

  // Stops the server (open connections are cut) and waits until it is gone.
  void Parar();
  // Starts it again on the same port and waits until it accepts connections;
  // raises std::runtime_error when it does not.
  void Iniciar();
  bool Rodando() const { return pid_ > 0; }

 private:
  TempDir pasta_{"fiscora-fbserver"};
  std::string motivo_;
  int porta_ = 0;
  pid_t pid_ = -1;

  void Preparar();
  void EscreverConfiguracao() const;
  std::string Esperar();
};

// Skips the current test, with the reason, when `servidor` cannot run.
#define FISCORA_EXIGE_SERVIDOR(servidor) \
  if (!(servidor).Disponivel()) GTEST_SKIP() << (servidor).Motivo()
