#pragma once
// The throw-away test certificates (see gerar-certificados.sh), made at test
// time in the build folder and shared by the test processes: the first process
// makes them under a file lock, the others wait and reuse them. They are made
// again once a day, well inside their 30 days of validity.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "ComandoTeste.h"

inline constexpr const char* kSenhaCertificadosTeste = "senha-teste";
// The CNPJs the script writes into the business certificates.
inline constexpr const char* kCnpjEmpresaTeste = "11222333000181";
inline constexpr const char* kCnpjOutraTeste = "11444777000161";

// The folder, ending without "/"; raises std::runtime_error when the script fails.
inline const std::string& PastaCertificadosTeste() {
  static const std::string pasta = [] {
    namespace fs = std::filesystem;
    const fs::path destino = FISCORA_CERTIFICADOS_TESTE;
    fs::create_directories(destino.parent_path());
    const std::string trava = destino.string() + ".lock";
    const int fd = ::open(trava.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw std::runtime_error("trava " + trava);
    // The marker names the script's generation: a folder from an older script is made again.
    const fs::path pronto = destino / "pronto-2";
    std::error_code ec;
    const auto feito = fs::last_write_time(pronto, ec);
    if (ec || fs::file_time_type::clock::now() - feito > std::chrono::hours(24)) {
      fs::remove_all(destino, ec);
      const ResultadoComando r =
          Executar(std::string("'") + FISCORA_SCRIPT_CERTIFICADOS + "' '" + destino.string() + "' 2>&1");
      if (r.status != 0) {
        ::close(fd);
        throw std::runtime_error("gerar-certificados.sh: " + r.saida);
      }
      Executar("touch '" + pronto.string() + "'");
    }
    ::close(fd);
    return destino.string();
  }();
  return pasta;
}

inline std::string CertificadoTeste(const std::string& nome) { return PastaCertificadosTeste() + "/" + nome; }

// What the openssl tool writes for the arguments (quoted by the caller), without
// its final line breaks; errors are left out.
inline std::string SaidaOpenssl(const std::string& argumentos) {
  std::string s = Executar("openssl " + argumentos + " 2>/dev/null").saida;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// What follows the marker in the openssl tool's answer about a test certificate.
inline std::string CampoOpenssl(const std::string& pem, const std::string& opcao, const std::string& marca) {
  const std::string s = SaidaOpenssl("x509 -noout " + opcao + " -in '" + CertificadoTeste(pem) + "'");
  const std::size_t p = s.find(marca);
  return p == std::string::npos ? std::string() : s.substr(p + marca.size());
}

// A test certificate's serial number in upper-case hexadecimal.
inline std::string SerieOpenssl(const std::string& pem) { return CampoOpenssl(pem, "-serial", "serial="); }

// A test certificate's end of validity in local time, as date(1) reads
// openssl's text: "dd/mm/yyyy hh:mm:ss".
inline std::string ValidadeOpenssl(const std::string& pem) {
  const std::string fim = CampoOpenssl(pem, "-enddate", "notAfter=");
  std::string local = Executar("date -d '" + fim + "' '+%d/%m/%Y %H:%M:%S'").saida;
  if (!local.empty()) local.pop_back();
  return local;
}
