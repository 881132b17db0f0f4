/*
 * Measures and wraps report text with Qt font metrics taken on a 96-dpi reference image, so widths
 * and heights come out directly in report units. Every measurement goes through Metricas, which
 * first registers the font substitutions. Metricas then either builds fresh metrics or, while a
 * TMedidasGuardadas lives on the thread, reuses a cache keyed by ChaveDaFonte. The guards stack
 * per thread: each constructor makes itself current and its destructor restores the one before, so
 * they must end in reverse order of creation. Wrapping splits at line breaks (QuebrarLinhas), then
 * at spaces (QuebrarParagrafo), then inside an overlong word (PartirPalavra).
 */
#include "Medidas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <map>
#include <mutex>

#include "Qt_p.h"
#include "Utf8.h"

namespace relatorio {

namespace {

constexpr double kMmPorPolegada = 25.4;
constexpr double kUnidadesPorPolegada = 96;

// A 96-dpi surface: fonts measured on it give report units directly.
const QImage& Referencia() {
  static const QImage imagem = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    // Qt takes whole dots per metre: 96 / 25.4 × 1000 = 3779.53, rounded to 3780.
    const int pontosPorMetro = static_cast<int>(kUnidadesPorPolegada / kMmPorPolegada * 1000 + 0.5);
    i.setDotsPerMeterX(pontosPorMetro);
    i.setDotsPerMeterY(pontosPorMetro);
    return i;
  }();
  return imagem;
}

// The innermost live guard on this thread, or null when none.
thread_local TMedidasGuardadas* guardadas = nullptr;

}  // namespace

struct TMedidasGuardadas::Fontes {
  std::map<TChaveFonte, QFontMetricsF> metricas;
};

TMedidasGuardadas::TMedidasGuardadas() : fontes_(std::make_unique<Fontes>()), anterior_(guardadas) {
  guardadas = this;
}

TMedidasGuardadas::~TMedidasGuardadas() { guardadas = anterior_; }

namespace {

QFontMetricsF Metricas(const TFonte& fonte) {
  PrepararFontes();
  // With no guard, the metrics are built again on every call.
  if (guardadas == nullptr) return QFontMetricsF(FonteQt(fonte, kUnidadesPorPolegada), &Referencia());
  auto& metricas = guardadas->Guardadas().metricas;
  const TChaveFonte chave = ChaveDaFonte(fonte);
  auto achada = metricas.find(chave);
  if (achada == metricas.end())
    achada = metricas.emplace(chave, QFontMetricsF(FonteQt(fonte, kUnidadesPorPolegada), &Referencia())).first;
  // The caller gets a copy; the cached entry stays in the map.
  return achada->second;
}

// Splits one word that is wider than the line into pieces that fit (at least
// one character each); the last piece is left in `resto`.
void PartirPalavra(const QFontMetricsF& fm, std::string_view palavra, double largura, std::vector<std::string>& linhas,
                   std::string& resto) {
  std::string atual;
  // Steps one character at a time (utf8::CharSize bytes), so a multi-byte character is never cut.
  // The !atual.empty() test keeps at least one character per piece, even when that character alone
  // is too wide. With a width of three equal characters, "abcdefg" gives lines "abc" and "def",
  // and resto "g".
  for (std::size_t i = 0; i < palavra.size();) {
    const std::size_t n = utf8::CharSize(palavra, i);
    std::string tentativa = atual;
    tentativa.append(palavra.substr(i, n));
    if (!atual.empty() && fm.horizontalAdvance(Qs(tentativa)) > largura) {
      linhas.push_back(atual);
      atual.assign(palavra.substr(i, n));
    } else {
      atual = std::move(tentativa);
    }
    i += n;
  }
  resto = std::move(atual);
}

void QuebrarParagrafo(const QFontMetricsF& fm, std::string_view paragrafo, double largura,
                      std::vector<std::string>& linhas) {
  // Most texts fit their line: measured once instead of word by word (every
  // attempt below would fit, so the words would be joined back as they were).
  if (fm.horizontalAdvance(Qs(paragrafo)) <= largura) {
    linhas.emplace_back(paragrafo);
    return;
  }
  std::string atual;
  bool primeira = true;
  std::size_t inicio = 0;
  // The <= lets a paragraph ending in a space run once more with an empty word, so the trailing
  // space is kept.
  while (inicio <= paragrafo.size()) {
    std::size_t fim = paragrafo.find(' ', inicio);
    if (fim == std::string_view::npos) fim = paragrafo.size();
    const std::string_view palavra = paragrafo.substr(inicio, fim - inicio);
    std::string tentativa = primeira ? std::string(palavra) : atual + " " + std::string(palavra);
    // The line's width is measured once per word: a line that took the word
    // is as wide as the attempt just measured.
    const double larguraTentativa = fm.horizontalAdvance(Qs(tentativa));
    double larguraAtual = larguraTentativa;
    // The first word always starts the line, even when too wide; the check below splits it.
    if (primeira || larguraTentativa <= largura) {
      atual = std::move(tentativa);
    } else {
      linhas.push_back(atual);
      atual.assign(palavra);
      // The word is measured on its own here, because larguraTentativa was the width of the
      // longer, rejected attempt.
      larguraAtual = fm.horizontalAdvance(Qs(atual));
    }
    // Only a line that is a single word of two or more characters, still too wide, is split. The
    // pieces that fit are pushed, and the last stays in atual so the next words can join it.
    if (larguraAtual > largura && utf8::Length(atual) > 1 && atual.find(' ') == std::string::npos)
      PartirPalavra(fm, std::string(atual), largura, linhas, atual);
    primeira = false;
    inicio = fim + 1;
  }
  // The last line is always pushed, so an empty paragraph yields one empty line.
  linhas.push_back(atual);
}

}  // namespace

