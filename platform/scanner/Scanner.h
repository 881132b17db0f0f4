#pragma once
// The workstation's picture sources (scanners, cameras) through SANE: the
// source manager lists the sources and acquires one picture from the one
// chosen, with the source's own settings; the picture is then written as a
// BMP file. No SANE type appears here: the library stays behind the .cpp.
//
// Call from one thread. SANE runs while at least one TGerenciadorOrigens lives;
// which backends it loads comes from its own configuration (SANE_CONFIG_DIR,
// else the system's), so a test can point it at the `test` backend alone.

#include <cstdint>
#include <string>
#include <vector>

#include "Exception.h"

namespace scanner {

// SANE could not start, a source refused or failed, or a picture came in a
// form that cannot be read. SANE's own status text is kept in the message.
class EScannerError : public Exception {
 public:
  using Exception::Exception;
};

struct TOrigem {
  std::string Nome;  // what Adquirir takes, such as "test:0"
  std::string Fabricante;
  std::string Modelo;
  std::string Tipo;  // "flatbed scanner", "still camera", ...
};

// 8-bit red, green and blue samples, rows from the top, no padding.
struct TImagem {
  int Largura = 0;
  int Altura = 0;
  std::vector<std::uint8_t> Rgb;  // Largura × Altura × 3
};

class TGerenciadorOrigens {
 public:
  // Starts SANE (once for all living managers); raises EScannerError when it cannot.
  TGerenciadorOrigens();
  ~TGerenciadorOrigens();
  TGerenciadorOrigens(const TGerenciadorOrigens&) = delete;
  TGerenciadorOrigens& operator=(const TGerenciadorOrigens&) = delete;

  // The sources attached to this workstation; sources on the network are not
  // searched. Raises EScannerError.
  std::vector<TOrigem> Origens() const;
  // Opens the source, acquires one picture (grey, colour, or colour in three
  // passes; 1, 8 or 16 bits a sample) and closes it again. Raises
  // EScannerError; nothing of a failed acquisition is kept.
  TImagem Adquirir(const std::string& nome) const;

  // Limit of one frame's bytes: a source that sends more is refused.
  static constexpr std::size_t kMaximoBytesQuadro = std::size_t{1} << 30;
};

// Writes the picture as an uncompressed 24-bit BMP; the file is replaced whole
// or not at all. Raises EScannerError for an empty or inconsistent picture,
// and the file errors of ReplaceAtomically (EFCreateError, EWriteError).
void GravarBmp(const TImagem& imagem, const std::string& arquivo);

}  // namespace scanner
