// The document as one web page (HTML 4.01 with CSS2 positioning): each report
// page a box of its own size, every text, frame and straight line an element
// placed in report units, which are CSS pixels (1/96 inch). What CSS2 cannot
// draw (turned text, slanted lines, pictures, barcodes) goes in as a PNG
// picture inside the file, drawn at twice the size so it stays sharp.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Exception.h"
#include "Marcacao.h"
#include "Qt_p.h"
#include "Saida.h"

namespace relatorio {

namespace {

constexpr double kEscalaImagem = 2;  // picture pixels per report unit
constexpr double kUnidadesPorPolegada = 96;

// Two decimals with a point, whatever the locale: CSS reads no other form.
std::string Decimal(double valor) {
  char texto[64];
  const auto fim = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed, 2).ptr;
  return std::string(texto, fim);
}

std::string Px(double valor) { return Decimal(valor) + "px"; }

std::string Cor(TCor c) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return texto;
}

std::string Caixa(const TRetangulo& r) {
  return "left:" + Px(r.X) + ";top:" + Px(r.Y) + ";width:" + Px(std::max(0.0, r.Largura)) +
         ";height:" + Px(std::max(0.0, r.Altura));
}

// The family with the metric twin the reports measure with, then the generic one.
std::string Familia(const std::string& nome) {
  std::string generica = "sans-serif";
  std::string gemea = "Liberation Sans";
  if (nome == "Times New Roman") {
    generica = "serif";
    gemea = "Liberation Serif";
  } else if (nome == "Courier New") {
    generica = "monospace";
    gemea = "Liberation Mono";
  }
  return "'" + utf8::EscapeMarkup(nome) + "','" + gemea + "'," + generica;
}

std::string EstiloFonte(const TFonte& f) {
  std::string r = "font-family:" + Familia(f.Nome) + ";font-size:" + Decimal(f.Tamanho) + "pt;color:" + Cor(f.Cor);
  if (f.Negrito) r += ";font-weight:bold";
  if (f.Italico) r += ";font-style:italic";
  if (f.Sublinhado) r += ";text-decoration:underline";
  return r;
}

const char* AlinhamentoCss(TAlinhamento a) {
  switch (a) {
    case TAlinhamento::Centro:
      return "center";
    case TAlinhamento::Direita:
      return "right";
    case TAlinhamento::Esquerda:
      break;
  }
  return "left";
}

TRetangulo Limites(const TOpLinha& l) {
  const double meia = l.Espessura / 2;
  return {std::min(l.X1, l.X2) - meia, std::min(l.Y1, l.Y2) - meia, std::abs(l.X2 - l.X1) + l.Espessura,
          std::abs(l.Y2 - l.Y1) + l.Espessura};
}

TRetangulo Limites(const TOpBarras& b) {
  double modulos = 0;
  for (const int n : b.Larguras) modulos += n;
  const double modulo = std::max(1.0, std::floor(b.Modulo * kEscalaImagem + 1e-6)) / kEscalaImagem;
  return {b.Area.X, b.Area.Y, std::max(b.Area.Largura, modulos * modulo), b.Area.Altura};
}

// The operation drawn alone on a picture of its own box: transparent, or white
// for barcodes, which a reader finds only on a light ground.
std::string Figura(const TOperacao& op, const TRetangulo& caixa, bool fundoBranco = false) {
  const int largura = std::max(1, static_cast<int>(std::ceil(caixa.Largura * kEscalaImagem)));
  const int altura = std::max(1, static_cast<int>(std::ceil(caixa.Altura * kEscalaImagem)));
  QImage imagem(largura, altura, QImage::Format_ARGB32_Premultiplied);
  imagem.fill(fundoBranco ? Qt::white : Qt::transparent);
  {
    TPaginaPronta sozinha;
    sozinha.Operacoes.push_back(op);
    QPainter painter(&imagem);
    painter.translate(-caixa.X * kEscalaImagem, -caixa.Y * kEscalaImagem);
    RenderizarPagina(painter, sozinha, kEscalaImagem * kUnidadesPorPolegada);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "PNG");
  return "<img alt=\"\" src=\"data:image/png;base64," + png.toBase64().toStdString() + "\" style=\"" + Caixa(caixa) +
         "\">\n";
}

class TEscritor {
 public:
  explicit TEscritor(std::string& saida) : s_(saida) {}

