#include "ServidorFirebird.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A port of 127.0.0.1 free at this moment.
int PortaLivre() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int porta = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    porta = ntohs(a.sin_port);
  ::close(fd);
  return porta;
}

bool Aceita(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(porta));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The test process's environment with the engine's own variables pointing at
// the server's folder instead of the system's.
std::vector<std::string> Ambiente(const fs::path& pasta) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.starts_with("FIREBIRD") || v.starts_with("ISC_")) continue;
    env.push_back(v);
  }
  env.push_back("FIREBIRD=" + pasta.string());
  env.push_back("FIREBIRD_LOCK=" + (pasta / "lock").string());
  env.push_back("FIREBIRD_TMP=" + (pasta / "tmp").string());
  return env;
}

std::vector<char*> Ponteiros(std::vector<std::string>& textos) {
  std::vector<char*> p;
  for (std::string& t : textos) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Starts `argumentos` with the server's environment, its output going to
// `log`; the child ends when the test process does. Everything is prepared
// before fork, since the child of a threaded process may only make plain calls.
pid_t Lancar(std::vector<std::string> argumentos, const fs::path& pasta, const fs::path& log) {
  std::vector<std::string> env = Ambiente(pasta);
  std::vector<char*> argv = Ponteiros(argumentos);
  std::vector<char*> envp = Ponteiros(env);
  const std::string arquivoLog = log.string();
  const std::string dir = pasta.string();
  const pid_t pai = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != pai) ::_exit(126);
  const int fd = ::open(arquivoLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const int nada = ::open("/dev/null", O_RDONLY);
  if (fd < 0 || nada < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
  ::dup2(nada, 0);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::close_range(3, ~0U, 0);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

std::string Ultimas(const fs::path& log) {
  std::string texto = ReadFile(log);
  if (texto.size() > 1500) texto.erase(0, texto.size() - 1500);
  return texto;
}

void Escrever(const fs::path& arquivo, const std::string& texto) {
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  out << texto;
  if (!out) throw std::runtime_error("não gravou " + arquivo.string());
}

}  // namespace

ServidorFirebird::ServidorFirebird() {
  try {
    Preparar();
  } catch (const std::exception& e) {
    motivo_ = e.what();
    return;
  }
  // The free port may be taken by someone else before the server binds it.
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    motivo_ = Esperar();
    if (motivo_.empty()) return;
  }
}

ServidorFirebird::~ServidorFirebird() { Parar(); }

void ServidorFirebird::Preparar() {
  const fs::path raiz = FISCORA_FIREBIRD_RAIZ;
  for (const fs::path& p : {fs::path(FISCORA_FIREBIRD_SERVIDOR), fs::path(FISCORA_FIREBIRD_ISQL)}) {
    if (p.empty() || ::access(p.c_str(), X_OK) != 0)
      throw std::runtime_error("no runnable Firebird server here (" + p.string() +
                               "; Debian packages firebird3.0-server and firebird3.0-utils)");
  }
  if (!fs::is_directory(raiz / "plugins"))
    throw std::runtime_error("no Firebird engine folder at " + raiz.string() + " (firebird3.0-server-core)");
  const fs::path& dir = Pasta();
  // The engine's shared files come from the system; configuration and the
  // user list are this server's own.
  for (const char* nome : {"plugins", "UDF", "firebird.msg", "plugins.conf"})
    if (fs::exists(raiz / nome)) fs::create_symlink(raiz / nome, dir / nome);
  // The character sets' module is a real file here: the engine knows it by
  // its resolved path, which must be the one the sets' list names.
  fs::create_directories(dir / "intl");
  for (const fs::directory_entry& e : fs::directory_iterator(raiz / "intl"))
    if (e.path().extension() == ".so") fs::copy_file(e.path(), dir / "intl" / e.path().filename());
  fs::create_directories(dir / "lock");
  fs::create_directories(dir / "tmp");
  fs::create_directories(dir / "bases");
  Escrever(dir / "databases.conf", "");
  // Before anything runs with this folder as the engine's root: otherwise the
  // user would go to the system's security database.
  EscreverConfiguracao();
  const fs::path seguranca = dir / "security3.fdb";
  Escrever(dir / "usuarios.sql", "create database '" + seguranca.string() + "';\n" + "create user " + Usuario() +
                                     " password '" + Senha() + "' using plugin Srp;\ncommit;\nquit;\n");
  const pid_t pid = Lancar({FISCORA_FIREBIRD_ISQL, "-q", "-user", Usuario(), "-i", (dir / "usuarios.sql").string()},
                           dir, dir / "isql.log");
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      !fs::exists(seguranca))
    throw std::runtime_error("the Firebird security database could not be made: " + Ultimas(dir / "isql.log"));
}

void ServidorFirebird::EscreverConfiguracao() const {
  const fs::path& dir = Pasta();
  Escrever(dir / "firebird.conf",
           "RemoteServicePort = " + std::to_string(porta_) +
               "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + (dir / "security3.fdb").string() +
               "\nServerMode = Super\nAuthServer = Srp\nUserManager = Srp\n"
               "IpcName = fiscora_fb_" +
               std::to_string(porta_) + "\n");
}

// Picks a free port, writes the configuration and starts the server; gives
// what went wrong, or nothing.
std::string ServidorFirebird::Esperar() {
  porta_ = PortaLivre();
  if (porta_ == 0) return "no free port on 127.0.0.1";
  EscreverConfiguracao();
  try {
    Iniciar();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void ServidorFirebird::Iniciar() {
  if (pid_ > 0) return;
  const fs::path& dir = Pasta();
  pid_ = Lancar({FISCORA_FIREBIRD_SERVIDOR}, dir, dir / "servidor.log");
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The bound only ends a hang: a busy machine may take many seconds to start it.
  const auto limite = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < limite) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the Firebird server ended on start: " + Ultimas(dir / "servidor.log"));
    }
    if (Aceita(porta_)) return;
    std::this_thread::sleep_for(50ms);
  }
  Parar();
  throw std::runtime_error("the Firebird server did not listen on port " + std::to_string(porta_) + " within 120 s");
}

void ServidorFirebird::Parar() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // The server sometimes lingers for many seconds on its way out; what it
  // holds is already on disk by then.
  const auto limite = std::chrono::steady_clock::now() + 3s;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= limite) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  pid_ = -1;
}

std::string ServidorFirebird::NovoBanco(const std::string& nome, const std::string& modelo) const {
  const fs::path destino = Pasta() / "bases" / nome;
  fs::copy_file(modelo.empty() ? std::string(FISCORA_MODELO_BANCO_DB) : modelo, destino,
                fs::copy_options::overwrite_existing);
  return destino.string();
}

std::string ServidorFirebird::Conexao(const std::string& caminho) const {
  return "127.0.0.1/" + std::to_string(porta_) + ":" + caminho;
}
