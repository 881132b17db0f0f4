#include <gtest/gtest.h>

#include "RtlErrors.h"
#include "ZetaUtil.h"

TEST(ZetaUtilTexto, Predicates) {
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("１２"));  // full-width digits are not 0-9
  EXPECT_TRUE(SoLetrasEDigitos(""));
  EXPECT_FALSE(SoLetrasEDigitos("ação"));
  EXPECT_TRUE(SoDigitosHex(""));
  EXPECT_TRUE(SoDigitosHex("0aF9"));
  EXPECT_FALSE(IsBlankText(" "));
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(CaractereNoConjunto(U'7', CjDigitos));
  EXPECT_FALSE(CaractereNoConjunto(U'中', CjLetras));
  EXPECT_TRUE(TagComecaComItem("infNFe", "|det|inf|"));
  EXPECT_FALSE(TagComecaComItem("InfNFe", "|det|inf|"));
  EXPECT_FALSE(TagComecaComItem("x", "||"));
}

TEST(ZetaUtilTexto, Base64Shape) {
  EXPECT_TRUE(TextoEhBase64("QQ=="));
  EXPECT_TRUE(TextoEhBase64("QUJD"));
  EXPECT_FALSE(TextoEhBase64("QQ="));
  EXPECT_FALSE(TextoEhBase64("Q==="));
  EXPECT_FALSE(TextoEhBase64(""));
  EXPECT_FALSE(TextoEhBase64("QQ-="));
}

TEST(ZetaUtilTexto, FillingAndCuttingKeepWholeCharacters) {
  EXPECT_EQ(FillLeftToWidth("12345", 3, '0'), "123");
  EXPECT_EQ(FillRightToWidth("AB", 4, ' '), "AB  ");
  EXPECT_EQ(FillLeftToWidth("Ação", 2, ' '), "Aç");
  EXPECT_EQ(FillRightToWidth("Ação", 6, U'ê'), "Açãoêê");
  EXPECT_EQ(FillLeftToWidth("é", 3, '*'), "**é");
  EXPECT_EQ(ZeroPaddedInt(7, 3), "007");
  EXPECT_EQ(ZeroPaddedInt(12345, 3), "123");
  EXPECT_EQ(ZeroPaddedInt(-5, 4), "00-5");
  EXPECT_EQ(NumeroComZeros(42, 5), "00042");
  EXPECT_EQ(PreencherZerosTexto(" 12 ", 4), "0012");
  EXPECT_EQ(RemoverZerosEsquerda("000"), "0");
  EXPECT_EQ(RemoverZerosEsquerda("00120"), "120");
  EXPECT_EQ(RemoverZerosEsquerda(""), "");
  EXPECT_EQ(Copy("São Paulo", 1, 3), "São");
  EXPECT_EQ(CharLength("coração"), 7);
}

TEST(ZetaUtilTexto, Cleaning) {
  EXPECT_EQ(KeepDigits("12.345-6/ç7"), "1234567");
  EXPECT_EQ(KeepLettersAndDigits("a-b ç 1"), "ab1");
  EXPECT_EQ(StripAccents("Ação São Paulo"), "Acao Sao Paulo");
  EXPECT_EQ(StripAccents("a\tb\xC2\xA7" "c"), "a b c");  // tab and U+00A7 become blanks
  EXPECT_EQ(StripAccents("ß×÷ØÞÿ"), "Bx/0by");
  EXPECT_EQ(StripAccents("a\r\nb\x08"), "a\r\nb\x08");
  EXPECT_EQ(StripAccents("€中"), "  ");
  EXPECT_EQ(LetraSemAcento(U'Ç'), U'C');
  EXPECT_EQ(LetraSemAcento(U'A'), U'A');
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\rc", "|"), "a|b|c");
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\rc", "\n"), "a\nb\nc");
  EXPECT_EQ(NormalizeLineBreaks(" \r\n ", "|"), " \r\n ");
  EXPECT_EQ(TextoOuPadrao(" x ", "d", true), " x ");
  EXPECT_EQ(TextoOuPadrao("  ", "d", true), "d");
  EXPECT_EQ(TextoOuPadrao("  ", "d", false), "  ");
  EXPECT_EQ(RemoverOcorrencias("ab", "xabyABab"), "xyAB");
}