  void operator()(const TOpTexto& t) const {
    if (t.Texto.empty()) return;
    if (t.Girado) {
      s_ += Figura(t, t.Area);
      return;
    }
    // One line as tall as the font's, placed in the box as the painter would.
    const double linha = AlturaLinha(t.Fonte);
    double acima = 0;
    if (t.AlinhamentoVertical == TAlinhamentoVertical::Centro) acima = (t.Area.Altura - linha) / 2;
    if (t.AlinhamentoVertical == TAlinhamentoVertical::Base) acima = t.Area.Altura - linha;
    TRetangulo caixa = t.Area;
    caixa.Y += acima;
    caixa.Altura -= acima;
    std::string estilo = Caixa(caixa) + ";" + EstiloFonte(t.Fonte) + ";line-height:" + Px(linha) +
                         ";white-space:pre;text-align:" + AlinhamentoCss(t.Alinhamento);
    if (t.Recortar) estilo += ";overflow:hidden";
    s_ += "<div style=\"" + estilo + "\">" + utf8::EscapeMarkup(t.Texto) + "</div>\n";
  }

  // Borders drawn centred on the box's edges, as the painter draws them.
  void operator()(const TOpQuadro& q) const {
    const double e = q.Espessura;
    const TBordas& b = q.Bordas;
    const std::string borda = Px(e) + " solid " + Cor(q.Cor);
    TRetangulo caixa{q.Area.X - (b.Esquerda ? e / 2 : 0), q.Area.Y - (b.Superior ? e / 2 : 0),
                     q.Area.Largura - (b.Esquerda ? e / 2 : 0) - (b.Direita ? e / 2 : 0),
                     q.Area.Altura - (b.Superior ? e / 2 : 0) - (b.Inferior ? e / 2 : 0)};
    std::string estilo = Caixa(caixa);
    if (b.Superior) estilo += ";border-top:" + borda;
    if (b.Inferior) estilo += ";border-bottom:" + borda;
    if (b.Esquerda) estilo += ";border-left:" + borda;
    if (b.Direita) estilo += ";border-right:" + borda;
    if (q.Preenchimento) estilo += ";background-color:" + Cor(*q.Preenchimento);
    s_ += "<div style=\"" + estilo + "\"></div>\n";
  }

  void operator()(const TOpLinha& l) const {
    const bool horizontal = l.Y1 == l.Y2;
    if (!horizontal && l.X1 != l.X2) {
      s_ += Figura(l, Limites(l));
      return;
    }
    const double e = l.Espessura;
    const std::string borda = Px(e) + (l.Pontilhada ? " dotted " : " solid ") + Cor(l.Cor);
    const TRetangulo caixa = horizontal ? TRetangulo{std::min(l.X1, l.X2), l.Y1 - e / 2, std::abs(l.X2 - l.X1), 0}
                                        : TRetangulo{l.X1 - e / 2, std::min(l.Y1, l.Y2), 0, std::abs(l.Y2 - l.Y1)};
    s_ += "<div style=\"" + Caixa(caixa) + (horizontal ? ";border-top:" : ";border-left:") + borda + "\"></div>\n";
  }

  void operator()(const TOpImagem& i) const {
    if (i.Imagem && !i.Imagem->isNull()) s_ += Figura(i, i.Area);
  }

  void operator()(const TOpBarras& b) const { s_ += Figura(b, Limites(b), true); }

 private:
  std::string& s_;
};

}  // namespace

std::string DocumentoHTML(const TDocumento& documento, const std::string& titulo) {
  std::string s =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>" +
      utf8::EscapeMarkup(titulo) +
      "</title>\n<style type=\"text/css\">\n"
      "body { margin: 0; padding: 8px 0; background-color: #808080; }\n"
      "div.pagina { position: relative; margin: 0 auto 8px auto; background-color: #FFFFFF; overflow: hidden; }\n"
      "div.pagina div, div.pagina img { position: absolute; margin: 0; padding: 0; }\n"
      "</style>\n</head>\n<body>\n";
  const TEscritor escritor(s);
  for (std::size_t i = 0; i < documento.Paginas.size(); ++i) {
    const TPaginaPronta& p = documento.Paginas[i];
    s += "<div class=\"pagina\" id=\"pagina" + std::to_string(i + 1) + "\" style=\"width:" + Px(p.Largura) +
         ";height:" + Px(p.Altura) + "\">\n";
    for (const TOperacao& op : p.Fundo) std::visit(escritor, op);
    for (const TOperacao& op : p.Operacoes) std::visit(escritor, op);
    s += "</div>\n";
  }
  return s + "</body>\n</html>\n";
}

void ExportarHTML(const TDocumento& documento, const std::string& caminho, const std::string& titulo) {
  const std::string html = DocumentoHTML(documento, titulo);
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  out << html;
  if (!out.flush()) throw Exception("Não foi possível gravar o arquivo " + caminho);
}

}  // namespace relatorio
