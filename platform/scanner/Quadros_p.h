#pragma once
// The frames SANE delivers, and the picture they make together. Kept apart
// from the acquisition so the conversion can be checked on frames built by hand.

#include <cstdint>
#include <vector>

#include "Scanner.h"

namespace scanner::detail {

enum class TFormatoQuadro { Cinza, Rgb, Vermelho, Verde, Azul };

struct TQuadro {
  TFormatoQuadro Formato = TFormatoQuadro::Cinza;
  int Profundidade = 8;   // bits a sample: 1, 8 or 16 (16-bit samples in the machine's byte order)
  int BytesPorLinha = 0;  // a line may carry padding past its pixels
  int PixelsPorLinha = 0;
  std::vector<std::uint8_t> Dados;  // the lines as read; a partial last line is dropped
};

// One grey or RGB frame, or the red, green and blue frames in any order. A
// grey 1-bit sample set is black, a colour 1-bit sample set is full intensity;
// 16-bit samples keep their high byte. Raises EScannerError for a depth or set
// of frames that cannot make a picture, or a line shorter than its pixels.
TImagem MontarImagem(const std::vector<TQuadro>& quadros);

}  // namespace scanner::detail
