/*
 * Tests label printing from the product window, started by F12 in the barcode field. SetUp resets
 * the shared copies count and rewrites one product and the label options in the database. It then
 * deletes the file named by PORTA_IMP_BARRAS, so a missing file means nothing was printed. Each
 * test opens product 00000007, queues the answer to the copies prompt and compares the text
 * written to that file with a reference file under the test data's etiquetas folder. The layout in
 * MODELO_COD_BARRAS and the printer type in TIPO_ETQ pick the output. Exception boxes are counted
 * from the recorded dialog calls, and the label component must end inactive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArquivosTeste.h"
#include "CadProdutosTeste.h"

namespace {

using etq::TZetaETQDPI;

class EtiquetasProduto : public CadProdutos {
 protected:
  // CopiasEtiqueta is static and outlives each window, so it goes back to 0 before any window
  // opens; otherwise one test's copies would become the next test's default.
  void SetUp() override {
    CadProdutos::SetUp();
    TfrmCadProdutos::CopiasEtiqueta = 0;
    // Restaurar writes this path into the column, so a longer temporary path must stop the test
    // before that happens.
    ASSERT_LE(porta.size(), 40u) << "PORTA_IMP_BARRAS holds 40 characters";
    Restaurar();
  }

  // The product and the options every case starts from.
  void Restaurar() {
    // The table is emptied first so that Produto inserts onto a clean table and every case starts
    // with exactly one product.
    banco.Executar("delete from TBPRODUTOS");
    Produto("00000007", "BISCOITO RECHEADO CHOCOLATE AO LEITE 140G", "7891234567895");
    // Layout 2, temperature 12 and type ETQZPLII are the defaults; tests change only what they
    // need.
    banco.Executar("update TBPRODUTOS set PRECO = 4.5, REFERENCIA = 'AB-12' where COD = '00000007'",
                   "update TBOPCOES set MODELO_COD_BARRAS = 2, PORTA_IMP_BARRAS = '" + porta +
                       "', LOJA = 'Mercearia São João', CAB1 = 'Av. Brasília 100', CAB2 = 'Fone (11) 3333-4444', "
                       "TEMPERATURA = 12",
                   "update TBOPCOESGERAIS set TIPO_ETQ = 'ETQZPLII', DIASCOBRANCA = 8");
    // Removing the file left by a previous run keeps a later absence check meaningful.
    std::filesystem::remove(porta);
  }

  // Initialised from banco, so the file sits in the database's directory.
  const std::string porta = banco.Arquivo("etq.prn");

  void Layout(int n) { banco.Executar("update TBOPCOES set MODELO_COD_BARRAS = " + std::to_string(n)); }

  std::unique_ptr<TfrmCadProdutos> AbrirProduto() {
    auto j = Abrir();
    j->AbrirProduto("00000007");
    return j;
  }

  // F12 while browsing, the copies prompt answered with `copias`.
  void Imprimir(TfrmCadProdutos& j, const std::string& copias) {
    // The queued answer is consumed by the next prompt. The 1 goes with the typed text, as in the
    // cancel case where 2 is sent instead.
    caixas->Responder(1, copias);
    QTest::keyClick(j.edBarras, Qt::Key_F12);
  }

  std::string Impresso() const { return ReadFile(porta); }
  static std::string Gabarito(const std::string& nome) {
    std::string texto = ReadFile(std::string(FISCORA_TEST_DATA) + "/etiquetas/" + nome);
    EXPECT_FALSE(texto.empty()) << nome;
    return texto;
  }
  // Chamadas accumulates across prints within a test unless cleared, so this counts every
  // exception box since the last clear.
  int Erros() {
    int n = 0;
    for (const TChamadaDialogo& c : caixas->Chamadas) n += c.Tipo == TTipoDialogo::Excecao ? 1 : 0;
    return n;
  }
};

// Each row sets a layout and sometimes a printer type, prints, and checks the prompt wording and
// the exact output.
TEST_F(EtiquetasProduto, CadaLayoutEscreveOTextoDoSeuModelo) {
  const struct {
    int layout;
    const char* tipo;
    const char* copias;
    const char* prompt;
    const char* gabarito;
  } casos[] = {
      {1, "ETQZPLII", "3", "Número de Cópias (3x)", "pequenas-zpl.txt"},
      {1, "etqEpl2", "3", "Número de Cópias (3x)", "pequenas-epl2.txt"},
      {1, "etqPpla", "3", "Número de Cópias (3x)", "pequenas-ppla.txt"},
      {1, "ETQPPLB", "3", "Número de Cópias (3x)", "pequenas-pplb.txt"},
      {2, "", "3", "Número de Cópias (3x)", "medias-epl2.txt"},
      {3, "", "3", "Número de Cópias (3x)", "tres-epl2.txt"},
      {4, "", "5", "Quantas etiquedas deseja imprimir?", "duplas-epl2.txt"},
      {5, "", "3", "Quantas linhas de etiquedas deseja imprimir? (3x)", "aba-zpl.txt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.gabarito);
    Layout(c.layout);
    // Restaurar does not run between rows, so an empty type keeps whatever TIPO_ETQ the previous
    // row left, here ETQPPLB.
    if (*c.tipo != '\0') banco.Executar(std::string("update TBOPCOESGERAIS set TIPO_ETQ = '") + c.tipo + "'");
    // Cleared per row so the comparison sees only this row's output.
    std::filesystem::remove(porta);
    auto j = AbrirProduto();
    Imprimir(*j, c.copias);
    const TChamadaDialogo* consulta = Ultima(TTipoDialogo::ConsultaTexto);
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->Texto.Legenda, "Impressão de Etiquetas ");
    EXPECT_EQ(consulta->Texto.Rotulo, c.prompt);
    EXPECT_EQ(Erros(), 0);
    EXPECT_EQ(Impresso(), Gabarito(c.gabarito));
    // The printer component is expected to be closed once the job ends.
    EXPECT_FALSE(j->ZetaETQ.Ativo());
  }
}

// The window is reused: printing with layout 4 changes DPI and temperature, and layout 3 printed
// afterwards keeps them.
TEST_F(EtiquetasProduto, TerceiroLayoutUsaDpiETemperaturaDoUltimoQueAsDefiniu) {
  auto j = AbrirProduto();
  Layout(3);
  Imprimir(*j, "3");
  EXPECT_EQ(Impresso(), Gabarito("tres-epl2.txt"));  // the window's initial 17, held to EPL2's 15
  // Layout 3 sets 600 DPI.
  EXPECT_EQ(j->ZetaETQ.DPI, TZetaETQDPI::dpi600);
  EXPECT_EQ(j->ZetaETQ.Temperatura, 17);

  Layout(4);
  Imprimir(*j, "2");
  Layout(3);
  Imprimir(*j, "3");
  std::string esperado = Gabarito("tres-epl2.txt");
  // The only difference after layout 4 is the density line, 15 becoming 10 (four characters,
  // newline included).
  esperado.replace(esperado.find("D15\n"), 4, "D10\n");
  EXPECT_EQ(Impresso(), esperado);
  EXPECT_EQ(j->ZetaETQ.DPI, TZetaETQDPI::dpi203);
  EXPECT_EQ(Erros(), 0);
}

// The copies typed in one window become the default in the next, through the static
// CopiasEtiqueta.
TEST_F(EtiquetasProduto, CopiasLembradasEntreJanelas) {
  Layout(2);
  {
    auto j = AbrirProduto();
    Imprimir(*j, "4");
    // CopiasEtiqueta is 0 after SetUp, yet the first prompt offers "1".
    EXPECT_EQ(Ultima(TTipoDialogo::ConsultaTexto)->Texto.Padrao, "1");
  }
  auto j = AbrirProduto();
  caixas->Responder(2);  // cancelled
  QTest::keyClick(j->edBarras, Qt::Key_F12);
  EXPECT_EQ(Ultima(TTipoDialogo::ConsultaTexto)->Texto.Padrao, "4");
  // Cancelling the prompt left the remembered 4 as it was.
  EXPECT_EQ(TfrmCadProdutos::CopiasEtiqueta, 4);
}

TEST_F(EtiquetasProduto, NadaEEscritoQuandoAImpressaoPara) {
  struct Caso {
    const char* nome;
    const char* sql;  // what the case changes
    const char* copias;
    const char* caixa;  // the information box shown, if any
    bool erro;          // the error box shown
  };
  const Caso casos[] = {
      {"copias x", "", "x", "Não é um numero válido", false},
      {"copias 2.5", "", "2.5", "Não é um numero válido", false},
      {"sem barras", "update TBPRODUTOS set BARRAS = NULL", "3", "Produto sem código de barras", false},
      {"barras em branco", "update TBPRODUTOS set BARRAS = '   '", "3", "Produto sem código de barras", false},
      {"layout 0", "update TBOPCOES set MODELO_COD_BARRAS = 0", "3", nullptr, false},
      {"layout 6", "update TBOPCOES set MODELO_COD_BARRAS = 6", "3", nullptr, false},
      {"layout nulo", "update TBOPCOES set MODELO_COD_BARRAS = NULL", "3", nullptr, true},
      {"loja nula", "update TBOPCOES set LOJA = NULL", "3", nullptr, true},
      {"porta nula", "update TBOPCOES set PORTA_IMP_BARRAS = NULL", "3", nullptr, true},
      {"cabecalho nulo", "update TBOPCOES set CAB2 = NULL", "3", nullptr, true},
      {"modelo desconhecido", "update TBOPCOESGERAIS set TIPO_ETQ = 'XPTO'", "3", nullptr, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each row changes the database, so the starting state is rebuilt and earlier calls and unused
    // answers are dropped. This keeps Erros and Ultima limited to this row.
    Restaurar();
    caixas->Chamadas.clear();
    caixas->Respostas.clear();
    // Layout 1 for the model, 5 for the header lines, 2 otherwise.
    Layout(std::string(c.nome) == "modelo desconhecido" ? 1 : std::string(c.nome) == "cabecalho nulo" ? 5 : 2);
    if (*c.sql != '\0') banco.Executar(c.sql);
    auto j = AbrirProduto();
    Imprimir(*j, c.copias);
    // In every row, refused or failed alike, the port file is never created.
    EXPECT_FALSE(std::filesystem::exists(porta));
    EXPECT_EQ(Erros(), c.erro ? 1 : 0);
    // Rows with a null message expect no information box at all.
    const TChamadaDialogo* info = Ultima(TTipoDialogo::Informacao);
    if (c.caixa != nullptr) {
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->Mensagem.Linha1, c.caixa);
    } else {
      EXPECT_EQ(info, nullptr);
    }
    EXPECT_FALSE(j->ZetaETQ.Ativo());
  }
}

// A directory as the port cannot be written as a file. The failure must surface as one exception
// box naming the label printer.
TEST_F(EtiquetasProduto, PortaQueNaoEImpressoraVaiParaACaixaDeErro) {
  Layout(2);
  banco.Executar("update TBOPCOES set PORTA_IMP_BARRAS = '" + banco.dir.Path().string() + "'");
  auto j = AbrirProduto();
  Imprimir(*j, "1");
  ASSERT_EQ(Erros(), 1);
  EXPECT_NE(Ultima(TTipoDialogo::Excecao)->Mensagem.Linha1.find("impressora de etiquetas"), std::string::npos);
  EXPECT_FALSE(j->ZetaETQ.Ativo());
}

// A name the options do not know is no printer: the operator is told, the
// port is left untouched.
TEST_F(EtiquetasProduto, SemImpressoraDefinidaNadaEEnviado) {
  Layout(1);
  banco.Executar("update TBOPCOESGERAIS set TIPO_ETQ = 'ZPLII'");
  auto j = AbrirProduto();
  Imprimir(*j, "3");
  ASSERT_EQ(Erros(), 1);
  EXPECT_EQ(Ultima(TTipoDialogo::Excecao)->Mensagem.Linha1, "Modelo de impressora de etiquetas não definido");
  EXPECT_FALSE(std::filesystem::exists(porta));
  EXPECT_FALSE(j->ZetaETQ.Ativo());
}

// With TIPO_ETQ null, a second prompt asks for the type. The first queued answer gives 2 copies
// and the second gives the type, so the EPL2 output carries P2 in place of P3.
TEST_F(EtiquetasProduto, TipoDaImpressoraPerguntadoQuandoNaoLido) {
  Layout(1);
  banco.Executar("update TBOPCOESGERAIS set TIPO_ETQ = NULL");
  auto j = AbrirProduto();
  caixas->Responder(1, "2");
  caixas->Responder(1, "ETQEPL2");
  QTest::keyClick(j->edBarras, Qt::Key_F12);
  const TChamadaDialogo* tipo = Ultima(TTipoDialogo::EntradaTexto);
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(tipo->Texto.Titulo, "Tipo da impressora");
  EXPECT_EQ(tipo->Texto.Rotulo, "Informe o tipo de impressora");
  EXPECT_EQ(tipo->Texto.Padrao, "ETQZPLII");
  EXPECT_EQ(tipo->Texto.Legenda, "Valdrin - Pesquisa");
  std::string esperado = Gabarito("pequenas-epl2.txt");
  esperado.replace(esperado.find("P3\n"), 3, "P2\n");
  EXPECT_EQ(Impresso(), esperado);
}

// With layout 4, one copy prints only the part of the reference after its first "P2\n". Zero
// copies reads back as empty, and neither raises an error.
TEST_F(EtiquetasProduto, DuplasComUmaOuNenhuma) {
  Layout(4);
  auto j = AbrirProduto();
  Imprimir(*j, "1");
  const std::string duplas = Gabarito("duplas-epl2.txt");
  EXPECT_EQ(Impresso(), duplas.substr(duplas.find("P2\n") + 3));  // the single left label alone
  Imprimir(*j, "0");
  EXPECT_EQ(Impresso(), "");
  EXPECT_EQ(Erros(), 0);
}

// While inserting, F12 fills BARRAS instead of printing. Code 00001593 gives 2220000015936: 222,
// the code padded to nine digits, then one more digit.
TEST_F(EtiquetasProduto, F12EditandoDaCodigoDeBarrasInterno) {
  auto j = Abrir();
  j->Novo();
  j->qrProdutos.FieldByName("COD").SetAsString("00001593");
  QTest::keyClick(j->edBarras, Qt::Key_F12);
  EXPECT_EQ(Campo(*j, "BARRAS"), "2220000015936");
  EXPECT_EQ(Ultima(TTipoDialogo::ConsultaTexto), nullptr);  // editing prints nothing

  // An existing product: a barcode, even a blank one, stays; an empty one is
  // given the code, which is saved only by Gravar.
  const struct {
    const char* barras;  // null for NULL
    const char* depois;
  } casos[] = {{"7891234567895", "7891234567895"}, {" ", " "}, {"", "2220000000079"}, {nullptr, "2220000000079"}};
  // Each row cancels and reopens the product before editing, so no row sees the previous row's
  // barcode.
  for (const auto& c : casos) {
    j->Cancelar();
    j->AbrirProduto("00000007");
    j->Alterar();
    ASSERT_TRUE(j->Editando());
    db::TField& barras = j->qrProdutos.FieldByName("BARRAS");
    if (c.barras != nullptr)
      barras.SetAsString(c.barras);
    else
      barras.Clear();
    QTest::keyClick(j->edBarras, Qt::Key_F12);
    EXPECT_EQ(Campo(*j, "BARRAS"), c.depois) << (c.barras != nullptr ? c.barras : "NULL");
  }
  // Nothing was saved with Gravar, so the stored barcode is the original.
  EXPECT_EQ(banco.Ler("select BARRAS from TBPRODUTOS where COD = '00000007'"), "7891234567895");
}

}  // namespace
