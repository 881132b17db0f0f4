#pragma once
// A port of 127.0.0.1 where nobody listens and that nobody else gets while the
// object lives: bound but never listening, so a connection to it is refused at
// once. A port freed by a closed server could meanwhile be taken by another
// test's server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

class PortaFechada {
 public:
  PortaFechada() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
      const int e = errno;
      ::close(fd_);
      throw std::system_error(e, std::generic_category(), "bind 127.0.0.1");
    }
    porta_ = ntohs(a.sin_port);
  }
  ~PortaFechada() { ::close(fd_); }
  PortaFechada(const PortaFechada&) = delete;
  PortaFechada& operator=(const PortaFechada&) = delete;

  int Porta() const { return porta_; }

 private:
  int fd_;
  int porta_ = 0;
};
