/*
 * Opens a label printer's port once, in the constructor, and holds the descriptor until
 * destruction. A name starting with "tcp:" is split at its last colon into host and numeric port
 * and resolved with getaddrinfo; each returned address is then tried in turn with a bounded
 * connect. Any other name is opened as a file or device and emptied. Escrever pushes bytes with
 * send on a socket or write on a file, looping over partial writes. Each failure raises EZetaETQ
 * carrying the system's error text.
 */
#include "PortaEtiqueta_p.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "ZetaETQ.h"

namespace etq {

namespace {

constexpr std::string_view kPrefixoRede = "tcp:";
constexpr int kEsperaConexaoMs = 5000;
constexpr int kEsperaEnvioSegundos = 10;

std::string Erro(int codigo) { return std::strerror(codigo); }

struct LiberarEnderecos {
  void operator()(addrinfo* a) const { freeaddrinfo(a); }
};
using TEnderecos = std::unique_ptr<addrinfo, LiberarEnderecos>;

// Connects within the wait; the socket is left blocking. 0 or the error code.
int ConectarComEspera(int fd, const addrinfo& a) {
  // The socket is non-blocking only while connecting, so that poll can bound the wait; the saved
  // flags are put back at the end.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
  if (connect(fd, a.ai_addr, a.ai_addrlen) < 0) {
    // EINPROGRESS means the connection is still underway; any other error fails this address at
    // once.
    if (errno != EINPROGRESS) return errno;
    pollfd p{fd, POLLOUT, 0};
    int n;
    // A signal that interrupts poll restarts the wait with the full 5000 ms.
    do n = poll(&p, 1, kEsperaConexaoMs);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) return ETIMEDOUT;
    int erro = 0;
    socklen_t tamanho = sizeof erro;
    // Writability after poll only says the attempt ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho) < 0) return errno;
    if (erro != 0) return erro;
  }
  return fcntl(fd, F_SETFL, flags) < 0 ? errno : 0;
}

}  // namespace

TPortaEtiqueta::TPortaEtiqueta(std::string_view porta) {
  while (!porta.empty() && porta.back() == ' ') porta.remove_suffix(1);
  // The whole name, prefix included, is kept for the messages raised while opening.
  nome_ = std::string(porta);
  if (porta.empty()) throw EZetaETQ("Porta da impressora de etiquetas não informada");
  if (porta.substr(0, kPrefixoRede.size()) == kPrefixoRede)
    Conectar(porta.substr(kPrefixoRede.size()));
  else
    AbrirArquivo();
}

TPortaEtiqueta::~TPortaEtiqueta() {
  if (fd_ >= 0) close(fd_);
}

void TPortaEtiqueta::AbrirArquivo() {
  fd_ = open(nome_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // errno is saved before the message is built, because building strings could change it.
    const int erro = errno;
    throw EZetaETQ("Não foi possível abrir a porta da impressora de etiquetas \"" + nome_ + "\": " + Erro(erro));
  }
}

void TPortaEtiqueta::Conectar(std::string_view endereco) {
  // The last colon separates the port, so "[::1]:9100" gives host "[::1]" and port "9100". A
  // missing colon, an empty host or an empty port is rejected.
  const std::size_t doisPontos = endereco.rfind(':');
  if (doisPontos == std::string_view::npos || doisPontos == 0 || doisPontos + 1 == endereco.size())
    throw EZetaETQ("Endereço da impressora de etiquetas inválido: \"" + nome_ + "\" (use tcp:host:porta)");
  std::string host(endereco.substr(0, doisPontos));
  // "[::1]" names an IPv6 host.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string servico(endereco.substr(doisPontos + 1));
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  // The port must be a number; a service name fails resolution.
  dica.ai_flags = AI_NUMERICSERV;
  addrinfo* lista = nullptr;
  const int r = getaddrinfo(host.c_str(), servico.c_str(), &dica, &lista);
  // Ownership is taken before the check; a null list runs no deleter.
  const TEnderecos enderecos(lista);
  if (r != 0)
    throw EZetaETQ("Impressora de etiquetas \"" + nome_ + "\" não encontrada: " + std::string(gai_strerror(r)));
  // Holds the last attempt's error, which is the one reported when every address fails.
  int erro = 0;
  for (const addrinfo* a = lista; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      erro = errno;
      continue;
    }
    erro = ConectarComEspera(fd, *a);
    if (erro == 0) {
      fd_ = fd;
      rede_ = true;
      const timeval espera{kEsperaEnvioSegundos, 0};
      // A send timeout lets a stalled printer make send fail instead of blocking forever.
      setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera);
      return;
    }
    close(fd);
  }
  throw EZetaETQ("Não foi possível conectar à impressora de etiquetas \"" + nome_ + "\": " + Erro(erro));
}

void TPortaEtiqueta::Escrever(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed connection return an EPIPE error instead of raising SIGPIPE.
    const ssize_t n =
        rede_ ? send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) : write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int erro = errno;
      throw EZetaETQ("Erro ao enviar à impressora de etiquetas \"" + nome_ + "\": " + Erro(erro));
    }
    // After a partial write, only the bytes not yet taken are sent again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace etq
