#pragma once
// Fonts and text measurement of the reports. Lengths are in report units of
// 1/96 inch; font sizes in points. The names Times New Roman, Arial and
// Courier New stand for Liberation Serif, Sans and Mono (metric-compatible),
// so a text measured here takes the same room on the page, the preview, the
// printer and the PDF: the layout wraps and fits text with these functions
// and the renderer never wraps again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace relatorio {

// 0xRRGGBB.
using TCor = std::uint32_t;
inline constexpr TCor kPreto = 0x000000;
inline constexpr TCor kBranco = 0xFFFFFF;

struct TFonte {
  std::string Nome = "Arial";
  double Tamanho = 10;  // points
  bool Negrito = false;
  bool Italico = false;
  bool Sublinhado = false;
  TCor Cor = kPreto;
};

// What tells fonts apart for Qt (the colour is the pen's): the key of the
// caches that make each font once.
using TChaveFonte = std::tuple<std::string, double, bool, bool, bool>;
TChaveFonte ChaveDaFonte(const TFonte& fonte);

// Millimetres to report units and back.
double MmParaUnidades(double mm);
double UnidadesParaMm(double unidades);

// Registers the font substitutions; runs once, and every function below calls
// it. Needs a Qt GUI application object.
void PrepararFontes();

// Pixels per inch of the screen the program runs on.
double DpiDaTela();

// Width of a single line of text.
double LarguraTexto(const TFonte& fonte, std::string_view texto);
// Height of one line (ascent + descent + leading).
double AlturaLinha(const TFonte& fonte);
// The text broken into lines no wider than `largura`: at its own line breaks
// (LF, CR LF or CR), then between words, and inside a word only when the word
// alone is wider. An empty text is one empty line.
std::vector<std::string> QuebrarLinhas(const TFonte& fonte, std::string_view texto, double largura);
// Height of the text wrapped to `largura`.
double AlturaTextoQuebrado(const TFonte& fonte, std::string_view texto, double largura);

// While one lives, each font measured on its thread is made once (a layout
// measures the same few fonts hundreds of times). Kept for a layout, not
// for the program: Qt's fonts must go before the application object does.
class TMedidasGuardadas {
 public:
  TMedidasGuardadas();
  ~TMedidasGuardadas();
  TMedidasGuardadas(const TMedidasGuardadas&) = delete;
  TMedidasGuardadas& operator=(const TMedidasGuardadas&) = delete;

  struct Fontes;
  Fontes& Guardadas() { return *fontes_; }

 private:
  std::unique_ptr<Fontes> fontes_;
  TMedidasGuardadas* anterior_;
};

}  // namespace relatorio
