/*
 * Checks each output of a prepared document: PDF with its info fields and A4 size, PNG at a given
 * resolution, printer setup and printing, and the modal preview. Amostra builds one report holding
 * one of every control and prepares it again on each call, so every test sees the same single
 * page. Results are read back with QImage or with the pdfinfo and pdftotext tools through the
 * PdfTeste helpers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "Exception.h"
#include "PdfTeste.h"
#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

// A page with one of every control.
TDocumento Amostra() {
  // Static, so the report and its controls are built once and stay alive across tests; feito
  // guards the one-time setup.
  static TRelatorio r;
  static bool feito = false;
  if (!feito) {
    feito = true;
    r.Titulo = "Amostra";
    r.Pagina.MargemSuperior = r.Pagina.MargemInferior = 8;
    r.Pagina.MargemEsquerda = 6;
    r.Pagina.MargemDireita = 5.1;
    TBanda& b = r.NovaBanda(TTipoBanda::CabecalhoPagina, 300);
    auto& q = b.Adicionar<TQuadro>(0, 0, 740, 120);
    q.Bordas.Direita = false;
    q.Preenchimento = 0xE5E5E5;
    auto& rotulo = b.Adicionar<TRotulo>(10, 10, 300, 20);
    rotulo.Texto = "DANFE - Documento Auxiliar";
    rotulo.Fonte.Negrito = true;
    rotulo.Fonte.Tamanho = 12;
    auto& girado = b.Adicionar<TRotuloGirado>(700, 0, 20, 120);
    girado.Texto = "CANHOTO";
    girado.Alinhamento = TAlinhamento::Centro;
    auto& memo = b.Adicionar<TMemo>(10, 40, 300, 70);
    memo.Texto = "Primeira linha\r\nSegunda linha de um memo que quebra as palavras na largura dada";
    memo.Fonte.Nome = "Times New Roman";
    b.Adicionar<TLinha>(0, 130, 740, 2).Pontilhada = true;
    auto& vertical = b.Adicionar<TLinha>(350, 0, 2, 120);
    vertical.Vertical = true;
    auto& codigo = b.Adicionar<TCodigoBarras>(380, 20, 300, 50);
    codigo.Texto = "35261211222333000181550010000000011000000017";
    auto& folha = b.Adicionar<TCampoSistema>(380, 80, 300, 20);
    folha.Info = TInfoSistema::PaginaDeTotal;
    folha.Texto = "FOLHA ";
    folha.Alinhamento = TAlinhamento::Direita;
  }
  // Preparar runs on every call and returns a fresh document.
  return r.Preparar();
}

}  // namespace

TEST(Saida, PdfLevaAsInformacoesDoDocumentoEOTamanhoA4) {
  TempDir pasta("saida");
  const std::string pdf = pasta.File("a.pdf");
  // The five strings map in order to Title, Author, Subject, Keywords and Creator, as the checks
  // below show.
  ExportarPDF(Amostra(), pdf,
              {"DANFE - Nota fiscal nº 000.000.123", "Autor Ção", "Assunto", "Número:000.000.123; Valor total: 1,00",
               "Fiscora"});
  EXPECT_EQ(PaginasPdf(pdf), 1);
  EXPECT_EQ(CampoPdfinfo(pdf, "Title"), "DANFE - Nota fiscal nº 000.000.123");
  EXPECT_EQ(CampoPdfinfo(pdf, "Author"), "Autor Ção");
  EXPECT_EQ(CampoPdfinfo(pdf, "Subject"), "Assunto");
  EXPECT_EQ(CampoPdfinfo(pdf, "Keywords"), "Número:000.000.123; Valor total: 1,00");
  EXPECT_EQ(CampoPdfinfo(pdf, "Creator"), "Fiscora");
  EXPECT_NE(CampoPdfinfo(pdf, "Page size").find("(A4)"), std::string::npos) << CampoPdfinfo(pdf, "Page size");
  const std::string texto = TextoPdf(pdf);
  EXPECT_NE(texto.find("DANFE - Documento Auxiliar"), std::string::npos);
  EXPECT_NE(texto.find("FOLHA 1/1"), std::string::npos);
  EXPECT_NE(texto.find("Primeira linha"), std::string::npos);
  // The amended file reads without a complaint.
  EXPECT_EQ(Executar("pdftotext '" + pdf + "' /dev/null 2>&1; pdfinfo '" + pdf + "' 2>&1 >/dev/null").saida, "");
}

TEST(Saida, PdfEmPastaInexistenteLevanta) {
  // Passes when exporting into a folder that does not exist raises an Exception.
  EXPECT_NE(MensagemDe<Exception>([] { ExportarPDF(Amostra(), "/nao/existe/a.pdf", {}); }), "(nada levantado)");
}

TEST(Saida, PngTemOTamanhoDaPaginaNaResolucao) {
  TempDir pasta("png");
  const std::string png = pasta.File("a.png");
  // Page index 0 at 96 dpi: A4's 210 × 297 mm becomes 793.7 × 1122.5 pixels, rounded to 794 ×
  // 1123.
  ExportarPNG(Amostra(), 0, 96, png);
  QImage imagem(QString::fromStdString(png));
  EXPECT_EQ(imagem.width(), 794);
  EXPECT_EQ(imagem.height(), 1123);
  // The grey fill of the frame is there, at 6 mm + 20 units from the left.
  EXPECT_EQ(imagem.pixelColor(23 + 200, 31 + 100).red(), 0xE5);
  // The sample has one page, so index 1 is out of range and must raise.
  EXPECT_NE(MensagemDe<Exception>([&] { ExportarPNG(Amostra(), 1, 96, png); }), "(nada levantado)");
}

TEST(Saida, ImpressoraUmLadoSoComAsCopiasPedidas) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDuplex(QPrinter::DuplexLongSide);
  // Printing is forced to one side, and the requested copy count of 3 is applied.
  ConfigurarImpressora(impressora, {"", 3, false});
  EXPECT_EQ(impressora.duplex(), QPrinter::DuplexNone);
  EXPECT_EQ(impressora.copyCount(), 3);
  // A copy count of 0 leaves the earlier count in place.
  ConfigurarImpressora(impressora, {"", 0, false});
  EXPECT_EQ(impressora.copyCount(), 3);

  // The print path itself, onto a PDF "printer".
  TempDir pasta("impressora");
  // A PDF output file lets the real print path run without a printer.
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(QString::fromStdString(pasta.File("p.pdf")));
  RenderizarEm(impressora, Amostra());
  EXPECT_EQ(PaginasPdf(pasta.File("p.pdf")), 1);
  EXPECT_NE(TextoPdf(pasta.File("p.pdf")).find("DANFE - Documento Auxiliar"), std::string::npos);
}

TEST(Saida, VisualizacaoModalComSalvarPdf) {
  bool viu = false;
  // A zero-delay timer fires only once Visualizar's modal loop is running. Rejecting the dialog
  // ends that loop so Visualizar returns. The ASSERT exits only the lambda.
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    viu = dialogo->windowTitle() == "DANFe" && dialogo->findChild<QAction*>("SalvarPDF") != nullptr;
    dialogo->reject();
  });
  Visualizar(Amostra(), {}, "DANFe", {});
  EXPECT_TRUE(viu);
}
