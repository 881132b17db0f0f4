#pragma once
// The port a label printer is written to: a file or device path, or
// "tcp:host:port". Open from construction to destruction.

#include <string>
#include <string_view>

namespace etq {

class TPortaEtiqueta {
 public:
  // Raises EZetaETQ with the system's text when the port cannot be opened.
  explicit TPortaEtiqueta(std::string_view porta);
  ~TPortaEtiqueta();
  TPortaEtiqueta(const TPortaEtiqueta&) = delete;
  TPortaEtiqueta& operator=(const TPortaEtiqueta&) = delete;

  // Writes all the bytes; raises EZetaETQ when the port refuses them.
  void Escrever(std::string_view bytes);

 private:
  int fd_ = -1;
  bool rede_ = false;
  std::string nome_;

  void AbrirArquivo();
  void Conectar(std::string_view endereco);
};

}  // namespace etq
