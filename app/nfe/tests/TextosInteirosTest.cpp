// The NF-e windows at their own size on a 1366×768 screen show the widest
// value of their amount and key fields whole ("15,0" for 15,00 was a field
// laid out for another platform's font).

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "untDados.h"
#include "untGerenciarNFE.h"

namespace {

// Whole when going from the first character to past the last moves the
// cursor by the text's full width: a text that does not fit scrolls instead.
bool Inteiro(QLineEdit& campo) {
  // Puts the cursor past the last character; grab() paints the field so its scroll position is
  // current before the cursor rectangle is read.
  campo.setCursorPosition(static_cast<int>(campo.text().size()));
  campo.grab();
  const int fim = campo.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  campo.setCursorPosition(0);
  campo.grab();
  const int inicio = campo.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  // With a text 80 pixels wide that fits, the two cursor centres lie 80 apart; a text that
  // overflows scrolls to keep the cursor in view, so the gap falls short of the advance and this
  // returns false.
  return fim - inicio == QFontMetrics(campo.font()).horizontalAdvance(campo.text());
}

class TextosInteiros : public ::testing::Test {
 protected:
  // Holds one client and one note, ID 1, whose key, protocol and receipt the management window
  // shows.
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    notateste::EsvaziarEventos();
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    // Client 00000001 is the recipient the first test picks; note 1 carries a 44-digit key and
    // 15-digit protocol and receipt.
    banco.Executar(
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, PESSOA, CPF, CNPJ, IE) values "
        "('00000001', 'PADARIA', 'RUA DAS FLORES 10', 'ALDEOTA', 'CE', 'FORTALEZA', '60125000', 'JURIDICA', '', "
        "'11444777000161', '')",
        "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, NOME_CLIENTE, CPFCNPJ, CHAVE, PROTOCOLO, RECIBO) "
        "values (1, 5, 1, '2026-12-10', '55', 'MERCADO', '11444777000161', "
        "'23261211444777000161550010000000071123456780', '123456789012345', '987654321098765')");
    // Made after the rows are inserted, and reset in TearDown before the clock is restored.
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
  }
};

TEST_F(TextosInteiros, TheNoteTotalsShowMillionsWholeAndTheWindowFitsTheScreen) {
  TfrmNotaEletronica j;
  j.show();
  j.btNovo->click();
  notateste::Destinatario(j, "00000001");
  notateste::Item(j, "00000001", 3, 10);
  // 9999999.99 fills each total with seven integer digits and two decimals.
  for (const char* campo : {"VL_FRETE", "VL_TOTAL_PRODUTOS", "VL_TOTAL_NOTA"})
    j.qrNota.FieldByName(campo).SetAsFloat(9999999.99);
  QApplication::processEvents();
  // The window must leave 20 pixels of width and 48 of height spare on a 1366×768 screen.
  EXPECT_LE(j.width(), 1366 - 20);
  EXPECT_LE(j.height(), 768 - 48);
  for (QLineEdit* campo : {static_cast<QLineEdit*>(j.Itens->edTotFrete), static_cast<QLineEdit*>(j.Itens->edTotProdutos),
                           static_cast<QLineEdit*>(j.Itens->edTotNota)}) {
    // Thousands dots are removed first, so the check holds however the field groups digits.
    EXPECT_EQ(campo->text().remove(QLatin1Char('.')), "9999999,99") << campo->objectName().toStdString();
    EXPECT_TRUE(Inteiro(*campo)) << campo->objectName().toStdString();
  }
}

TEST_F(TextosInteiros, TheManagementWindowShowsTheKeyProtocolAndReceiptWhole) {
  TfrmGerenciarNFE j(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  j.show();
  QApplication::processEvents();
  EXPECT_LE(j.width(), 1366 - 20);
  // Stops unless the key field is filled, so Inteiro measures the full key and not an empty field.
  ASSERT_EQ(j.edCHAVE->text(), "23261211444777000161550010000000071123456780");
  for (QLineEdit* campo : {static_cast<QLineEdit*>(j.edCHAVE), static_cast<QLineEdit*>(j.edPROTOCOLO),
                           static_cast<QLineEdit*>(j.edRECIBO)})
    EXPECT_TRUE(Inteiro(*campo)) << campo->objectName().toStdString();
}

}  // namespace
