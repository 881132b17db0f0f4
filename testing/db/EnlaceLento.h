#pragma once
// A slow network link on the loopback: a TCP relay on 127.0.0.1 that passes
// every connection on to a port of this machine, holding each direction's bytes
// for a fixed latency plus the time they take at a given bandwidth. It counts
// the bytes each way and the round trips, a round trip being each time the
// client speaks again after the server answered.
//
//   EnlaceLento enlace(servidor.Porta(), std::chrono::milliseconds(3), 20e6);
//   banco.DatabaseName = "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + caminho;

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "EnderecoLocal.h"

class EnlaceLento {
 public:
  struct Contagem {
    std::uint64_t IdasEVoltas = 0;
    std::uint64_t BytesEnviados = 0;  // client to server
    std::uint64_t BytesRecebidos = 0;  // server to client
  };

  EnlaceLento(int portaDestino, std::chrono::microseconds latencia, double bitsPorSegundo)
      : destino_(portaDestino), latencia_(latencia), bitsPorSegundo_(bitsPorSegundo) {
    escuta_.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = EnderecoLocal(0);
    socklen_t n = sizeof a;
    if (escuta_.fd < 0 || ::bind(escuta_.fd, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(escuta_.fd, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::listen(escuta_.fd, 16) != 0)
      throw std::system_error(errno, std::generic_category(), "relay on 127.0.0.1");
    porta_ = ntohs(a.sin_port);
    aceitador_ = std::thread([this] { Aceitar(); });
  }

  ~EnlaceLento() {
    parando_ = true;
    ::shutdown(escuta_.fd, SHUT_RDWR);
    aceitador_.join();
    std::lock_guard trava(conexoesTrava_);
    for (auto& c : conexoes_) c->Encerrar();
    conexoes_.clear();
  }
  EnlaceLento(const EnlaceLento&) = delete;
  EnlaceLento& operator=(const EnlaceLento&) = delete;

  int Porta() const { return porta_; }
  Contagem Contado() const {
    return {idas_.load(), bytes_[0].load(), bytes_[1].load()};
  }
  void Zerar() {
    idas_ = 0;
    bytes_[0] = 0;
    bytes_[1] = 0;
  }

 private:
  struct Socket {
    int fd = -1;
    Socket() = default;
    explicit Socket(int f) : fd(f) {}
    ~Socket() {
      if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
  };

  using Relogio = std::chrono::steady_clock;

  // One direction of one connection: a reader that stamps each chunk with the
  // time it arrives at the other end, and a writer that hands it over then.
  class Sentido {
   public:
    Sentido(EnlaceLento& enlace, int origem, int destino, int indice)
        : enlace_(enlace), origem_(origem), destino_(destino), indice_(indice) {
      leitor_ = std::thread([this] { Ler(); });
      escritor_ = std::thread([this] { Escrever(); });
    }
    ~Sentido() {
      leitor_.join();
      escritor_.join();
    }
    Sentido(const Sentido&) = delete;
    Sentido& operator=(const Sentido&) = delete;

   private:
    struct Pedaco {
      Relogio::time_point entrega;
      std::string bytes;  // empty: the source closed
    };
    EnlaceLento& enlace_;
    int origem_;
    int destino_;
    int indice_;  // 0 client to server, 1 back
    std::mutex trava_;
    std::condition_variable aviso_;
    std::deque<Pedaco> fila_;
    Relogio::time_point livre_{};  // when the link has sent what it holds
    std::thread leitor_, escritor_;

    void Ler() {
      std::vector<char> buffer(64 * 1024);
      for (;;) {
        const ssize_t n = ::recv(origem_, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        enlace_.Contar(indice_, static_cast<std::uint64_t>(n));
        const auto envio = std::chrono::duration_cast<Relogio::duration>(
            std::chrono::duration<double>(static_cast<double>(n) * 8.0 / enlace_.bitsPorSegundo_));
        livre_ = std::max(livre_, Relogio::now()) + envio;
        Pedaco p{livre_ + enlace_.latencia_, std::string(buffer.data(), static_cast<std::size_t>(n))};
        std::lock_guard trava(trava_);
        fila_.push_back(std::move(p));
        aviso_.notify_one();
      }
      std::lock_guard trava(trava_);
      fila_.push_back({Relogio::now(), {}});
      aviso_.notify_one();
    }

    void Escrever() {
      for (;;) {
        Pedaco p;
        {
          std::unique_lock trava(trava_);
          aviso_.wait(trava, [this] { return !fila_.empty(); });
          p = std::move(fila_.front());
          fila_.pop_front();
        }
        if (p.bytes.empty()) break;
        std::this_thread::sleep_until(p.entrega);
        for (std::size_t feito = 0; feito < p.bytes.size();) {
          const ssize_t n = ::send(destino_, p.bytes.data() + feito, p.bytes.size() - feito, MSG_NOSIGNAL);
          if (n <= 0) {
            ::shutdown(origem_, SHUT_RDWR);  // the reader ends and tells this writer
            break;
          }
          feito += static_cast<std::size_t>(n);
        }
      }
      ::shutdown(destino_, SHUT_WR);
    }
  };

  class Conexao {
   public:
    Conexao(EnlaceLento& enlace, int cliente, int servidor)
        : cliente_(cliente), servidor_(servidor), ida_(enlace, cliente, servidor, 0), volta_(enlace, servidor, cliente, 1) {}
    void Encerrar() {
      ::shutdown(cliente_.fd, SHUT_RDWR);
      ::shutdown(servidor_.fd, SHUT_RDWR);
    }
    ~Conexao() { Encerrar(); }

   private:
    Socket cliente_, servidor_;
    // Declared after the sockets: their threads end before the sockets close.
    Sentido ida_, volta_;
  };

  Socket escuta_;
  int destino_;
  int porta_ = 0;
  std::chrono::microseconds latencia_;
  double bitsPorSegundo_;
  std::atomic<bool> parando_{false};
  std::atomic<std::uint64_t> idas_{0};
  std::atomic<std::uint64_t> bytes_[2]{};
  std::atomic<int> ultimo_{1};  // the direction that last carried bytes
  std::mutex conexoesTrava_;
  std::vector<std::unique_ptr<Conexao>> conexoes_;
  std::thread aceitador_;


  void Contar(int indice, std::uint64_t n) {
    bytes_[indice] += n;
    if (ultimo_.exchange(indice) != indice && indice == 0) ++idas_;
  }

  void Aceitar() {
    while (!parando_) {
      const int c = ::accept(escuta_.fd, nullptr, nullptr);
      if (c < 0) {
        if (errno == EINTR) continue;
        return;
      }
      auto cliente = std::make_unique<Socket>(c);
      auto servidor = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM, 0));
      const sockaddr_in a = EnderecoLocal(destino_);
      if (servidor->fd < 0 || ::connect(servidor->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) continue;
      const int sim = 1;
      ::setsockopt(cliente->fd, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      ::setsockopt(servidor->fd, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      std::lock_guard trava(conexoesTrava_);
      conexoes_.push_back(std::make_unique<Conexao>(*this, std::exchange(cliente->fd, -1),
                                                    std::exchange(servidor->fd, -1)));
    }
  }
};
