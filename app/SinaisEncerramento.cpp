/*
 * Implements the self-pipe scheme. The handler writes one byte into a non-blocking pipe, and a
 * QSocketNotifier on the reading end wakes the message loop, which drains the pipe and calls
 * encerrar. The global escritaSinal is the only link between handler and object: it is set before
 * the handlers go in and reset to -1 after the previous handlers are restored.
 */
#include "SinaisEncerramento.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <system_error>

namespace {

constexpr int kSinais[] = {SIGTERM, SIGHUP};

// The pipe's writing end, for the handler; -1 while none is installed.
volatile sig_atomic_t escritaSinal = -1;

extern "C" void AoReceberSinal(int sinal) {
  // write may change errno, which the interrupted code could be about to read.
  const int salvo = errno;
  const int fd = escritaSinal;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(sinal);
    // A full pipe already holds a pending end: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = salvo;
}

}  // namespace

struct TSinaisEncerramento::Impl {
  int leitura = -1;
  int escrita = -1;
  struct sigaction anteriores[std::size(kSinais)] = {};
  std::unique_ptr<QSocketNotifier> aviso;
  std::function<void()> encerrar;

  ~Impl() {
    if (leitura >= 0) ::close(leitura);
    if (escrita >= 0) ::close(escrita);
  }
};

TSinaisEncerramento::TSinaisEncerramento(std::function<void()> encerrar) : impl_(std::make_unique<Impl>()) {
  int fds[2];
  // O_NONBLOCK keeps the handler from blocking on a full pipe and ends the drain loop once the
  // pipe is empty.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  impl_->leitura = fds[0];
  impl_->escrita = fds[1];
  impl_->encerrar = std::move(encerrar);
  impl_->aviso = std::make_unique<QSocketNotifier>(impl_->leitura, QSocketNotifier::Read);
  QObject::connect(impl_->aviso.get(), &QSocketNotifier::activated, [impl = impl_.get()] {
    unsigned char bytes[16];
    // Reads until read fails with the pipe empty, so every byte waiting is consumed before the
    // single call.
    while (::read(impl->leitura, bytes, sizeof bytes) > 0) {}
    impl->encerrar();
  });
  // Set before the handlers are installed, so a signal arriving at once already finds the pipe.
  escritaSinal = impl_->escrita;
  // Saves the old dispositions before Reinstalar overwrites them, so the destructor can put them
  // back.
  for (std::size_t i = 0; i < std::size(kSinais); ++i) ::sigaction(kSinais[i], nullptr, &impl_->anteriores[i]);
  Reinstalar();
}

TSinaisEncerramento::~TSinaisEncerramento() {
  for (std::size_t i = 0; i < std::size(kSinais); ++i) ::sigaction(kSinais[i], &impl_->anteriores[i], nullptr);
  escritaSinal = -1;
}

void TSinaisEncerramento::Reinstalar() {
  struct sigaction acao = {};
  acao.sa_handler = AoReceberSinal;
  sigemptyset(&acao.sa_mask);
  // System calls interrupted by the signal are restarted rather than failing with EINTR.
  acao.sa_flags = SA_RESTART;
  for (const int sinal : kSinais) ::sigaction(sinal, &acao, nullptr);
}
