/*
 * Tests TCodbarra, a barcode control, through its width, check digit and drawn pixels after
 * SetTipo, SetLargura and SetCodigo. Each test sets the type and module width before the code,
 * then reads width(), Digito() or the image that Desenho renders. The last test saves each drawing
 * as a PNG and reads it back with the zbarimg command through Executar. Refused codes are checked
 * to shrink the control to 30 pixels and write "Erro".
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "ArquivosTeste.h"
#include "Codbarra.h"
#include "PdfTeste.h"

namespace {

// The control drawn on a white page with a quiet zone around it.
QImage Desenho(TCodbarra& c, int margem = 0) {
  // A white page with the margin on each side gives the drawing a quiet zone.
  QImage imagem(c.width() + 2 * margem, c.height() + 2 * margem, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  c.render(&imagem, QPoint(margem, margem));
  return imagem;
}

}  // namespace

TEST(Codbarra, Ean13DesenhaNoventaECincoModulosEAchaODigito) {
  TCodbarra c;
  // Before any code is set, the control keeps its default geometry and a blank digit.
  EXPECT_EQ(c.geometry(), QRect(20, 20, 100, 100));
  EXPECT_EQ(c.Digito(), " ");
  c.SetCodigo("222000001593");
  EXPECT_EQ(c.Digito(), "6");
  // The width is 95 modules times the module width, plus 1: 95 * 1 + 1 = 96 here, and 95 * 3 + 1 =
  // 286 below.
  EXPECT_EQ(c.width(), 95 + 1);
  c.SetLargura(3);
  EXPECT_EQ(c.width(), 286);
  c.SetLargura(0);
  // A module width of 0 is raised to 1.
  EXPECT_EQ(c.Largura(), 1);
  EXPECT_EQ(c.width(), 96);
}

TEST(Codbarra, CadaModuloEUmaLinhaNaCorDaBarraOuDoEspaco) {
  TCodbarra c;
  c.SetCorBarra(Qt::blue);
  c.SetCorEspaco(Qt::yellow);
  c.SetLargura(2);
  c.SetCodigo("222000001593");  // starts "101" then 2 in set A, "0010011"
  const QImage imagem = Desenho(c);
  const char* esperado = "1010010011";
  // At width 2, module m covers pixels 2m and 2m + 1, and both the top and bottom rows are
  // checked.
  for (int m = 0; m < 10; ++m)
    for (int x = 2 * m; x < 2 * m + 2; ++x)
      for (const int y : {0, c.height() - 1})
        EXPECT_EQ(imagem.pixelColor(x, y), esperado[m] == '1' ? QColor(Qt::blue) : QColor(Qt::yellow))
            << "x " << x << " y " << y;
}

TEST(Codbarra, CodigoRecusadoEscreveErroEGuardaODigitoAnterior) {
  TCodbarra ean, outro;
  ean.SetCodigo("222000001593");
  outro.SetTipo(TTipo::cdUPC);
  outro.SetCodigo("03600029145");  // check digit 2, shared by every control
  ean.SetCodigo("22200000159A");
  EXPECT_EQ(ean.width(), 30);
  // The refused code keeps no digit of its own. Digito() reports the one last computed, the UPC
  // code's 2.
  EXPECT_EQ(ean.Digito(), "2");
  const QImage erro = Desenho(ean);
  int escuros = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) escuros += qGray(erro.pixel(x, y)) < 128;
  EXPECT_GT(escuros, 10) << "the text \"Erro\" is written at the top left";

  // A lowercase letter is refused in Code 39 too, and then the digit reads blank.
  ean.SetTipo(TTipo::cd3x9);
  ean.SetCodigo("ABc");
  EXPECT_EQ(ean.width(), 30);
  EXPECT_EQ(ean.Digito(), " ");
}

TEST(Codbarra, DoisDeCincoVazioTemSoInicioEParada) {
  TCodbarra c;
  c.SetTipo(TTipo::cd2de5);
  c.SetCodigo("");
  // With an empty code, only the start and stop patterns are drawn, so the width is 21.
  EXPECT_EQ(c.width(), 9 + 2 + 9 + 1);
  EXPECT_EQ(c.Digito(), " ");
}

TEST(Codbarra, ZbarLeOQueOControleDesenha) {
  // zbar reads EAN-13, EAN-8, UPC-A and Code 39 (not Industrial 2 of 5).
  const struct {
    TTipo tipo;
    const char* codigo;
    const char* lido;
  } casos[] = {
      {TTipo::cdEAN13, "222000001593", "EAN-13:2220000015936"},
      {TTipo::cdEAN13, "400638133393", "EAN-13:4006381333931"},
      {TTipo::cdEAN8, "9638507", "EAN-8:96385074"},
      {TTipo::cdUPC, "03600029145", "UPC-A:036000291452"},
      {TTipo::cd3x9, "0123456789ABCDEFG", "CODE-39:0123456789ABCDEFG"},
      {TTipo::cd3x9, "HIJKLMNOPQRSTUVWX", "CODE-39:HIJKLMNOPQRSTUVWX"},
      {TTipo::cd3x9, "YZ -.$/+%", "CODE-39:YZ -.$/+%"},
  };
  TempDir pasta("codbarra");
  int n = 0;
  for (const auto& c : casos) {
    TCodbarra barra;
    barra.SetTipo(c.tipo);
    barra.SetLargura(3);
    barra.SetCodigo(c.codigo);
    const std::string png = pasta.File(std::to_string(n++) + ".png");
    ASSERT_TRUE(Desenho(barra, 40).save(QString::fromStdString(png)));
    // -Supca.enable makes zbarimg report UPC-A. Each expected line is the symbology, then the code
    // with its check digit appended, for example "222000001593" followed by 6.
    EXPECT_EQ(Executar("zbarimg --quiet -Supca.enable '" + png + "' 2>/dev/null").saida, std::string(c.lido) + "\n")
        << c.codigo;
  }
}
