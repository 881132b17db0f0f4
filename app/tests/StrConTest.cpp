/*
 * Tests StringCollection's text helpers, which count positions and lengths in characters rather
 * than UTF-8 bytes, with positions starting at 1 and 0 meaning not found. PosicaoDe finds a
 * substring, PosicaoPalavra and ContemPalavra find whole words, and the remaining helpers pad,
 * centre, copy, filter and measure text. One test also times the word search on a short and a long
 * text and requires the cost to grow linearly.
 */
#include <gtest/gtest.h>

#include <string>

#include "StrCon.h"
#include "TrabalhoTeste.h"

namespace {

const TConjuntoCaracteres kDigitos = ConjuntoDe("0123456789");

TEST(StringCollection, MaiusculasIncludesAccentedLetters) {
  EXPECT_EQ(StringCollection.Maiusculas("ação çé ÿ 1a"), "AÇÃO ÇÉ Ÿ 1A");
}

// The last argument makes the search ignore case. A start of 4 finds the match at 7, a start of 3
// still finds the one at 3, and a start past the end or an empty searched text gives 0.
TEST(StringCollection, PosicaoDe) {
  struct Caso {
    const char* procurado;
    const char* texto;
    long long inicio;
    bool ignorar;
    std::size_t esperado;
  } casos[] = {
      {"AB", "xxABxxAB", 0, false, 3}, {"AB", "xxABxxAB", 4, false, 7},  // counted from the text's beginning
      {"AB", "xxABxxAB", 3, false, 3}, {"AB", "xxABxxAB", 9, false, 0}, {"ab", "xxABxx", 0, false, 0},
      {"ab", "xxABxx", 0, true, 3},    {"ção", "ação", 0, false, 2},  // characters, not bytes
      {"ÇÃO", "ação", 0, true, 2},     {"", "abc", 0, false, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(StringCollection.PosicaoDe(c.procurado, c.texto, c.inicio, c.ignorar), c.esperado)
        << c.procurado << " in " << c.texto << " from " << c.inicio;
}

// The word must be bounded by the set or by the text's ends: "BARRAS," matches at 13 because the
// comma is in the set, while "BARRASX" gives 0. Starting at 2 in "AB AB" skips the first word and
// gives 4.
TEST(StringCollection, PosicaoPalavra) {
  const TConjuntoCaracteres espacoVirgula = ConjuntoDe(" ,");
  struct Caso {
    const char* palavra;
    const char* texto;
    long long inicio;
    std::size_t esperado;
  } casos[] = {
      {"BARRAS", "CODIGO DE BARRAS", 0, 11},
      {"BARRAS", "BARRAS", 0, 1},
      {"BARRAS", "EMBARRASADO BARRAS,X", 0, 13},  // skips the one inside a word
      {"BARRAS", "BARRASX", 0, 0},
      {"barras", "CODIGO DE BARRAS", 0, 0},  // case-sensitive
      {"AB", "AB AB", 2, 4},
      {"É", "Ó É", 0, 3},
      {"", "A B", 0, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(StringCollection.PosicaoPalavra(c.palavra, c.texto, espacoVirgula, c.inicio), c.esperado)
        << c.palavra << " in " << c.texto;
}

// Only blanks bound a word here: the comma after "Barras" makes the search fail, unlike
// PosicaoPalavra with its own set.
TEST(StringCollection, ContemPalavraIgnoresCaseAndNeedsBlanks) {
  EXPECT_TRUE(StringCollection.ContemPalavra("BARRAS", "Código de Barras do Produto"));
  EXPECT_TRUE(StringCollection.ContemPalavra("barras", "BARRAS"));
  EXPECT_FALSE(StringCollection.ContemPalavra("BARRAS", "Código de Barras, do Produto"));
  EXPECT_FALSE(StringCollection.ContemPalavra("BARRAS", "Embarrasado"));
}

// A megabyte with a near miss every few characters is searched in one walk.
TEST(StringCollection, WordSearchOverAMegabyteStaysLinear) {
  const TConjuntoCaracteres branco = ConjuntoDe(" ");
  const auto quaseAcertos = [](int vezes) {
    std::string texto;
    // É and Ç are letters, so neither BARRAS is a whole word; the 16 characters are more bytes
    // than that, since É and Ç take two bytes each in UTF-8.
    for (int k = 0; k < vezes; ++k) texto += "ÉBARRAS BARRASÇ ";  // 16 characters, both near misses
    return texto + "BARRAS";
  };
  const std::string curto = quaseAcertos(64);
  // The long text is kVezesTrabalho times the short one; RazaoDeTrabalho compares the two costs,
  // and the ratio must stay under kLimiteTrabalhoLinear.
  const std::string longo = quaseAcertos(64 * kVezesTrabalho);
  const double razao = RazaoDeTrabalho(
      [&] {
        StringCollection.PosicaoPalavra("BARRAS", curto, branco, 0);
        StringCollection.ContemPalavra("barras", curto);
      },
      [&] {
        StringCollection.PosicaoPalavra("BARRAS", longo, branco, 0);
        StringCollection.ContemPalavra("barras", longo);
      },
      kVezesTrabalho);
  ASSERT_LT(razao, kLimiteTrabalhoLinear);
  const std::string texto = quaseAcertos(70000);
  // 70,000 × 16 = 1,120,000 characters before the final word, so it starts at 1,120,001.
  const std::size_t caracteres = 70000 * 16;
  EXPECT_EQ(StringCollection.PosicaoPalavra("BARRAS", texto, branco, 0), caracteres + 1);
  EXPECT_EQ(StringCollection.PosicaoPalavra("BARRAS", texto, branco, static_cast<long long>(caracteres)),
            caracteres + 1);
  // "BARRA" is never a whole word here, so the search walks the whole text and gives 0.
  EXPECT_EQ(StringCollection.PosicaoPalavra("BARRA", texto, branco, 0), 0u);
  EXPECT_TRUE(StringCollection.ContemPalavra("barras", texto));
  // The final six bytes are the ASCII "BARRAS", so cutting them leaves only near misses.
  EXPECT_FALSE(StringCollection.ContemPalavra("barras", texto.substr(0, texto.size() - 6)));
}

TEST(StringCollection, PreencherPadsByCharactersAndNeverCuts) {
  // A negative width pads on the left, a text longer than the width is kept whole, and a width of
  // 0 leaves the text as it is.
  EXPECT_EQ(StringCollection.Preencher("12", -6, U'0'), "000012");
  EXPECT_EQ(StringCollection.Preencher("1234567", -6, U'0'), "1234567");
  EXPECT_EQ(StringCollection.Preencher("ab", 4, U'.'), "ab..");
  // Counted in characters: "ção" has 3, so two 'é' make 5.
  EXPECT_EQ(StringCollection.Preencher("ção", 5, U'é'), "çãoéé");
  EXPECT_EQ(StringCollection.Preencher("ab", 0, U'.'), "ab");
}

TEST(StringCollection, ReplicarAndFirstCharacterCode) {
  EXPECT_EQ(StringCollection.Replicar(U'*', 3), "***");
  EXPECT_EQ(StringCollection.Replicar(U'ç', 2), "çç");
  EXPECT_EQ(StringCollection.Replicar(U'*', -1), "");
  EXPECT_EQ(StringCollection.CodigoPrimeiroCaractere(""), 0);
  EXPECT_EQ(StringCollection.CodigoPrimeiroCaractere("Abc"), 65);
  EXPECT_EQ(StringCollection.CodigoPrimeiroCaractere("é"), 233);
  EXPECT_EQ(StringCollection.CodigoPrimeiroCaractere("€"), 128);
}

TEST(StringCollection, KeepAndCountCharactersOfASet) {
  EXPECT_EQ(StringCollection.ManterCaracteres("a1b2-3ç4", kDigitos), "1234");
  EXPECT_EQ(StringCollection.ContarCaracteres("a1b2-3ç4", kDigitos), 4u);
  const TConjuntoCaracteres acentos = ConjuntoDe("çã");
  EXPECT_EQ(StringCollection.ManterCaracteres("ação", acentos), "çã");
  EXPECT_EQ(StringCollection.ContarCaracteres("ação", acentos), 2u);
  EXPECT_EQ(StringCollection.ManterCaracteres("", kDigitos), "");
}

TEST(StringCollection, Copiar) {
  // The start is 1-based; a start of 0 or less is treated as 1 with the count kept, a start past
  // the end gives "", and a count past the end is clipped ("ef").
  EXPECT_EQ(StringCollection.Copiar("abcdef", 2, 3), "bcd");
  EXPECT_EQ(StringCollection.Copiar("abcdef", 0, 3), "abc");  // count kept
  EXPECT_EQ(StringCollection.Copiar("abcdef", -5, 2), "ab");
  EXPECT_EQ(StringCollection.Copiar("abcdef", 7, 2), "");
  EXPECT_EQ(StringCollection.Copiar("abcdef", 5, 10), "ef");
  EXPECT_EQ(StringCollection.Copiar("ação", 2, 2), "çã");
  EXPECT_EQ(StringCollection.CopiarAteFim("ação", 3), "ão");
  EXPECT_EQ(StringCollection.CopiarAteFim("abc", 0), "abc");
  EXPECT_EQ(StringCollection.CopiarAteFim("abc", 4), "");
}

TEST(StringCollection, Centralizar) {
  // In every case the left padding is width/2 − length/2 in integer division (7/2 − 2/2 = 2, 4/2 −
  // 3/2 = 1), and the rest goes on the right.
  EXPECT_EQ(StringCollection.Centralizar("AB", 7, U'*'), "**AB***");
  EXPECT_EQ(StringCollection.Centralizar("ABC", 4, U'*'), "*ABC");
  EXPECT_EQ(StringCollection.Centralizar("ABC", 3, U'*'), "ABC");
  EXPECT_EQ(StringCollection.Centralizar("ABCDE", 3, U'*'), "ABCDE");
  EXPECT_EQ(StringCollection.Centralizar("çã", 6, U'-'), "--çã--");
}

}  // namespace