TEST(ZetaUtilTexto, SearchingCountsCharacters) {
  EXPECT_EQ(ContarOcorrencias("aaaa", "aa"), 3);
  EXPECT_EQ(ContarOcorrencias("abc", ""), 0);
  EXPECT_EQ(LastPosOf("ã", "ãoãx"), 3);
  EXPECT_EQ(LastPosOf("z", "abc"), 0);
  EXPECT_EQ(PosicaoDesde("a", "ação a", 2), 6);
  EXPECT_EQ(PosicaoDesde("a", "abc", -3), 1);
  EXPECT_EQ(PosicaoDesde("", "abc", 1), 0);
  EXPECT_EQ(PrimeiroSeparadorPresente("a,b;c"), U';');
  EXPECT_EQ(PrimeiroSeparadorPresente("a,b;c", ",;"), U',');
  EXPECT_EQ(PrimeiroSeparadorPresente("abc"), U' ');
}

TEST(ZetaUtilTexto, SplittingIntoAList) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a,#b,c#,d", {"a", "b,c", "d"}},
      {"a,", {"a"}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"#open,x", {"open,x"}},
      {"x#y,z", {"x#y", "z"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(DividirTextoEmLista(c.text, ',', list, '#'), static_cast<int>(c.pieces.size())) << c.text;
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected) << c.text;
  }
  std::vector<std::string> list;
  EXPECT_EQ(DividirTextoEmLista("#a,b", '#', list, '#'), 2);  // quote equal to delimiter: no quoting
}

TEST(ZetaUtilTexto, ReplaceWithFlags) {
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfReplaceAll), "aXb-c");
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfIgnoreCase), "a-bxc");
  EXPECT_EQ(ReplaceTextFlags("", "x", "-", 3), "");
  EXPECT_EQ(ReplaceTextFlags("abc", "", "-", 3), "abc");
  EXPECT_EQ(ReplaceTextFlags("aaa", "aa", "b", rfReplaceAll), "ba");
  EXPECT_EQ(ReplaceTextFlags("AÇÃO ação", "ção", "cao", 3), "Acao acao");
  EXPECT_EQ(ReplaceTextFlags("&amp;", "&", "&amp;", rfReplaceAll), "&amp;amp;");
  EXPECT_EQ(ReplaceTextFlags("x1x", "x", "long", rfReplaceAll), "long1long");
}

TEST(ZetaUtilTexto, MarkupAndHex) {
  EXPECT_EQ(TextoSemMarcacao("<p>a<b>b</b></p>"), "ab");
  EXPECT_EQ(TextoSemMarcacao("a < b"), "a < b");
  EXPECT_EQ(TextoSemMarcacao("a<<b>c"), "a<c");
  EXPECT_EQ(BytesToHexText("A\n\xFF"), "410AFF");
  EXPECT_EQ(HexParaTexto("414"), "A");
  EXPECT_EQ(HexParaTexto(" 4142 "), "AB");
  EXPECT_THROW(HexParaTexto("41ZZ"), EConvertError);
  std::string out = "x";
  EXPECT_FALSE(TentarHexParaTexto("4G", out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(DecodificarHexOuPadrao("zz", "def"), "def");
  EXPECT_EQ(DecodificarHexOuPadrao("4a", "def"), "J");
  EXPECT_EQ(EscaparNaoImprimiveis("a\r\nç"), "a\\x0D\\x0A\\xC3\\xA7");
}

TEST(ZetaUtilTexto, CharacterLists) {
  EXPECT_EQ(MontarListaCaracteres("#13,#10"), "\r\n");
  EXPECT_EQ(MontarListaCaracteres("#x,A"), "#xA");
  EXPECT_EQ(MontarListaCaracteres(",,a"), ",a");
  EXPECT_EQ(MontarListaCaracteres("#233"), "é");
  EXPECT_EQ(DecodificarListaCaracteres("#59,#124 | comentário"), ";|");
  EXPECT_EQ(CodigoParaCaractere("#65"), "A");
  EXPECT_EQ(CodigoParaCaractere("65"), "65");
}
