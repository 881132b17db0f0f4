/*
 * Checks the layout engine by building TRelatorio objects from bands and controls, calling
 * Preparar, and inspecting the text and frame operations on each page of the resulting TDocumento.
 * Record-driven bands get their content from Registros callbacks, which set a control's Texto for
 * record i and then return whether that record exists. Several tests also write the document to
 * PDF and read back its text, page count or page size through the PdfTeste helpers. QuebrarLinhas,
 * LarguraTexto and AlturaLinha are checked directly against known font widths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "DateTime.h"
#include "PdfTeste.h"
#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

// Pads with zeros to three digits, so 7 gives "007" and 42 gives "042". The tests only pass
// numbers up to 150.
std::string Numero3(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

// Every text drawn on the page, in drawing order.
std::vector<std::string> Textos(const TPaginaPronta& p) {
  // Only the TOpTexto alternatives of the page's operations are kept. Frames, lines and pictures
  // are skipped, so the result lists just the strings in the order they are drawn.
  std::vector<std::string> t;
  for (const TOperacao& op : p.Operacoes)
    if (const auto* texto = std::get_if<TOpTexto>(&op)) t.push_back(texto->Texto);
  return t;
}

bool Contem(const std::vector<std::string>& textos, const std::string& s) {
  return std::find(textos.begin(), textos.end(), s) != textos.end();
}

// A list of `registros` records: header with "FL. n/total", detail lines, and a
// footer that shows on the first page only.
struct TListaTeste {
  // Sets 10 mm margins on all four sides so the free height of an A4 page is known exactly, which
  // Cabem and the first test depend on.
  explicit TListaTeste(int registros, const std::string& nome) {
    r.Titulo = nome;
    r.Pagina.MargemSuperior = r.Pagina.MargemInferior = 10;
    r.Pagina.MargemEsquerda = r.Pagina.MargemDireita = 10;
    TBanda& cabecalho = r.NovaBanda(TTipoBanda::CabecalhoPagina, kCabecalho);
    auto& titulo = cabecalho.Adicionar<TRotulo>(0, 0, 400, 20);
    titulo.Texto = nome;
    titulo.Fonte.Tamanho = 12;
    auto& folha = cabecalho.Adicionar<TCampoSistema>(500, 0, 200, 20);
    folha.Info = TInfoSistema::PaginaDeTotal;
    folha.Texto = "FL. ";
    folha.Alinhamento = TAlinhamento::Direita;
    TBanda& detalhe = r.NovaBanda(TTipoBanda::Detalhe, kDetalhe);
    auto& linha = detalhe.Adicionar<TRotulo>(0, 2, 300, 16);
    linha.Tag = 1;
    // The callback holds a reference to the detail label and rewrites its text before each record
    // is laid out. Record i is printed as "Registro" followed by i + 1 in three digits.
    r.Registros = [registros, &linha](int i) {
      linha.Texto = "Registro " + Numero3(i + 1);
      return i < registros;
    };
    TBanda& rodape = r.NovaBanda(TTipoBanda::RodapePagina, kRodape);
    rodape.Adicionar<TRotulo>(0, 5, 400, 16).Texto = "Rodapé só da primeira página";
    // The footer's AntesImprimir clears imprimir on every page but the first. The lambda holds
    // this, so it reads the page number from this object's r.
    rodape.AntesImprimir = [this](TBanda&, bool& imprimir) { imprimir = r.PaginaAtual() == 1; };
  }
  // Band heights in layout units; Cabem divides the free height by kDetalhe because a detail band
  // is never split.
  static constexpr double kCabecalho = 40, kDetalhe = 20, kRodape = 30;
  TRelatorio r;
};

// Records that fit on a page whose free height is `livre`, bands never split.
int Cabem(double livre) { return static_cast<int>(std::floor(livre / TListaTeste::kDetalhe)); }

}  // namespace

// Chains a 150-record report to a 10-record one through Proximo. Both are prepared into one
// document, and each keeps its own page numbering and first-page footer.
TEST(Relatorio, CentoECinquentaRegistrosComRodapeNaPrimeiraPaginaEEncadeado) {
  TListaTeste primeiro(150, "Primeiro relatorio"), segundo(10, "Segundo relatorio");
  primeiro.r.Proximo = &segundo.r;

  // 10 mm is 37.795 units; the first page also keeps room for the footer.
  const double margens = 2 * 10 / 25.4 * 96;
  // The margins come to 75.59 units. The first page has 1123 - 75.59 - 40 - 30 = 977.41 free, and
  // 977.41 / 20 gives 48 records.
  const int naPrimeira = Cabem(1123 - margens - TListaTeste::kCabecalho - TListaTeste::kRodape);
  // Later pages have no footer, so 1007.41 / 20 gives 50 records.
  const int nasOutras = Cabem(1123 - margens - TListaTeste::kCabecalho);
  ASSERT_EQ(naPrimeira, 48);
  ASSERT_EQ(nasOutras, 50);
  // The remaining 102 records at 50 a page need 3 more pages.
  const int paginasPrimeiro = 1 + static_cast<int>(std::ceil((150.0 - naPrimeira) / nasOutras));  // 4

  const TDocumento doc = primeiro.r.Preparar();
  // The chained report adds exactly one page after the first report's four.
  ASSERT_EQ(static_cast<int>(doc.Paginas.size()), paginasPrimeiro + 1);
  // Record 49 is the first one that does not fit on page 1, so it opens page 2.
  EXPECT_TRUE(Contem(Textos(doc.Paginas[1]), "Registro " + Numero3(naPrimeira + 1)));
  EXPECT_FALSE(Contem(Textos(doc.Paginas[0]), "Registro " + Numero3(naPrimeira + 1)));

  TempDir pasta("relatorio");
  const std::string pdf = pasta.File("lista.pdf");
  ExportarPDF(doc, pdf, {"Lista", "", "", "", ""});
  EXPECT_EQ(PaginasPdf(pdf), paginasPrimeiro + 1);
  // The total in "FL. p/4" counts only the first report's pages, because the chained report
  // restarts at 1/1.
  for (int p = 1; p <= paginasPrimeiro; ++p) {
    const std::string texto = TextoPdf(pdf, p, p);
    EXPECT_NE(texto.find("FL. " + std::to_string(p) + "/" + std::to_string(paginasPrimeiro)), std::string::npos)
        << texto;
    EXPECT_EQ(texto.find("Rodapé só da primeira página") != std::string::npos, p == 1) << "página " << p;
  }
  const std::string ultima = TextoPdf(pdf, paginasPrimeiro + 1, paginasPrimeiro + 1);
  EXPECT_NE(ultima.find("Segundo relatorio"), std::string::npos);
  EXPECT_NE(ultima.find("FL. 1/1"), std::string::npos) << ultima;
  EXPECT_NE(ultima.find("Rodapé só da primeira página"), std::string::npos);
  // Pages 1 to 3 hold 48 + 50 + 50 = 148 records, so the last record falls on page 4.
  EXPECT_NE(TextoPdf(pdf, 4, 4).find("Registro 150"), std::string::npos);
  // Writes a picture of page 1 into the test folder; nothing checks its content.
  PaginaPng(pdf, 1, 60, pasta.File("pagina1"));
}

// Trace: record 0 prints D0 with no sub-records, record 1 prints D1 then S1.0, and record 2 prints
// D2, S2.0 and S2.1. The title band prints once, and the column header repeats on the new page.
TEST(Relatorio, TituloSumarioSubDetalheENovaPagina) {
  TRelatorio r;
  r.NovaBanda(TTipoBanda::Titulo, 30).Adicionar<TRotulo>(0, 0, 200, 20).Texto = "TÍTULO";
  r.NovaBanda(TTipoBanda::CabecalhoColunas, 20).Adicionar<TRotulo>(0, 0, 200, 20).Texto = "COLUNAS";
  TBanda& detalhe = r.NovaBanda(TTipoBanda::Detalhe, 20);
  auto& d = detalhe.Adicionar<TRotulo>(0, 0, 200, 20);
  TBanda& sub = r.NovaBanda(TTipoBanda::SubDetalhe, 20);
  auto& s = sub.Adicionar<TRotulo>(20, 0, 200, 20);
  int registro = 0;
  r.Registros = [&](int i) {
    registro = i;
    d.Texto = "D" + std::to_string(i);
    return i < 3;
  };
  sub.Registros = [&](int j) {
    s.Texto = "S" + std::to_string(registro) + "." + std::to_string(j);
    return j < registro;  // record 0 has none, record 2 has two
  };
  // The third record starts a page of its own.
  detalhe.AntesImprimir = [&](TBanda&, bool&) {
    // registro already holds 2 here, because Registros runs before the detail band's
    // AntesImprimir, so D2 lands on page 2.
    if (registro == 2) r.NovaPagina();
  };
  r.NovaBanda(TTipoBanda::Sumario, 20).Adicionar<TRotulo>(0, 0, 200, 20).Texto = "FIM";

  const TDocumento doc = r.Preparar();
  ASSERT_EQ(doc.Paginas.size(), 2u);
  EXPECT_EQ(Textos(doc.Paginas[0]), (std::vector<std::string>{"TÍTULO", "COLUNAS", "D0", "D1", "S1.0"}));
  // The summary band FIM follows the last sub-detail record on the last page.
  EXPECT_EQ(Textos(doc.Paginas[1]), (std::vector<std::string>{"COLUNAS", "D2", "S2.0", "S2.1", "FIM"}));
}

// Page height 200 holds the 150 band but not a further 60. The second band moves whole to page 2
// and is not split.
TEST(Relatorio, BandaMaiorQueOEspacoVaiInteiraParaAProximaPagina) {
  TRelatorio r;
  r.Pagina.Altura = 200;
  TBanda& pequena = r.NovaBanda(TTipoBanda::Detalhe, 150);
  pequena.Adicionar<TRotulo>(0, 0, 100, 20).Texto = "A";
  TBanda& grande = r.NovaBanda(TTipoBanda::Detalhe, 60);
  grande.Adicionar<TQuadro>(0, 0, 100, 60);
  grande.Adicionar<TRotulo>(0, 40, 100, 20).Texto = "B";
  const TDocumento doc = r.Preparar();
  ASSERT_EQ(doc.Paginas.size(), 2u);
  // The frame is page 2's first operation and starts at Y 0, so the band opens the new page.
  const auto& quadro = std::get<TOpQuadro>(doc.Paginas[1].Operacoes.at(0));
  EXPECT_DOUBLE_EQ(quadro.Area.Y, 0);
  EXPECT_EQ(Textos(doc.Paginas[1]), std::vector<std::string>{"B"});
}

// A paper roll has a fixed width, and its single page is as tall as the content, however many
// records there are.
TEST(Relatorio, BobinaTemAAlturaDoConteudo) {
  TRelatorio r;
  r.Pagina = TPagina::Bobina(90);
  r.Pagina.MargemSuperior = r.Pagina.MargemInferior = 5;
  r.NovaBanda(TTipoBanda::CabecalhoPagina, 50);
  r.NovaBanda(TTipoBanda::Detalhe, 12);
  r.Registros = [](int i) { return i < 300; };  // far more than an A4 would hold
  r.NovaBanda(TTipoBanda::RodapePagina, 25);
  const TDocumento doc = r.Preparar();
  ASSERT_EQ(doc.Paginas.size(), 1u);
  const double mm = 96 / 25.4;
  EXPECT_NEAR(doc.Paginas[0].Largura, 90 * mm, 1e-9);
  // 10 mm of margins plus 50 + 300 × 12 + 25 = 3675 units of bands.
  EXPECT_NEAR(doc.Paginas[0].Altura, 10 * mm + 50 + 300 * 12 + 25, 1e-9);

  TempDir pasta("bobina");
  ExportarPDF(doc, pasta.File("b.pdf"), {});
  // The PDF writer keeps whole points: 90 mm is 255.1 points, the height
  // (10 mm + 3675 units) 2784.6.
  EXPECT_EQ(CampoPdfinfo(pasta.File("b.pdf"), "Page size"), "255 x 2785 pts");
}

// With Crescer on the memo and AutoAltura on the band, the band grows to fit the wrapped text, so
// the next band starts below it.
TEST(Relatorio, MemoQueCresceAumentaABandaEQuebraNaLargura) {
  TRelatorio r;
  TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 20);
  b.AutoAltura = true;
  auto& memo = b.Adicionar<TMemo>(10, 5, 150, 15);
  memo.Crescer = true;
  memo.Texto =
      "INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO CONTRIBUINTE\r\nsegunda linha;terceira parte com "
      "palavras bastante longas para quebrar";
  auto& abaixo = r.NovaBanda(TTipoBanda::Detalhe, 10).Adicionar<TRotulo>(0, 0, 50, 10);
  abaixo.Texto = "depois";

  const std::vector<std::string> linhas = QuebrarLinhas(memo.Fonte, memo.Texto, 150);
  ASSERT_GE(linhas.size(), 4u);
  for (const std::string& l : linhas) EXPECT_LE(LarguraTexto(memo.Fonte, l), 150) << l;
  EXPECT_EQ(linhas[0].rfind("INFORMAÇÕES", 0), 0u);

  const TDocumento doc = r.Preparar();
  // The band's height becomes the memo's top (5) plus the number of lines times the line height.
  // The memo's own height of 15 is not kept.
  const double altura = static_cast<double>(linhas.size()) * AlturaLinha(memo.Fonte);
  const auto& ops = doc.Paginas[0].Operacoes;
  const auto& depois = std::get<TOpTexto>(ops.back());
  EXPECT_EQ(depois.Texto, "depois");
  EXPECT_NEAR(depois.Area.Y, 5 + altura, 1e-9);
  // Word wrap keeps every word: the lines joined give the text back.
  std::string junto;
  // Every operation except the last ("depois") is one memo line. Wrapping breaks only at spaces,
  // so joining the lines with spaces restores the second paragraph.
  for (std::size_t i = 0; i + 1 < ops.size(); ++i) junto += std::get<TOpTexto>(ops[i]).Texto + " ";
  EXPECT_NE(junto.find("segunda linha;terceira parte com palavras bastante longas para quebrar"), std::string::npos)
      << junto;
}

// A 60-character run of W is wider than 100 units, so it is cut mid-word. Joining the pieces with
// no separator gives the word back.
TEST(Relatorio, PalavraMaisLargaQueALinhaEPartida) {
  TFonte f;
  const std::string palavra(60, 'W');
  const std::vector<std::string> linhas = QuebrarLinhas(f, palavra, 100);
  ASSERT_GT(linhas.size(), 1u);
  std::string junto;
  for (const std::string& l : linhas) {
    EXPECT_LE(LarguraTexto(f, l), 100);
    junto += l;
  }
  EXPECT_EQ(junto, palavra);
  // Empty text still yields one empty line, and both \n and \r\n end a line.
  EXPECT_EQ(QuebrarLinhas(f, "", 100), std::vector<std::string>{""});
  EXPECT_EQ(QuebrarLinhas(f, "a\nb\r\nc", 100), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Relatorio, FontesSaoAsLiberationComAsMesmasMedidas) {
  // A 10-point font at 96 dpi is 13 pixels high (as Windows sizes it). The
  // Liberation fonts have the advance widths of Arial ("0" 1139/2048 em),
  // Courier New (every glyph 1229/2048) and Times New Roman ("0" 1/2 em).
  const double pixels = std::round(10.0 * 96 / 72);
  TFonte arial;
  // Expected widths are 10 × 13 × 1139 / 2048 = 72.30, then 5 × 13 × 1229 / 2048 = 39.01, and 10 ×
  // 13 / 2 = 65.
  EXPECT_NEAR(LarguraTexto(arial, "0000000000"), 10 * pixels * 1139 / 2048, 0.2);
  TFonte courier;
  courier.Nome = "Courier New";
  EXPECT_NEAR(LarguraTexto(courier, "iiiii"), 5 * pixels * 1229 / 2048, 0.2);
  TFonte times;
  times.Nome = "Times New Roman";
  EXPECT_NEAR(LarguraTexto(times, "0000000000"), 10 * pixels / 2, 0.2);
}

TEST(Relatorio, CampoDeDataHoraEAutoTamanho) {
  // Fixes the clock so the DataHora field is predictable. ResetNow runs right after Preparar so
  // the fixed time does not reach other tests.
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 19, 5, 7, 0));
  TRelatorio r;
  TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 20);
  auto& agora = b.Adicionar<TCampoSistema>(0, 0, 200, 20);
  agora.Info = TInfoSistema::DataHora;
  agora.Texto = "Impresso em ";
  auto& direita = b.Adicionar<TRotulo>(300, 0, 200, 20);
  direita.Texto = "ABC";
  // With AutoTamanho and right alignment, the label shrinks to its text width while its right edge
  // stays at 300 + 200 = 500.
  direita.AutoTamanho = true;
  direita.Alinhamento = TAlinhamento::Direita;
  direita.Preenchimento = 0xE5E5E5;
  const TDocumento doc = r.Preparar();
  Clock::ResetNow();
  const auto& ops = doc.Paginas[0].Operacoes;
  EXPECT_EQ(std::get<TOpTexto>(ops[0]).Texto, "Impresso em 12/12/2026 19:05:07");
  // The fill is drawn as a frame before the text and shares the text's narrowed left edge.
  const auto& fundo = std::get<TOpQuadro>(ops[1]);
  const auto& texto = std::get<TOpTexto>(ops[2]);
  EXPECT_NEAR(texto.Area.X + texto.Area.Largura, 500, 1e-9);
  EXPECT_NEAR(texto.Area.Largura, LarguraTexto(direita.Fonte, "ABC"), 1e-9);
  EXPECT_DOUBLE_EQ(fundo.Area.X, texto.Area.X);
}

// Escalar(1.25) multiplies every measure: 20 becomes 25, 10 becomes 12.5, 2 becomes 2.5, 100
// becomes 125, the font size 8 becomes 10, and 50 becomes 62.5.
TEST(Relatorio, EscalarMultiplicaBandasControlesEFontes) {
  TRelatorio r;
  TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 20);
  auto& rotulo = b.Adicionar<TRotulo>(10, 2, 100, 16);
  rotulo.Fonte.Tamanho = 8;
  auto& quadro = b.Adicionar<TQuadro>(0, 0, 50, 20);
  r.Escalar(1.25);
  EXPECT_DOUBLE_EQ(b.Altura, 25);
  EXPECT_DOUBLE_EQ(rotulo.Esquerda, 12.5);
  EXPECT_DOUBLE_EQ(rotulo.Topo, 2.5);
  EXPECT_DOUBLE_EQ(rotulo.Largura, 125);
  EXPECT_DOUBLE_EQ(rotulo.Fonte.Tamanho, 10);
  EXPECT_DOUBLE_EQ(quadro.Largura, 62.5);
}
