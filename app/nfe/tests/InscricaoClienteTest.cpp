// The customer window's IE as the program runs it, with the fiscal layer's
// IE check registered: typed with its usual punctuation it is kept whole as
// its digits, and one that is not valid for the customer's state is refused
// when saving.

#include <QTest>
#include <memory>
#include <random>
#include <string>

#include "InscricaoCadastroTeste.h"
#include "InscricoesTeste.h"
#include "QtTestApp.h"
#include "untCadClientes.h"
#include "untPrincipal.h"

namespace {

using namespace inscricoes_teste;

class InscricaoCliente : public InscricaoRegistrada {
 protected:
  std::unique_ptr<TfrmCadClientes> janela;
  int empresas = 0;

  void SetUp() override {
    banco.Executar(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    InscricaoRegistrada::SetUp();
    NivelAcesso = 1;
    janela = std::make_unique<TfrmCadClientes>();
    janela->show();
  }
  void TearDown() override {
    janela.reset();
    InscricaoRegistrada::TearDown();
  }

  // A new company of the state `uf` with `ie` typed into its IE, saved
  // (the boxes' questions answered "Sim"); false when the window is still
  // editing afterwards.
  bool Gravar(const std::string& uf, const std::string& ie) {
    caixas->Chamadas.clear();
    janela->btNovo->click();
    EXPECT_TRUE(janela->Editando());
    janela->DBEdit2->setFocus();
    QTest::keyClicks(janela->DBEdit2, QString("COMERCIO %1 LTDA").arg(++empresas));
    janela->DBComboBox3->setFocus();
    QTest::keyClick(janela->DBComboBox3, Qt::Key_Down);  // "JURIDICA"
    EXPECT_TRUE(janela->edIE->isVisible());
    janela->qrPadrao.FieldByName("UF").SetAsString(uf);  // as the municipality lookup sets it
    QTest::mouseClick(janela->edIE, Qt::LeftButton);
    QTest::keyClicks(janela->edIE, QString::fromStdString(ie));
    janela->btGravar->click();
    const bool gravado = !janela->Editando();
    if (!gravado) janela->btCancelar->click();
    return gravado;
  }
  std::string Gravada() { return banco.Ler("select coalesce(IE, '') from TBCLIENTES order by COD desc rows 1"); }
};

// The digits with punctuation between them, in one of three common styles.
std::string Pontuado(const std::string& digitos, int estilo) {
  std::string texto;
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    const std::size_t resta = digitos.size() - i;
    if (i > 0 && estilo == 0 && i % 3 == 0) texto += '.';
    if (i > 0 && estilo == 1 && resta == 1) texto += '-';
    if (i > 0 && estilo == 1 && resta > 1 && i % 3 == 2) texto += '.';
    if (i > 0 && estilo == 2 && resta == 4) texto += '/';
    if (i > 0 && estilo == 2 && resta == 2) texto += '-';
    texto += digitos[i];
  }
  return texto;
}

// Every state's formats, each typed with punctuation: the digits are kept
// whole; a check digit changed is refused when saving, naming the field and
// what to do, and nothing is saved.
TEST_F(InscricaoCliente, EveryStatesIETypedWithPunctuationIsKeptWholeAndAnInvalidOneRefused) {
  std::mt19937 rng(86);
  int estilo = 0;
  for (const Variante& v : Variantes()) {
    const Amostra a = v.gerar(rng);
    // Only digits reach a note's IE: the rural producer's "P" is not one.
    if (a.numero.front() == 'P') continue;
    const std::string digitado = Pontuado(a.numero, estilo++ % 3);
    SCOPED_TRACE(v.uf + " " + v.nome + ": " + digitado);
    ASSERT_TRUE(Gravar(v.uf, digitado));
    EXPECT_EQ(Gravada(), a.numero);
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Confirma as informações?");

    const std::string errado = Corrompido(a.numero, a.digitos.back());
    ASSERT_FALSE(Gravar(v.uf, Pontuado(errado, estilo % 3)));
    EXPECT_EQ(Gravada(), a.numero);
    EXPECT_TRUE(Avisado("do cliente", v.uf));
  }
}

// "ISENTO" in any case, "00" and an empty IE are kept as they are; an IE of
// another state is refused; a fifteenth digit is refused as typed and told.
TEST_F(InscricaoCliente, IsentoZeroZeroAndEmptyAreKeptAndOtherStatesRefused) {
  const Caso casos[] = {
      {"SP", "isento", true, "ISENTO"},
      {"MG", "ISENTO", true, "ISENTO"},
      {"SP", "00", true, "00"},
      {"CE", "", true, ""},
      {"SP", "110.042.490.114", true, "110042490114"},
      {"MG", "110.042.490.114", false, ""},
      {"SP", "ISENT", false, ""},
      {"SP", "1234567890123", false, ""},
  };
  Conferir(
      casos, "do cliente", [this](const std::string& uf, const std::string& ie) { return Gravar(uf, ie); },
      [this] { return Gravada(); });

  caixas->Chamadas.clear();
  janela->btNovo->click();
  janela->qrPadrao.FieldByName("PESSOA").SetAsString("JURIDICA");
  janela->trocaTipoCliente("JURIDICA");
  QTest::mouseClick(janela->edIE, Qt::LeftButton);
  QTest::keyClicks(janela->edIE, "12.345.678.901.234-5");
  EXPECT_EQ(janela->qrPadrao.FieldByName("IE").AsString(), "12345678901234");
  EXPECT_EQ(janela->edIE->text(), "12.345.678.901.234-");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "IE: o campo já está completo");
  janela->btCancelar->click();
}

}  // namespace
