// The supplier window's IE as the program runs it, with the fiscal layer's IE
// check registered: typed with its punctuation it is stored as its digits, a
// letter is refused as it is typed, and an IE that is not valid for the
// supplier's state is refused when saving (a return carries it to the
// authority).

#include <QTest>
#include <memory>
#include <string>

#include "InscricaoCadastroTeste.h"
#include "QtTestApp.h"
#include "untCadFornecedores.h"

namespace {

class InscricaoFornecedor : public InscricaoRegistrada {
 protected:
  std::unique_ptr<TfrmCadFornecedores> janela;
  int fornecedores = 0;

  void SetUp() override {
    InscricaoRegistrada::SetUp();
    janela = std::make_unique<TfrmCadFornecedores>(nullptr, TPadraoFornecedor{"SAO PAULO", "SP", "01001000"});
    janela->show();
  }
  void TearDown() override {
    janela.reset();
    InscricaoRegistrada::TearDown();
  }

  static void Digitar(QLineEdit* campo, const QString& texto) {
    QTest::mouseClick(campo, Qt::LeftButton);
    QTest::keyClick(campo, Qt::Key_Home);
    QTest::keyClicks(campo, texto);
  }

  // A new supplier of the state `uf` with `ie` typed into its IE, saved (the
  // boxes' questions answered "Sim"); false when the window is still editing.
  bool Gravar(const std::string& uf, const std::string& ie) {
    caixas->Chamadas.clear();
    janela->btNovo->click();
    EXPECT_TRUE(janela->Editando());
    Digitar(janela->edNOME, QString("DISTRIBUIDORA %1 LTDA").arg(++fornecedores));
    Digitar(janela->edENDERECO, "RUA UM, 1");
    Digitar(janela->edCNPJ, "11222333000181");
    janela->qrPadrao.FieldByName("UF").SetAsString(uf);  // as the municipality lookup sets it
    Digitar(janela->edIE, QString::fromStdString(ie));
    janela->btGravar->click();
    const bool gravado = !janela->Editando();
    if (!gravado) janela->btCancelar->click();
    return gravado;
  }
  std::string Gravada() { return banco.Ler("select coalesce(IE, '') from TBFORN order by COD desc rows 1"); }
};

TEST_F(InscricaoFornecedor, APunctuatedIEIsStoredAsItsDigitsAndOneNotOfTheStateIsRefused) {
  const Caso casos[] = {
      {"SP", "110.042.490.114", true, "110042490114"},
      {"RS", "096/000123-9", true, "0960001239"},
      {"RO", "7324526667449-7", true, "73245266674497"},  // fifteen characters, fourteen digits
      {"SP", "isento", true, "ISENTO"},
      {"SP", "00", true, "00"},
      {"SP", "", true, ""},
      {"MG", "110.042.490.114", false, ""},
      {"SP", "110.042.490.115", false, ""},
      // The rural producer's letter is refused as typed: its digits alone are not an IE of SP.
      {"SP", "P-398259793930", false, ""},
      {"SP", "ISENT", false, ""},
  };
  Conferir(
      casos, "do fornecedor", [this](const std::string& uf, const std::string& ie) { return Gravar(uf, ie); },
      [this] { return Gravada(); });
  EXPECT_EQ(banco.Ler("select count(*) from TBFORN"), "6");
}

}  // namespace
