// ZPL II: a label between ^XA and ^XZ, each field placed by ^FO and ended by
// ^FS. Field data holding a command character (^ or ~) or the backslash goes
// through ^FH with the backslash as hexadecimal marker.

#include "Linguagem_p.h"

namespace etq {

namespace {

using std::to_string;

constexpr int kEscuridaoMaxima = 30;
// ^BY's wide-to-narrow ratio is given in tenths from 2.0 to 3.0.
constexpr int kRazaoMinima = 20;
constexpr int kRazaoMaxima = 30;

// N normal, R 90° clockwise, I 180°, B 270°.
char Orientacao(TZetaETQOrientacao o) { return "NRIB"[Quartos(o)]; }

std::string Dados(std::string_view texto) {
  if (texto.find_first_of("^~\\") == std::string_view::npos) return "^FD" + std::string(texto) + "^FS";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r = "^FH\\^FD";
  for (const char c : texto) {
    if (c == '^' || c == '~' || c == '\\') {
      const auto b = static_cast<unsigned char>(c);
      r += '\\';
      r += kHex[b >> 4];
      r += kHex[b & 0xf];
    } else {
      r += c;
    }
  }
  return r + "^FS";
}

std::string Origem(int x, int y) { return "^FO" + Campos({to_string(x), to_string(y)}); }

std::string Razao(int larga, int fina) {
  const int decimos = Limitar(fina > 0 ? larga * 10 / fina : kRazaoMinima, kRazaoMinima, kRazaoMaxima);
  return to_string(decimos / 10) + "." + to_string(decimos % 10);
}

class TZpl : public TLinguagemEtiqueta {
 public:
  std::string Inicio(const TConfiguracaoEtq& c) const override {
    std::string r = "~SD" + Digitos(Limitar(c.Temperatura, 0, kEscuridaoMaxima), 2) + "\n^XA\n";
    if (c.LimparMemoria) r += "^MCY\n";
    if (c.Avanco > 0) r += "^LL" + to_string(c.Avanco) + "\n";
    if (c.Velocidade > 0) r += "^PR" + to_string(c.Velocidade) + "\n";
    return r;
  }

  std::string Texto(const TTextoEtq& t) const override {
    return Origem(t.Horizontal, t.Vertical) + "^A" + t.Fonte + Orientacao(t.Orientacao) + "," +
           Campos({to_string(t.MultiplicadorV), to_string(t.MultiplicadorH)}) + (t.Reverso ? "^FR" : "") +
           Dados(t.Texto) + "\n";
  }

  std::string Barras(const TBarrasEtq& b) const override {
    const auto* texto = std::get_if<std::string>(&b.Tipo);
    std::string r = Origem(b.Horizontal, b.Vertical) + "^BY" +
                    Campos({to_string(b.Fina), Razao(b.Larga, b.Fina), to_string(b.Altura)}) + "^B" +
                    (texto != nullptr ? *texto : "E") + Orientacao(b.Orientacao) + "," + to_string(b.Altura);
    if (b.Exibe != TZetaETQBarraExibeCodigo::becPadrao)
      r += b.Exibe == TZetaETQBarraExibeCodigo::becSIM ? ",Y,N" : ",N,N";
    return r + Dados(b.Texto) + "\n";
  }

  std::string Fim(int copias) const override { return "^PQ" + to_string(copias) + "\n^XZ\n"; }
};

}  // namespace

std::unique_ptr<TLinguagemEtiqueta> CriarZpl() { return std::make_unique<TZpl>(); }

}  // namespace etq
