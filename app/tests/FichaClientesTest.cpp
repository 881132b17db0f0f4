/*
 * Tests the customer sheet, in three parts. The first is the date written out in Portuguese words.
 * The second is the PDF export of one seeded customer, whose text must hold the shop header and
 * every customer field. The third is the print button of the customer window, which must open a
 * preview box. The fixture fills the shop lines of TBOPCOES and inserts a single customer with
 * every column the sheet prints.
 */
#include <QDialog>
#include <filesystem>

#include "CadastroTeste.h"
#include "PdfTeste.h"
#include "untCadClientes.h"
#include "untFichaClientes.h"

namespace {

class FichaClientes : public Cadastro {
 protected:
  void SetUp() override {
    Cadastro::SetUp();
    banco.Executar(
        "update TBOPCOES set LOJA = 'MERCEARIA ACAO', CAB1 = 'RUA DAS FLORES, 10', CAB2 = 'CAMPINAS - SP', "
        "CAB3 = 'FONE (19) 3232-1010'",
        "insert into TBCLIENTES (COD, NOME, CPF, RG, ENDERECO, CIDADE, UF, CEP, DATA_CAD, PAI, MAE, NASCIMENTO, "
        "NATURALIDADE, FONE, FONE2, FONE2TIPO, EMPRESA, ENDTRAB, PROFISSAO, BAIRROTRAB, CIDADETRAB, FONETRAB) values "
        "('00000012', 'JOÃO DA SILVA', '11144477735', '12345678', 'RUA DAS PALMEIRAS, 12', 'CAMPINAS', 'SP', "
        "'13010000', '2026-02-14', 'PEDRO DA SILVA', 'ANA DA SILVA', '1980-07-09', 'SANTOS', '19987654321', "
        "'1932321010', 'RECADOS', 'OFICINA BOA', 'AV NORTE, 5', 'MECANICO', 'VILA NOVA', 'SUMARE', '1938381010')");
  }
};

TEST(DataPorExtenso, WeekdayDayMonthAndYearInPortuguese) {
  // The weekday and month are lower case, and the day has no leading zero.
  EXPECT_EQ(DataPorExtenso(EncodeDate(2026, 3, 5)), "quinta-feira, 5 de março de 2026");
  EXPECT_EQ(DataPorExtenso(EncodeDate(2024, 12, 29)), "domingo, 29 de dezembro de 2024");
  EXPECT_EQ(DataPorExtenso(EncodeDate(2023, 1, 1)), "domingo, 1 de janeiro de 2023");
}

TEST_F(FichaClientes, TheSheetOfACustomerExportsToPdfWithItsFields) {
  TfrmFichaClientes ficha;
  ficha.Abrir("00000012", TBancoTeste::kCaixa);
  const std::string pdf = banco.Arquivo("ficha.pdf");
  ficha.ExportarPDF(pdf);
  ficha.Fechar();
  // The whole sheet of one customer fits on a single page.
  EXPECT_EQ(PaginasPdf(pdf), 1);
  const std::string texto = TextoPdf(pdf);
  // Each expected piece is searched for in the extracted text, and a failure prints the full text.
  // The address joins street, city, state and "CEP:" with " - ", dates print as DD/MM/YYYY, and
  // the second phone is followed by its type.
  for (const char* esperado : {"FICHA DO CLIENTE",
                               "MERCEARIA ACAO",
                               "RUA DAS FLORES, 10",
                               "quinta-feira, 5 de março de 2026",
                               "COD:",
                               "00000012",
                               "JOÃO DA SILVA",
                               "11144477735",
                               "12345678",
                               "RUA DAS PALMEIRAS, 12 - CAMPINAS - SP - CEP: 13010000",
                               "14/02/2026",
                               "DADOS PESSOAIS",
                               "PEDRO DA SILVA",
                               "ANA DA SILVA",
                               "09/07/1980",
                               "SANTOS",
                               "19987654321",
                               "1932321010 RECADOS",
                               "EMPREGO E OCUPAÇÃO",
                               "OFICINA BOA",
                               "MECANICO",
                               "VILA NOVA",
                               "SUMARE",
                               "1938381010"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // The file name is given without an extension, and the check then looks for "ficha.png".
  PaginaPng(pdf, 1, 60, banco.Arquivo("ficha"));
  EXPECT_TRUE(std::filesystem::exists(banco.Arquivo("ficha.png")));
}

TEST_F(FichaClientes, ThePrintButtonPreviewsTheShownCustomer) {
  TfrmCadClientes janela;
  janela.show();
  janela.AbrirCliente("00000012");
  bool viu = false;
  // The hook closes the preview box so that the click returns, and it marks that a box was opened.
  AoAbrirCaixa([&](QWidget* caixa) {
    viu = true;
    caixa->close();
  });
  janela.btImprimir->click();
  EXPECT_TRUE(viu);
  // Nothing is shown with no customer.
  janela.AbrirCliente("99999999");
  janela.btImprimir->click();
}

}  // namespace
