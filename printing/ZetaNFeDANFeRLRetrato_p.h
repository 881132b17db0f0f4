#pragma once
// The portrait DANFE's drawing helpers: boxed fields with a caption at the top
// and the value at the bottom, block titles, and the control tags the font
// rules read.

#include <string>
#include <vector>

#include "Banda.h"

namespace retrato {

enum Tag {
  kTagRecibo = 1,
  kTagEndereco = 3,
  kTagNome = 4,
  kTagLegenda = 10,
  kTagMemo = 20,
  kTagTitulo = 30,
  kTagValor = 703,
  kTagPortal = 704,
  kTagItem = 705,
};

inline constexpr double kTamanhoLegenda = 5.5;
inline constexpr double kTamanhoValor = 8;
inline constexpr double kTamanhoTitulo = 7;
inline constexpr double kAlturaTitulo = 12;  // a block title's line above its box
inline constexpr relatorio::TCor kCinza = 0xDDDDDD;

relatorio::TRotulo& Rotulo(relatorio::TBanda& banda, double x, double y, double largura, double altura,
                           const std::string& texto, int tag, double tamanho, bool negrito = false,
                           relatorio::TAlinhamento alinhamento = relatorio::TAlinhamento::Esquerda);
relatorio::TMemo& Memo(relatorio::TBanda& banda, double x, double y, double largura, double altura,
                       const std::string& texto, int tag, double tamanho,
                       relatorio::TAlinhamento alinhamento = relatorio::TAlinhamento::Esquerda);
relatorio::TQuadro& Quadro(relatorio::TBanda& banda, double x, double y, double largura, double altura);
relatorio::TRotulo& TituloBloco(relatorio::TBanda& banda, double y, const std::string& texto);

// A boxed field: the caption one unit below the top, the value at the bottom.
relatorio::TRotulo& Campo(relatorio::TBanda& banda, double x, double y, double largura, double altura,
                          const std::string& legenda, const std::string& valor,
                          relatorio::TAlinhamento alinhamento = relatorio::TAlinhamento::Esquerda);

struct TColuna {
  const char* Legenda;
  std::string Valor;
  double Fracao;  // of the row's width; the last column takes what is left
  relatorio::TAlinhamento Alinhamento = relatorio::TAlinhamento::Esquerda;
};
// A row of boxed fields across `largura`.
void Linha(relatorio::TBanda& banda, double y, double altura, double largura, const std::vector<TColuna>& colunas);

}  // namespace retrato
