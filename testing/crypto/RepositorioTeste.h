#pragma once
// A scratch NSS certificate database for the store strategy's tests, made
// with certutil and pk12util from the test certificates: the business
// certificate with its key in the database itself, the test CA trusted, and a
// softhsm2 token (its own configuration and folder) registered as a PKCS#11
// module, holding the other business certificate with its key. The process's
// FISCORA_NSSDB and SOFTHSM2_CONF point at them; the folder goes at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "CertificadosTeste.h"
#include "ComandoTeste.h"

inline constexpr const char* kTokenTeste = "fiscora-teste";
inline constexpr const char* kPinTeste = "4321";

class RepositorioTeste {
 public:
  RepositorioTeste() {
    std::string modelo = (std::filesystem::temp_directory_path() / "fiscora-nss-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    pasta_ = modelo;
    const std::string banco = "sql:" + pasta_ + "/nssdb";
    std::filesystem::create_directories(pasta_ + "/nssdb");
    std::filesystem::create_directories(pasta_ + "/tokens");
    std::ofstream(pasta_ + "/softhsm2.conf") << "directories.tokendir = " << pasta_ << "/tokens\n"
                                             << "objectstore.backend = file\nlog.level = ERROR\n";
    ::setenv("SOFTHSM2_CONF", (pasta_ + "/softhsm2.conf").c_str(), 1);
    ::setenv("FISCORA_NSSDB", banco.c_str(), 1);
    const std::string senha = kSenhaCertificadosTeste;
    Rodar("certutil -N -d '" + banco + "' --empty-password");
    Rodar("certutil -A -d '" + banco + "' -n ca-teste -t C,C,C -i '" + CertificadoTeste("ca.pem") + "'");
    Rodar("pk12util -d '" + banco + "' -i '" + CertificadoTeste("empresa.pfx") + "' -W '" + senha + "'");
    Rodar(std::string("softhsm2-util --init-token --free --label ") + kTokenTeste + " --pin " + kPinTeste +
          " --so-pin 87654321");
    Rodar("modutil -force -dbdir '" + banco + "' -add softhsm -libfile " + BibliotecaSoftHsm());
    Rodar("pk12util -d '" + banco + "' -h " + kTokenTeste + " -K " + kPinTeste + " -i '" +
          CertificadoTeste("outra.pfx") + "' -W '" + senha + "'");
  }
  ~RepositorioTeste() {
    std::error_code erro;
    std::filesystem::remove_all(pasta_, erro);
  }
  RepositorioTeste(const RepositorioTeste&) = delete;
  RepositorioTeste& operator=(const RepositorioTeste&) = delete;

  const std::string& Pasta() const { return pasta_; }

 private:
  static std::string BibliotecaSoftHsm() {
    for (const char* c : {"/usr/lib/softhsm/libsofthsm2.so", "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"})
      if (std::filesystem::exists(c)) return c;
    throw std::runtime_error("libsofthsm2.so não encontrada");
  }
  static void Rodar(const std::string& comando) {
    const ResultadoComando r = Executar(comando + " 2>&1 </dev/null");
    if (r.status != 0) throw std::runtime_error(comando + ": " + r.saida);
  }
  std::string pasta_;
};

// NSS keeps the first database a process opens, so every store test in the
// process shares this one; it goes when the process ends.
inline RepositorioTeste& RepositorioDoProcesso() {
  static RepositorioTeste repositorio;
  return repositorio;
}