TChaveFonte ChaveDaFonte(const TFonte& fonte) {
  // The colour is left out, so fonts that differ only in colour share one cache entry.
  return {fonte.Nome, fonte.Tamanho, fonte.Negrito, fonte.Italico, fonte.Sublinhado};
}

// For example 25.4 mm is 96 units, and 10 mm is 37.80.
double MmParaUnidades(double mm) { return mm * kUnidadesPorPolegada / kMmPorPolegada; }
double UnidadesParaMm(double unidades) { return unidades * kMmPorPolegada / kUnidadesPorPolegada; }

void PrepararFontes() {
  // std::call_once runs the registration once, even when several threads measure at the same time.
  static std::once_flag feito;
  std::call_once(feito, [] {
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
  });
}

QFont FonteQt(const TFonte& fonte, double dpi) {
  QFont f(Qs(fonte.Nome));
  // The size is scaled by 96/dpi: at 96 dpi a 10-point font stays 10 points; at 192 dpi it is
  // asked for as 5.
  f.setPointSizeF(fonte.Tamanho * kUnidadesPorPolegada / dpi);
  f.setBold(fonte.Negrito);
  f.setItalic(fonte.Italico);
  f.setUnderline(fonte.Sublinhado);
  // Without hinting and kerning, glyph advances do not shift with the device's pixel grid, so
  // widths match across screen, printer and PDF.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

double DpiDaTela() {
  const QScreen* tela = QGuiApplication::primaryScreen();
  // With no screen, 96 is used.
  return tela != nullptr ? tela->logicalDotsPerInch() : kUnidadesPorPolegada;
}

double LarguraTexto(const TFonte& fonte, std::string_view texto) {
  return Metricas(fonte).horizontalAdvance(Qs(texto));
}

double AlturaLinha(const TFonte& fonte) { return Metricas(fonte).lineSpacing(); }

std::vector<std::string> QuebrarLinhas(const TFonte& fonte, std::string_view texto, double largura) {
  const QFontMetricsF fm = Metricas(fonte);
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find_first_of("\r\n", inicio);
    QuebrarParagrafo(fm, texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio),
                     largura, linhas);
    if (fim == std::string_view::npos) break;
    // A CR LF pair is skipped as one break. "a\r\nb" gives "a" and "b", while "a\n\nb" gives an
    // empty line between them.
    inicio = fim + ((texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ? 2 : 1);
  }
  return linhas;
}

double AlturaTextoQuebrado(const TFonte& fonte, std::string_view texto, double largura) {
  // For example, 3 lines at a line height of 15.5 give 46.5.
  return static_cast<double>(QuebrarLinhas(fonte, texto, largura).size()) * AlturaLinha(fonte);
}

}  // namespace relatorio
