#pragma once
// The controls a band holds. Each has a position and size inside its band, in
// report units (1/96 inch), and a numeric Tag the templates use to find it.
// A control only describes what to draw; when its band is placed on a page it
// appends drawing operations (Paginas.h) and is not looked at again, so band
// handlers may change a control's text for every record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Paginas.h"

namespace relatorio {

// Page fields are known only after the whole report is laid out.
enum class TInfoSistema { Pagina, UltimaPagina, PaginaDeTotal, DataHora };

struct TCampoPendente {
  std::size_t Operacao = 0;  // index of its TOpTexto in the page's operations
  TInfoSistema Info = TInfoSistema::Pagina;
  std::string Prefixo;
};

// Where a band's controls put their operations.
struct TEmissao {
  std::vector<TOperacao>& Operacoes;
  std::vector<TOperacao>& Fundo;
  std::vector<TCampoPendente>& Campos;
};

class TControle {
 public:
  virtual ~TControle() = default;
  int Tag = 0;
  double Esquerda = 0, Topo = 0, Largura = 0, Altura = 0;
  bool Visivel = true;

  // The height it takes in its band (a growing memo's grows with its text).
  virtual double AlturaNecessaria() const { return Altura; }
  // Appends its operations with the band's top-left corner at (x, y).
  virtual void Emitir(double x, double y, TEmissao& saida) const = 0;
  // Position, size and font size multiplied by the factor.
  virtual void Escalar(double fator);
};

// What every control that writes text has; scaling also scales its font.
class TControleTexto : public TControle {
 public:
  std::string Texto;
  TFonte Fonte;
  TAlinhamento Alinhamento = TAlinhamento::Esquerda;

  void Escalar(double fator) override;

 protected:
  // The text's operation over the control's box at the band's (x, y).
  TOpTexto OperacaoTexto(double x, double y) const;
};

// One line of text.
class TRotulo : public TControleTexto {
 public:
  TAlinhamentoVertical AlinhamentoVertical = TAlinhamentoVertical::Topo;
  bool Recortar = false;
  // The width follows the text, keeping the edge (or centre) of its alignment.
  bool AutoTamanho = false;
  std::optional<TCor> Preenchimento;

  void Emitir(double x, double y, TEmissao& saida) const override;

 protected:
  bool girado_ = false;
};

// A label turned 90° counter-clockwise (reads upwards); Largura and Altura are
// the box it occupies on the page.
class TRotuloGirado : public TRotulo {
 public:
  TRotuloGirado() { girado_ = true; }
};

// Text over several lines: its own line breaks, and word wrap at the width.
class TMemo : public TControleTexto {
 public:
  bool QuebraAutomatica = true;
  // The height grows with the text (never shrinks below Altura).
  bool Crescer = false;
  // Lines past the height are left out (only when not growing).
  bool Recortar = true;
  std::optional<TCor> Preenchimento;

  double AlturaNecessaria() const override;
  void Emitir(double x, double y, TEmissao& saida) const override;
  std::vector<std::string> Linhas() const;
};

class TQuadro : public TControle {
 public:
  TBordas Bordas;
  double Espessura = 1;
  TCor Cor = kPreto;
  std::optional<TCor> Preenchimento;

  void Emitir(double x, double y, TEmissao& saida) const override;
};

// A line across the middle of its box.
class TLinha : public TControle {
 public:
  bool Vertical = false;
  bool Pontilhada = false;
  double Espessura = 1;
  TCor Cor = kPreto;

  void Emitir(double x, double y, TEmissao& saida) const override;
};

class TImagem : public TControle {
 public:
  TModoImagem Modo = TModoImagem::ManterAspecto;
  // Drawn behind everything the bands draw on the page (a watermark).
  bool Fundo = false;

  // False, with the image cleared, when the file or data is not an image.
  bool CarregarArquivo(const std::string& caminho);
  bool CarregarDados(const std::string& bytes);
  void Limpar() { imagem_.reset(); }
  bool Vazia() const { return imagem_ == nullptr; }

  void Emitir(double x, double y, TEmissao& saida) const override;

 private:
  std::shared_ptr<const QImage> imagem_;
};

// Code 128 subset C of an even number of digits; an empty text draws nothing.
class TCodigoBarras : public TControle {
 public:
  std::string Texto;
  // Report units per module; 0 spreads the symbol over the width.
  double Modulo = 0;
  TCor Cor = kPreto;

  void Emitir(double x, double y, TEmissao& saida) const override;
};

// Page number, last page number, "n/total" or the date and time of the layout,
// after the prefix text.
class TCampoSistema : public TControleTexto {
 public:
  TInfoSistema Info = TInfoSistema::Pagina;
  TAlinhamentoVertical AlinhamentoVertical = TAlinhamentoVertical::Topo;

  void Emitir(double x, double y, TEmissao& saida) const override;
};

}  // namespace relatorio
