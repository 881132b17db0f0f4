// PPLA: system commands start with STX; a label opens with STX L and closes
// with E, and each text or barcode is one fixed-width record ending in CR:
// rotation, font or symbology, two widths, a three-digit size, a four-digit
// row and column, then the data up to the CR.

#include <cctype>

#include "Linguagem_p.h"

namespace etq {

namespace {

constexpr char kStx = '\x02';
constexpr int kCalorMaximo = 20;
constexpr int kMaiorCampo3 = 999;
constexpr int kMaiorCampo4 = 9999;

// 1 = 0°, 2 = 90°, 3 = 180°, 4 = 270°.
char Rotacao(TZetaETQOrientacao o) { return "1234"[Quartos(o)]; }

// A fixed-width field of the record; a value that does not fit would shift the others.
std::string Campo(int valor, int largura, int maior) {
  if (valor < 0 || valor > maior)
    throw EZetaETQ("Valor " + std::to_string(valor) + " fora da faixa de um campo PPLA (0 a " + std::to_string(maior) +
                   ")");
  return Digitos(valor, largura);
}

std::string Posicao(int vertical, int horizontal) {
  return Campo(vertical, 4, kMaiorCampo4) + Campo(horizontal, 4, kMaiorCampo4);
}

// A capital symbology letter prints the digits under the bars, a small one does not.
std::string Simbologia(const TTipoBarrasEtq& tipo, TZetaETQBarraExibeCodigo exibe) {
  const auto* texto = std::get_if<std::string>(&tipo);
  std::string r = texto != nullptr ? *texto : "F";  // EAN-13
  for (char& c : r) {
    if (exibe == TZetaETQBarraExibeCodigo::becSIM) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (exibe == TZetaETQBarraExibeCodigo::becNAO) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return r;
}

class TPpla : public TLinguagemEtiqueta {
 public:
  std::string Inicio(const TConfiguracaoEtq& c) const override {
    std::string r;
    if (c.LimparMemoria) r += std::string(1, kStx) + "Q\r";
    if (c.Avanco > 0) r += std::string(1, kStx) + "M" + Campo(c.Avanco, 4, kMaiorCampo4) + "\r";
    r += std::string(1, kStx) + "L\rD11\r";
    return r + "H" + Digitos(Limitar(c.Temperatura, 0, kCalorMaximo), 2) + "\r";
  }

  std::string Texto(const TTextoEtq& t) const override {
    if (t.Fonte.size() != 1) throw EZetaETQ("Fonte PPLA de um caractere esperada: \"" + t.Fonte + "\"");
    return std::string{Rotacao(t.Orientacao), t.Fonte[0], CaractereEtq(t.MultiplicadorH),
                       CaractereEtq(t.MultiplicadorV)} +
           Campo(t.SubFonte, 3, kMaiorCampo3) + Posicao(t.Vertical, t.Horizontal) + std::string(t.Texto) + "\r";
  }

  std::string Barras(const TBarrasEtq& b) const override {
    return Rotacao(b.Orientacao) + Simbologia(b.Tipo, b.Exibe) + CaractereEtq(b.Larga) + CaractereEtq(b.Fina) +
           Campo(b.Altura, 3, kMaiorCampo3) + Posicao(b.Vertical, b.Horizontal) + std::string(b.Texto) + "\r";
  }

  std::string Fim(int copias) const override { return "Q" + Digitos(copias, 4) + "\rE\r"; }
};

}  // namespace

std::unique_ptr<TLinguagemEtiqueta> CriarPpla() { return std::make_unique<TPpla>(); }

}  // namespace etq
