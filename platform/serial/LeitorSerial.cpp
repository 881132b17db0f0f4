/*
 * Opens a serial barcode reader's port without blocking and splits its byte stream into codes.
 * Ativar decodes the suffix and maps the port name to a device before opening, then Configurar
 * sets raw 9600-baud mode with reads that return at once. LerDisponivel drains the port into
 * pendente_, cuts every complete code at the suffix, and only then calls OnLeCodigo. Desativar
 * closes the port and drops any partial code; Ativar and the destructor both call it.
 */
#include "LeitorSerial.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace serial {

namespace {

std::string ErroSistema(const std::string& acao, const std::string& caminho) {
  // Reads errno, so it must be called straight after the failing call.
  return acao + " " + caminho + ": " + std::strerror(errno);
}

bool Digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CaminhoPorta(std::string_view porta) {
  if (!porta.empty() && porta.front() == '/') return std::string(porta);
  // Only COM or com followed by one to three digits, numbered from 1, maps to ttyS: COM4 gives
  // /dev/ttyS3. COM0, COMX and COM1234 fall through to /dev/.
  if (porta.size() > 3 && (porta.substr(0, 3) == "COM" || porta.substr(0, 3) == "com")) {
    const std::string_view numero = porta.substr(3);
    bool digitos = numero.size() <= 3;
    for (char c : numero) digitos = digitos && Digito(c);
    if (digitos) {
      const int n = std::stoi(std::string(numero));
      if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
    }
  }
  return "/dev/" + std::string(porta);
}

std::string DecodificarSufixo(std::string_view sufixo) {
  std::string texto;
  std::size_t i = 0;
  while (i < sufixo.size()) {
    // A # not followed by a digit stays literal. Digits are read greedily, so "#13#10" gives code
    // 13, then code 10.
    if (sufixo[i] == '#' && i + 1 < sufixo.size() && Digito(sufixo[i + 1])) {
      int codigo = 0;
      ++i;
      while (i < sufixo.size() && Digito(sufixo[i])) {
        codigo = codigo * 10 + (sufixo[i] - '0');
        // Checked at every digit, so a long run of digits cannot overflow the int.
        if (codigo > 255) throw ESerialError("Sufixo inválido: " + std::string(sufixo));
        ++i;
      }
      texto += static_cast<char>(static_cast<unsigned char>(codigo));
    } else {
      texto += sufixo[i++];
    }
  }
  return texto;
}

TZetaLCB::~TZetaLCB() { Desativar(); }

void TZetaLCB::Ativar() {
  // Any open port is closed first, and the suffix is decoded before opening, so a bad suffix
  // throws with no port open.
  Desativar();
  sufixo_ = DecodificarSufixo(Sufixo);
  const std::string caminho = CaminhoPorta(Porta);
  // O_NONBLOCK keeps the open call and every read from waiting; O_NOCTTY keeps the port from
  // becoming the controlling terminal.
  fd_ = ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw ESerialError(ErroSistema("Erro ao abrir a porta", caminho));
  try {
    Configurar();
  } catch (...) {
    // A port that opened but could not be set up is closed again, so Ativo stays false.
    Desativar();
    throw;
  }
}

void TZetaLCB::Configurar() {
  termios modo{};
  if (::tcgetattr(fd_, &modo) != 0) throw ESerialError(ErroSistema("Erro ao configurar a porta", Porta));
  ::cfmakeraw(&modo);
  // CLOCAL ignores the modem control lines and CREAD enables receiving; clearing CSTOPB and PARENB
  // gives one stop bit and no parity.
  modo.c_cflag |= CLOCAL | CREAD;
  modo.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB);
  ::cfsetispeed(&modo, B9600);
  ::cfsetospeed(&modo, B9600);
  // With VMIN and VTIME both zero, read returns whatever is waiting, possibly nothing.
  modo.c_cc[VMIN] = 0;
  modo.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &modo) != 0) throw ESerialError(ErroSistema("Erro ao configurar a porta", Porta));
  ::tcflush(fd_, TCIFLUSH);
  pendente_.clear();
}

void TZetaLCB::Desativar() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pendente_.clear();
}

void TZetaLCB::LerDisponivel() {
  if (fd_ < 0) return;
  char bloco[256];
  for (;;) {
    const ssize_t lidos = ::read(fd_, bloco, sizeof bloco);
    // Zero, or -1 when nothing waits or on an error, ends the drain.
    if (lidos <= 0) break;
    pendente_.append(bloco, static_cast<std::size_t>(lidos));
  }
  // Codes are handed over after the buffer is settled, so a handler may
  // switch the reader off or on again.
  std::vector<std::string> codigos;
  // With an empty suffix no code is ever cut; the buffer is only trimmed.
  if (!sufixo_.empty()) {
    // Each pass cuts one code and its suffix from the front; two suffixes in a row give an empty
    // code.
    for (std::size_t fim = pendente_.find(sufixo_); fim != std::string::npos; fim = pendente_.find(sufixo_)) {
      codigos.push_back(pendente_.substr(0, fim));
      pendente_.erase(0, fim + sufixo_.size());
    }
  }
  // Keeps at most the last kMaximoCodigo bytes: 1000 bytes with no suffix leave the final 256.
  if (pendente_.size() > kMaximoCodigo) pendente_.erase(0, pendente_.size() - kMaximoCodigo);
  for (const std::string& codigo : codigos)
    if (OnLeCodigo) OnLeCodigo(codigo);
}

}  // namespace serial
