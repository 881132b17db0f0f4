#pragma once
// A link that fails on cue: a TCP relay on 127.0.0.1 that passes every
// connection on to a port of this machine, and can lose what comes next on
// it. Armed with PerderResposta, it passes on what the client sends next,
// keeps back the server's answer to it and cuts that connection: the server
// did the work, the client never hears so. Armed with PerderPedido, what the
// client sends next never reaches the server before the cut. Derrubar keeps
// the link down (open connections cut, new ones closed at once) until
// Derrubar(false).
//
//   EnlaceCortavel enlace(servidor.Porta());
//   banco.DatabaseName = "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + caminho;

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "EnderecoLocal.h"

class EnlaceCortavel {
 public:
  enum class TPerda { Nenhuma, Resposta, Pedido };

  explicit EnlaceCortavel(int portaDestino) : destino_(portaDestino) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = EnderecoLocal(0);
    socklen_t n = sizeof a;
    if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::listen(escuta_, 16) != 0)
      throw std::system_error(errno, std::generic_category(), "relay on 127.0.0.1");
    porta_ = ntohs(a.sin_port);
    aceitador_ = std::thread([this] { Aceitar(); });
  }
  ~EnlaceCortavel() {
    parando_ = true;
    ::shutdown(escuta_, SHUT_RDWR);
    aceitador_.join();
    std::lock_guard trava(trava_);
    for (std::thread& t : conexoes_) t.join();
    ::close(escuta_);
  }
  EnlaceCortavel(const EnlaceCortavel&) = delete;
  EnlaceCortavel& operator=(const EnlaceCortavel&) = delete;

  int Porta() const { return porta_; }
  void PerderResposta() { perda_ = TPerda::Resposta; }
  void PerderPedido() { perda_ = TPerda::Pedido; }
  // Connections being passed on now (Derrubar cuts them a moment later).
  int Abertas() const { return abertas_; }
  // True once an armed loss cut its connection.
  bool Cortou() const { return cortou_; }
  void Derrubar(bool caido) { caido_ = caido; }

 private:
  int escuta_ = -1;
  int destino_;
  int porta_ = 0;
  std::atomic<bool> parando_{false};
  std::atomic<bool> caido_{false};
  std::atomic<bool> cortou_{false};
  std::atomic<TPerda> perda_{TPerda::Nenhuma};
  std::atomic<int> abertas_{0};
  std::mutex trava_;
  std::vector<std::thread> conexoes_;
  std::thread aceitador_;


  static bool EnviarTudo(int fd, const char* dados, ssize_t n) {
    for (ssize_t feito = 0; feito < n;) {
      const ssize_t k = ::send(fd, dados + feito, static_cast<std::size_t>(n - feito), MSG_NOSIGNAL);
      if (k <= 0) return false;
      feito += k;
    }
    return true;
  }

  void Aceitar() {
    while (!parando_) {
      const int cliente = ::accept(escuta_, nullptr, nullptr);
      if (cliente < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in a = EnderecoLocal(destino_);
      if (caido_ || servidor < 0 || ::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (servidor >= 0) ::close(servidor);
        ::close(cliente);
        continue;
      }
      const int sim = 1;
      ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      ::setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      std::lock_guard trava(trava_);
      ++abertas_;
      conexoes_.emplace_back([this, cliente, servidor] {
        Passar(cliente, servidor);
        --abertas_;
      });
    }
  }

  // Both directions of one connection. Once the server's answer is being
  // kept back, the cut waits until the server has been quiet for a moment,
  // so that every answer to what the client sent was given.
  void Passar(int cliente, int servidor) {
    std::vector<char> buffer(64 * 1024);
    TPerda perdendo = TPerda::Nenhuma;
    bool retida = false;
    pollfd fds[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
    while (!parando_ && !caido_) {
      const int n = ::poll(fds, 2, retida ? 300 : 50);
      if (n < 0 && errno != EINTR) break;
      if (n == 0) {
        if (retida) break;
        continue;
      }
      if (fds[0].revents != 0) {
        const ssize_t k = ::recv(cliente, buffer.data(), buffer.size(), 0);
        if (k <= 0) break;
        if (perdendo == TPerda::Nenhuma) perdendo = perda_.exchange(TPerda::Nenhuma);
        if (perdendo == TPerda::Pedido) break;
        if (!EnviarTudo(servidor, buffer.data(), k)) break;
      }
      if (fds[1].revents != 0) {
        const ssize_t k = ::recv(servidor, buffer.data(), buffer.size(), 0);
        if (k <= 0) break;
        if (perdendo == TPerda::Resposta) {
          retida = true;
          continue;
        }
        if (!EnviarTudo(cliente, buffer.data(), k)) break;
      }
    }
    if (perdendo != TPerda::Nenhuma) cortou_ = true;
    ::shutdown(cliente, SHUT_RDWR);
    ::shutdown(servidor, SHUT_RDWR);
    ::close(cliente);
    ::close(servidor);
  }
};
