#pragma once
// Serial barcode reader: opens a serial port raw (9600 baud, 8 data bits, no
// parity, one stop bit) through termios, gathers what the reader sends and
// hands every code, cut at the suffix the reader ends it with, to OnLeCodigo.
// The reader never blocks: the owner watches Descritor() (a Qt socket notifier,
// poll) and calls LerDisponivel() when bytes wait.

#include <functional>
#include <string>
#include <string_view>

#include "Exception.h"

namespace serial {

// A port that cannot be opened or set up; the system's own text is kept.
class ESerialError : public Exception {
 public:
  using Exception::Exception;
};

// The device of a port name: "COMn" is /dev/ttyS(n-1), a path stands as it is,
// any other name is a device under /dev ("ttyUSB0").
std::string CaminhoPorta(std::string_view porta);

// The suffix as characters: "#nn" is the character of decimal code nn, every
// other character stands for itself ("#13#10" is CR LF). Raises ESerialError
// for a code past 255.
std::string DecodificarSufixo(std::string_view sufixo);

class TZetaLCB {
 public:
  TZetaLCB() = default;
  ~TZetaLCB();
  TZetaLCB(const TZetaLCB&) = delete;
  TZetaLCB& operator=(const TZetaLCB&) = delete;

  std::string Porta = "COM1";
  std::string Sufixo = "#13";
  int Intervalo = 300;  // milliseconds an owner that polls waits between reads
  // Raised once per code, without its suffix; may be left empty.
  std::function<void(const std::string& codigo)> OnLeCodigo;

  // Opens and sets up the port; raises ESerialError (the reader stays off).
  void Ativar();
  void Desativar() noexcept;
  bool Ativo() const { return fd_ >= 0; }
  // The open port's file descriptor, -1 while off.
  int Descritor() const { return fd_; }
  // Reads what waits and raises OnLeCodigo for every complete code. A reader
  // that never sends the suffix cannot grow the buffer past kMaximoCodigo:
  // what came before is dropped.
  void LerDisponivel();

  static constexpr std::size_t kMaximoCodigo = 256;

 private:
  int fd_ = -1;
  std::string sufixo_;
  std::string pendente_;

  void Configurar();
};

}  // namespace serial
