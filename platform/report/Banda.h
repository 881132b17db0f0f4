#pragma once
// A band: a strip of the page's width holding controls, placed whole (never
// split; one that does not fit moves to the next page).

#include <functional>
#include <memory>
#include <vector>

#include "Controles.h"

namespace relatorio {

enum class TTipoBanda { CabecalhoPagina, Titulo, CabecalhoColunas, Detalhe, SubDetalhe, Sumario, RodapePagina };

class TBanda {
 public:
  TBanda(TTipoBanda tipo, double altura) : Altura(altura), tipo_(tipo) {}
  TBanda(const TBanda&) = delete;
  TBanda& operator=(const TBanda&) = delete;

  TTipoBanda Tipo() const { return tipo_; }

  double Altura;
  bool Visivel = true;
  // The height grows to hold its growing memos.
  bool AutoAltura = false;
  // Starts a new page before it is placed (unless the page holds nothing yet).
  bool NovaPaginaAntes = false;

  // Run just before each placing; setting `imprimir` to false leaves the band
  // out this time (the page footer: for the page being started).
  std::function<void(TBanda& banda, bool& imprimir)> AntesImprimir;
  std::function<void(TBanda& banda)> DepoisImprimir;
  // Sub-detail records: after each detail record, called with 0, 1, 2 ...
  // until it returns false; the band is placed once per true.
  std::function<bool(int registro)> Registros;

  // A new control at that place in the band; the band owns it.
  template <class C>
  C& Adicionar(double esquerda, double topo, double largura, double altura) {
    auto controle = std::make_unique<C>();
    controle->Esquerda = esquerda;
    controle->Topo = topo;
    controle->Largura = largura;
    controle->Altura = altura;
    C& ref = *controle;
    controles_.push_back(std::move(controle));
    return ref;
  }
  const std::vector<std::unique_ptr<TControle>>& Controles() const { return controles_; }
  // The first control with that tag, or nullptr.
  TControle* PorTag(int tag) const;

  double AlturaFinal() const;
  void Emitir(double x, double y, TEmissao& saida) const;

 private:
  TTipoBanda tipo_;
  std::vector<std::unique_ptr<TControle>> controles_;
};

}  // namespace relatorio
