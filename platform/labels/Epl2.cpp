// EPL2: one command per line ending in LF; texts and barcode data in double
// quotes, where a quote or a backslash is escaped with a backslash. PPLB, the
// Argox printers' emulation of this language, takes the same commands with
// the same fields, so one writer serves both.

#include "Linguagem_p.h"

namespace etq {

namespace {

using std::to_string;

constexpr int kDensidadeMaxima = 15;
// The gap between labels that goes with a label length: 3 mm at 203 dpi.
constexpr int kEspacoEntreEtiquetas = 24;

// p3 of A and B, turned clockwise.
std::string Rotacao(TZetaETQOrientacao o) { return std::string(1, "0123"[Quartos(o)]); }

std::string Aspas(std::string_view texto) {
  std::string r = "\"";
  for (const char c : texto) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + '"';
}

std::string Tipo(const TTipoBarrasEtq& tipo) {
  if (const auto* texto = std::get_if<std::string>(&tipo)) return *texto;
  return "E30";  // EAN-13
}

class TEpl2 : public TLinguagemEtiqueta {
 public:
  std::string Inicio(const TConfiguracaoEtq& c) const override {
    std::string r = "N\n";
    if (c.Avanco > 0) r += "Q" + Campos({to_string(c.Avanco), to_string(kEspacoEntreEtiquetas)}) + "\n";
    if (c.Velocidade > 0) r += "S" + to_string(c.Velocidade) + "\n";
    return r + "D" + to_string(Limitar(c.Temperatura, 0, kDensidadeMaxima)) + "\n";
  }

  std::string Texto(const TTextoEtq& t) const override {
    return "A" +
           Campos({to_string(t.Horizontal), to_string(t.Vertical), Rotacao(t.Orientacao), t.Fonte,
                   to_string(t.MultiplicadorH), to_string(t.MultiplicadorV), t.Reverso ? "R" : "N", Aspas(t.Texto)}) +
           "\n";
  }

  std::string Barras(const TBarrasEtq& b) const override {
    const char* legivel = b.Exibe == TZetaETQBarraExibeCodigo::becNAO ? "N" : "B";
    return "B" +
           Campos({to_string(b.Horizontal), to_string(b.Vertical), Rotacao(b.Orientacao), Tipo(b.Tipo),
                   to_string(b.Fina), to_string(b.Larga), to_string(b.Altura), legivel, Aspas(b.Texto)}) +
           "\n";
  }

  std::string Fim(int copias) const override { return "P" + to_string(copias) + "\n"; }
};

}  // namespace

std::unique_ptr<TLinguagemEtiqueta> CriarEpl2() { return std::make_unique<TEpl2>(); }

std::unique_ptr<TLinguagemEtiqueta> CriarPplb() { return std::make_unique<TEpl2>(); }

}  // namespace etq
