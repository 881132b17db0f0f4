#pragma once
// The printer languages behind TZetaETQ: each turns the settings and the
// elements of a label into its command text (UTF-8 here; the component turns
// the whole label into Windows-1252 when sending it).

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "ZetaETQ.h"

namespace etq {

struct TConfiguracaoEtq {
  int Avanco = 0;
  int Temperatura = 0;
  int Velocidade = 0;
  bool LimparMemoria = false;
};

struct TTextoEtq {
  TZetaETQOrientacao Orientacao;
  std::string Fonte;
  int MultiplicadorH, MultiplicadorV, Vertical, Horizontal;
  std::string_view Texto;
  int SubFonte;
  bool Reverso;
};

struct TBarrasEtq {
  TZetaETQOrientacao Orientacao;
  const TTipoBarrasEtq& Tipo;
  int Larga, Fina, Vertical, Horizontal;
  std::string_view Texto;
  int Altura;
  TZetaETQBarraExibeCodigo Exibe;
};

class TLinguagemEtiqueta {
 public:
  virtual ~TLinguagemEtiqueta() = default;
  // What opens a label, before its elements.
  virtual std::string Inicio(const TConfiguracaoEtq& c) const = 0;
  virtual std::string Texto(const TTextoEtq& t) const = 0;
  virtual std::string Barras(const TBarrasEtq& b) const = 0;
  // What prints the label `copias` times.
  virtual std::string Fim(int copias) const = 0;
};

// Null for a model without a language.
std::unique_ptr<TLinguagemEtiqueta> CriarLinguagem(TZetaETQModelo modelo);

std::unique_ptr<TLinguagemEtiqueta> CriarEpl2();
std::unique_ptr<TLinguagemEtiqueta> CriarZpl();
std::unique_ptr<TLinguagemEtiqueta> CriarPpla();
std::unique_ptr<TLinguagemEtiqueta> CriarPplb();

// Control characters (and DEL) as blanks: no text may end a line or field.
std::string SemControles(std::string_view texto);
// Quarter turns of an orientation (0 normal, 1 at 90°, 2 at 180°, 3 at 270°):
// the index into each language's own letters for the four.
std::size_t Quartos(TZetaETQOrientacao o);
// Held to [minimo, maximo].
int Limitar(int valor, int minimo, int maximo);
// Fields joined by commas.
std::string Campos(std::initializer_list<std::string> campos);
// The number with at least `largura` digits, zeros in front (after a minus).
std::string Digitos(int valor, int largura);
// One character for a multiplier or width: 0–9 the digit, 10–35 a letter from
// A; raises EZetaETQ otherwise.
char CaractereEtq(int valor);

}  // namespace etq
