#pragma once
// The laid-out document: pages of drawing operations in report units (1/96
// inch, origin at the page's top-left corner). The layout makes it once; it is
// then rendered as often as needed (preview, printer, PDF, PNG) without
// running any band handler again.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Medidas.h"

class QImage;

namespace relatorio {

struct TRetangulo {
  double X = 0, Y = 0, Largura = 0, Altura = 0;
};

enum class TAlinhamento { Esquerda, Centro, Direita };
enum class TAlinhamentoVertical { Topo, Centro, Base };

// One line of text; it is never wrapped again when rendered.
struct TOpTexto {
  TRetangulo Area;
  TFonte Fonte;
  std::string Texto;
  TAlinhamento Alinhamento = TAlinhamento::Esquerda;
  TAlinhamentoVertical AlinhamentoVertical = TAlinhamentoVertical::Topo;
  bool Recortar = false;  // nothing drawn outside the area
  bool Girado = false;    // turned 90° counter-clockwise, reading upwards
};

struct TBordas {
  bool Superior = true, Inferior = true, Esquerda = true, Direita = true;
};

struct TOpQuadro {
  TRetangulo Area;
  TBordas Bordas;
  double Espessura = 1;
  TCor Cor = kPreto;
  std::optional<TCor> Preenchimento;
};

struct TOpLinha {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Espessura = 1;
  TCor Cor = kPreto;
  bool Pontilhada = false;
};

enum class TModoImagem { Esticar, ManterAspecto, Centralizar };

struct TOpImagem {
  TRetangulo Area;
  std::shared_ptr<const QImage> Imagem;
  TModoImagem Modo = TModoImagem::ManterAspecto;
};

// Bars and spaces as whole modules, alternating and starting with a bar. The
// renderer snaps every module to whole device pixels.
struct TOpBarras {
  TRetangulo Area;
  std::vector<int> Larguras;
  double Modulo = 1;  // report units per module, before snapping
  TCor Cor = kPreto;
};

using TOperacao = std::variant<TOpTexto, TOpQuadro, TOpLinha, TOpImagem, TOpBarras>;

struct TPaginaPronta {
  double Largura = 0, Altura = 0;
  int Numero = 0;  // within its own report of a chained job
  int Total = 0;
  std::vector<TOperacao> Fundo;  // drawn first, behind the bands
  std::vector<TOperacao> Operacoes;
};

struct TDocumento {
  std::string Titulo;
  std::vector<TPaginaPronta> Paginas;
};

}  // namespace relatorio
