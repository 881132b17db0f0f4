/*
 * Turns each control into drawing operations appended to a TEmissao, adding the band's top-left
 * corner to the control's own position. Fills are emitted as borderless boxes ahead of the
 * operation they back; images may go to the separate background list, and system fields are
 * recorded in Campos with the index of their text operation so the text can be completed once the
 * layout is known.
 */
#include "Controles.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>

#include "Code128C.h"
#include "Qt_p.h"

namespace relatorio {

namespace {

void EmitirFundo(const TRetangulo& area, const std::optional<TCor>& cor, TEmissao& saida) {
  if (!cor) return;
  TOpQuadro q;
  q.Area = area;
  q.Bordas = {false, false, false, false};
  q.Preenchimento = cor;
  saida.Operacoes.emplace_back(q);
}

std::shared_ptr<const QImage> ImagemOuNada(QImage imagem) {
  // A null image becomes nullptr, so Vazia reports a failed load and Emitir draws nothing.
  if (imagem.isNull()) return nullptr;
  return std::make_shared<const QImage>(std::move(imagem));
}

}  // namespace

void TControle::Escalar(double fator) {
  Esquerda *= fator;
  Topo *= fator;
  Largura *= fator;
  Altura *= fator;
}

TOpTexto TControleTexto::OperacaoTexto(double x, double y) const {
  TOpTexto t;
  t.Area = {x + Esquerda, y + Topo, Largura, Altura};
  t.Fonte = Fonte;
  t.Texto = Texto;
  t.Alinhamento = Alinhamento;
  return t;
}

void TControleTexto::Escalar(double fator) {
  TControle::Escalar(fator);
  Fonte.Tamanho *= fator;
}

void TRotulo::Emitir(double x, double y, TEmissao& saida) const {
  TRetangulo area{x + Esquerda, y + Topo, Largura, Altura};
  if (AutoTamanho && !girado_) {
    const double largura = LarguraTexto(Fonte, Texto);
    // Right alignment keeps the right edge: Largura 100 and a 40-wide text move X by 60, centre by
    // 30. Rotated labels keep their whole box.
    if (Alinhamento == TAlinhamento::Direita) area.X += Largura - largura;
    if (Alinhamento == TAlinhamento::Centro) area.X += (Largura - largura) / 2;
    area.Largura = largura;
  }
  // The fill covers the adjusted area, not the whole box.
  EmitirFundo(area, Preenchimento, saida);
  TOpTexto t = OperacaoTexto(x, y);
  t.Area = area;
  t.AlinhamentoVertical = AlinhamentoVertical;
  t.Recortar = Recortar;
  t.Girado = girado_;
  saida.Operacoes.emplace_back(std::move(t));
}

std::vector<std::string> TMemo::Linhas() const {
  // Without word wrap the only breaks are the text's own.
  return QuebrarLinhas(Fonte, Texto, QuebraAutomatica ? Largura : 1e9);
}

double TMemo::AlturaNecessaria() const {
  if (!Crescer) return Altura;
  // E.g. 3 lines of 12 units need 36, more than an Altura of 20; an Altura above the text's need
  // is kept.
  return std::max(Altura, static_cast<double>(Linhas().size()) * AlturaLinha(Fonte));
}

void TMemo::Emitir(double x, double y, TEmissao& saida) const {
  const double altura = AlturaNecessaria();
  EmitirFundo({x + Esquerda, y + Topo, Largura, altura}, Preenchimento, saida);
  const double alturaLinha = AlturaLinha(Fonte);
  double topo = y + Topo;
  for (const std::string& linha : Linhas()) {
    // Without growth, the first line whose bottom passes the box by more than 0.01 stops the rest;
    // the tolerance keeps a line that ends right at the edge.
    if (!Crescer && Recortar && topo + alturaLinha > y + Topo + altura + 0.01) break;
    TOpTexto t = OperacaoTexto(x, y);
    // Each line becomes its own text operation, one line high, stacked from the control's top.
    t.Area = {x + Esquerda, topo, Largura, alturaLinha};
    t.Texto = linha;
    saida.Operacoes.emplace_back(std::move(t));
    topo += alturaLinha;
  }
}

void TQuadro::Emitir(double x, double y, TEmissao& saida) const {
  TOpQuadro q;
  q.Area = {x + Esquerda, y + Topo, Largura, Altura};
  q.Bordas = Bordas;
  q.Espessura = Espessura;
  q.Cor = Cor;
  q.Preenchimento = Preenchimento;
  saida.Operacoes.emplace_back(q);
}

void TLinha::Emitir(double x, double y, TEmissao& saida) const {
  TOpLinha l;
  const double x0 = x + Esquerda, y0 = y + Topo;
  if (Vertical) {
    l.X1 = l.X2 = x0 + Largura / 2;
    l.Y1 = y0;
    l.Y2 = y0 + Altura;
  } else {
    l.Y1 = l.Y2 = y0 + Altura / 2;
    l.X1 = x0;
    l.X2 = x0 + Largura;
  }
  l.Espessura = Espessura;
  l.Cor = Cor;
  l.Pontilhada = Pontilhada;
  saida.Operacoes.emplace_back(l);
}

bool TImagem::CarregarArquivo(const std::string& caminho) {
  imagem_ = ImagemOuNada(QImage(Qs(caminho)));
  return imagem_ != nullptr;
}

bool TImagem::CarregarDados(const std::string& bytes) {
  QImage imagem;
  imagem.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  imagem_ = ImagemOuNada(std::move(imagem));
  return imagem_ != nullptr;
}

void TImagem::Emitir(double x, double y, TEmissao& saida) const {
  if (!imagem_) return;
  TOpImagem i;
  i.Area = {x + Esquerda, y + Topo, Largura, Altura};
  i.Imagem = imagem_;
  i.Modo = Modo;
  (Fundo ? saida.Fundo : saida.Operacoes).emplace_back(std::move(i));
}

void TCodigoBarras::Emitir(double x, double y, TEmissao& saida) const {
  if (Texto.empty()) return;
  TOpBarras b;
  b.Area = {x + Esquerda, y + Topo, Largura, Altura};
  b.Larguras = BarrasCode128C(Texto);
  int modulos = 0;
  for (const int n : b.Larguras) modulos += n;
  // E.g. "1234" gives 5 values, 4×11 + 13 = 57 modules, so a width of 114 gives 2 units per
  // module. An odd or non-digit text throws from BarrasCode128C.
  b.Modulo = Modulo > 0 ? Modulo : Largura / modulos;
  b.Cor = Cor;
  saida.Operacoes.emplace_back(std::move(b));
}

void TCampoSistema::Emitir(double x, double y, TEmissao& saida) const {
  TOpTexto t = OperacaoTexto(x, y);
  t.AlinhamentoVertical = AlinhamentoVertical;
  // Recorded before the push, so the size is the index the text operation is about to take.
  saida.Campos.push_back({saida.Operacoes.size(), Info, Texto});
  saida.Operacoes.emplace_back(std::move(t));
}

}  // namespace relatorio
