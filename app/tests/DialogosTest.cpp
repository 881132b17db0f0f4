/*
 * Checks the message and text-entry boxes against a scripted dialog object: each test installs a
 * `TRoteiroDialogos`, queues answers with `Responder`, calls `ExibirMensagem`, `MsgAtencao` or
 * `EntreTexto`, then reads back the recorded `Chamadas` (kind, lines, button, height, text
 * request). With no queued answer, a box answers as its focused button would. The last two tests
 * cover what happens with no script installed, and how installing one hands back the previous one
 * and restores it.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "DialogosRoteiro.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

// Builds a third line of `caracteres` repetitions of `c`; a multibyte `c` such as "ç" makes the
// byte length larger than the character count.
std::string Linha(std::size_t caracteres, const char* c = "x") {
  std::string s;
  for (std::size_t k = 0; k < caracteres; ++k) s += c;
  return s;
}

// With nothing queued, the information box answers 1; the 183 height matches the empty and short
// rows of the height table.
TEST(ExibirMensagem, InformationBoxShowsTheThreeLinesAndAnswers) {
  TRoteiroDialogos caixas;
  EXPECT_EQ(ExibirMensagem("Erro ao gravar produto", "segunda", "terceira", "!", "1"), 1);
  caixas->Responder(2);
  EXPECT_EQ(ExibirMensagem("a", "", "", "!", "1"), 2);
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  const auto& c = caixas->Chamadas[0];
  EXPECT_EQ(c.Tipo, TTipoDialogo::Informacao);
  EXPECT_EQ(c.Mensagem.Linha1, "Erro ao gravar produto");
  EXPECT_EQ(c.Mensagem.Linha2, "segunda");
  EXPECT_EQ(c.Mensagem.Linha3, "terceira");
  EXPECT_EQ(c.Mensagem.Altura, 183);
}

// Pairs of rows mark each step: for "!", 180 characters give 183 and 181 give 197; for "?", 159
// give 173 and 160 give 187. The 3000-character rows show that screen height caps the box: 718 on
// a 768 screen, 804 on an 854 screen.
TEST(ExibirMensagem, BoxHeightsFollowTheThirdLine) {
  struct Caso {
    const char* tipo;
    std::size_t tamanho;
    int tela;
    int altura;
  } casos[] = {
      {"!", 0, 768, 183},    {"!", 180, 768, 183},  {"!", 181, 768, 197},  {"!", 239, 768, 197}, {"!", 240, 768, 211},
      {"!", 3000, 768, 718}, {"!", 3000, 855, 855}, {"!", 3000, 854, 804}, {"?", 120, 768, 173}, {"?", 159, 768, 173},
      {"?", 160, 768, 187},  {"?", 3000, 768, 677}, {"?", 5000, 768, 718},
  };
  for (const auto& c : casos) {
    TRoteiroDialogos caixas;
    caixas->Tela = c.tela;
    ExibirMensagem("", "", Linha(c.tamanho), c.tipo, "1");
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Altura, c.altura) << c.tipo << " " << c.tamanho << " on " << c.tela;
  }
}

// 180 "ç" are 360 bytes, yet the height stays 183, the same as for 180 ASCII characters.
TEST(ExibirMensagem, ThirdLineLengthCountsCharacters) {
  TRoteiroDialogos caixas;
  ExibirMensagem("", "", Linha(180, "ç"), "!", "1");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Altura, 183);
}

// With nothing queued, button "1" answers 6 and button "2" answers 7; a queued 7 overrides the
// focused "1".
TEST(ExibirMensagem, QuestionBoxAnswersWithTheFocusedButton) {
  TRoteiroDialogos caixas;
  EXPECT_EQ(ExibirMensagem("Finalizar os sistema?", "", "", "?", "1"), 6);
  EXPECT_EQ(ExibirMensagem("Excluir?", "", "", "?", "2"), 7);
  caixas->Responder(7);
  EXPECT_EQ(ExibirMensagem("Confirma as informações?", "", "", "?", "1"), 7);
  ASSERT_EQ(caixas->Chamadas.size(), 3u);
  EXPECT_EQ(caixas->Chamadas[1].Tipo, TTipoDialogo::Pergunta);
  EXPECT_EQ(caixas->Chamadas[1].Mensagem.Botao, "2");
  EXPECT_EQ(caixas->Chamadas[2].Mensagem.Linha1, "Confirma as informações?");
}

// An unknown kind, or an empty one, returns 0 and records no call.
TEST(ExibirMensagem, UnknownKindShowsNothing) {
  TRoteiroDialogos caixas;
  EXPECT_EQ(ExibirMensagem("a", "b", "c", "x", "1"), 0);
  EXPECT_EQ(MsgAtencao("a", ""), 0);
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST(MsgAtencao, SystemBoxKinds) {
  TRoteiroDialogos caixas;
  EXPECT_EQ(MsgAtencao("Usuário nao cadastrado", "!"), 1);
  caixas->Responder(7);
  EXPECT_EQ(MsgAtencao("Deseja continuar?", "?"), 7);
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Atencao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Usuário nao cadastrado");
  EXPECT_EQ(caixas->Chamadas[1].Mensagem.Botao, "?");
}

// The answer comes back upper-cased, accents included ("joão" gives "JOÃO"); a title that sets no
// limit leaves `MaxLength` at 0.
TEST(EntreTexto, PassesItsTextsAndReturnsTheUpperCaseAnswer) {
  TRoteiroDialogos caixas;
  caixas->Responder(1, "joão da silva");
  EXPECT_EQ(EntreTexto("Busca Fonética", "Informe o nome", "J", "Pesquisa"), "JOÃO DA SILVA");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  const TPedidoTexto& p = caixas->Chamadas[0].Texto;
  EXPECT_EQ(p.Titulo, "Busca Fonética");
  EXPECT_EQ(p.Rotulo, "Informe o nome");
  EXPECT_EQ(p.Padrao, "J");
  EXPECT_EQ(p.Legenda, "Pesquisa");
  EXPECT_EQ(p.MaxLength, 0);
}

// Answers 2 and 0 both give an empty string whatever was typed; the third call has nothing queued,
// so it confirms with the default text.
TEST(EntreTexto, AnyWayOutButConfirmingGivesEmpty) {
  TRoteiroDialogos caixas;
  caixas->Responder(2, "ABC");
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");
  caixas->Responder(0, "ABC");
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");
  EXPECT_EQ(EntreTexto("T", "R", "abc", "L"), "ABC");  // Enter at once keeps the default
}

// The queued answer is 17 digits long; a limited title cuts it to its first 13.
TEST(EntreTexto, BarcodeTitlesLimitTheEditTo13) {
  struct Caso {
    const char* titulo;
    int limite;
  } casos[] = {
      {"Código de Barras do Produto", 13}, {"BARRAS", 13},        {"barras do item", 13},
      {"Código de Barras, Produto", 0},    {"CODIGODEBARRAS", 0}, {"Embarrasado", 0},
  };
  for (const auto& c : casos) {
    TRoteiroDialogos caixas;
    caixas->Responder(1, "78912345678951234");
    const std::string r = EntreTexto(c.titulo, "", "", "");
    EXPECT_EQ(caixas->Chamadas[0].Texto.MaxLength, c.limite) << c.titulo;
    EXPECT_EQ(r, c.limite ? "7891234567895" : "78912345678951234") << c.titulo;
  }
}

// No scripted object is installed here, so the box fails the test non-fatally with "unscripted"
// but still returns the focused button's answer.
TEST(Dialogos, AnUnscriptedBoxIsReportedInsteadOfAwaited) {
  int resultado = 0;
  EXPECT_NONFATAL_FAILURE(resultado = ExibirMensagem("a", "", "", "?", "2"), "unscripted");
  EXPECT_EQ(resultado, 7);
}

// A nested `TRoteiroDialogos` takes over for its scope only; the outer object records none of its
// calls. The last line puts back whatever was installed before the test.
TEST(Dialogos, InstallingHandsBackThePreviousBoxes) {
  auto primeiro = std::make_unique<TDialogosRoteiro>();
  TDialogosRoteiro* p = primeiro.get();
  auto antes = InstalarDialogos(std::move(primeiro));
  EXPECT_EQ(&Dialogos(), p);
  {
    TRoteiroDialogos aninhado;
    EXPECT_EQ(&Dialogos(), &*aninhado);
    ExibirMensagem("a", "", "", "!", "1");
  }
  EXPECT_EQ(&Dialogos(), p);
  EXPECT_TRUE(p->Chamadas.empty());
  InstalarDialogos(std::move(antes));
}

}  // namespace
