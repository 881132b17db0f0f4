/*
 * Checks the Code 128 set C encoder in three ways. The symbol values and check symbol of a
 * 44-digit text are compared with a hand calculation, and its bar widths with the patterns.
 * Malformed input must raise. Finally, a report holding the barcode is written to PDF, rendered to
 * PNG and read back by a barcode reader.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "ArquivosTeste.h"
#include "Code128C.h"
#include "ExcecaoTeste.h"
#include "PdfTeste.h"
#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

constexpr const char* kChave = "35261211222333000181550010000000011000000017";

// Each width is a single digit, so the widths join into one comparable string.
std::string Juntar(const std::vector<int>& larguras) {
  std::string s;
  for (const int n : larguras) s += static_cast<char>('0' + n);
  return s;
}

}  // namespace

TEST(Code128C, ChaveDeAcessoComoCalculadaAMao) {
  // Pairs 35 26 12 11 22 23 33 00 01 81 55 00 10 00 00 00 01 10 00 00 00 17;
  // check = (105 + 1·35 + 2·26 + 3·12 + 4·11 + 5·22 + 6·23 + 7·33 + 9·1 + 10·81
  //          + 11·55 + 13·10 + 17·1 + 18·10 + 22·17) mod 103 = 2876 mod 103 = 95.
  EXPECT_EQ(ValoresCode128C(kChave), (std::vector<int>{105, 35, 26, 12, 11, 22, 23, 33, 0, 1,  81, 55, 0,
                                                       10,  0,  0,  0,  1,  10, 0,  0,  0, 17, 95, 106}));
  const std::string esperado = std::string("211232")  // start C
                               + "131321" + "321221" + "112232" + "231212" + "223112" + "312131" + "111323" + "212222" +
                               "222122" + "121142" + "311321" + "212222" + "221312" + "212222" + "212222" + "212222" +
                               "222122" + "221312" + "212222" + "212222" + "212222" + "123221" + "114113"  // check 95
                               + "2331112";                                                                // stop
  const std::vector<int> barras = BarrasCode128C(kChave);
  EXPECT_EQ(Juntar(barras), esperado);
  // 44 digits make 22 pairs. With start and check that is 24 symbols of 11 modules each, plus 13
  // for the stop.
  EXPECT_EQ(std::accumulate(barras.begin(), barras.end(), 0), 24 * 11 + 13);
}

TEST(Code128C, RecusaTextoQueNaoSaoParesDeDigitos) {
  // MensagemDe returns "(nada levantado)" when no exception is raised, so each input here must
  // raise: empty, odd length, a letter, a space.
  for (const char* texto : {"", "123", "12a4", "12 4"})
    EXPECT_NE(MensagemDe<Exception>([&] { ValoresCode128C(texto); }), "(nada levantado)") << texto;
  // The check for "00" is (105 + 1·0) mod 103 = 2.
  EXPECT_EQ(ValoresCode128C("00"), (std::vector<int>{105, 0, 105 % 103, 106}));
}

TEST(Code128C, ZbarLeOCodigoDeUmaPaginaEmPdf) {
  TRelatorio r;
  r.Pagina.MargemSuperior = r.Pagina.MargemEsquerda = 8;
  TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 80);
  auto& codigo = b.Adicionar<TCodigoBarras>(200, 20, 320, 45);
  codigo.Texto = kChave;
  codigo.Tag = 44;
  b.Adicionar<TQuadro>(190, 10, 340, 65);
  TempDir pasta("code128");
  const std::string pdf = pasta.File("codigo.pdf");
  ExportarPDF(r.Preparar(), pdf, {});
  // Page 1 is rendered at 300 dpi, so each module covers whole pixels for the reader.
  const std::string png = PaginaPng(pdf, 1, 300, pasta.File("codigo"));
  EXPECT_EQ(CodigosNaImagem(png), std::string("CODE-128:") + kChave + "\n");
}
