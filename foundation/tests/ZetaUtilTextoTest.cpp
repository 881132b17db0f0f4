/*
 * Tests for the ZetaUtil UTF-8 text helpers: predicates, padding and cutting, accent stripping,
 * searching, replacing, splitting, markup removal and hex conversion. Positions and widths count
 * characters, not bytes, and searches step over whole characters, so a lone continuation byte
 * never matches inside a multi-byte one. Two tests measure short and long inputs with
 * RazaoDeTrabalho and require the ratio to stay under kLimiteTrabalhoLinear, which guards against
 * repeated scans that would make the work grow with the square of the text.
 */
#include <gtest/gtest.h>


#include "RtlErrors.h"
#include "TrabalhoTeste.h"
#include "Utf8.h"
#include "ZetaUtil.h"

TEST(ZetaUtilTexto, Predicates) {
  // Empty text is not all digits, yet the letter, digit and hex predicates accept empty text.
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("１２"));  // full-width digits are not 0-9
  EXPECT_TRUE(SoLetrasEDigitos(""));
  // Accented letters fail the letter test.
  EXPECT_FALSE(SoLetrasEDigitos("ação"));
  EXPECT_TRUE(SoDigitosHex(""));
  EXPECT_TRUE(SoDigitosHex("0aF9"));
  // IsBlankText holds only for empty text; a single space does not count as blank.
  EXPECT_FALSE(IsBlankText(" "));
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(CaractereNoConjunto(U'7', CjDigitos));
  EXPECT_FALSE(CaractereNoConjunto(U'中', CjLetras));
  // The list is bar-separated and each entry is a case-sensitive prefix, so "infNFe" starts with
  // "inf" but "InfNFe" does not. An empty entry between bars does not match every tag.
  EXPECT_TRUE(TagComecaComItem("infNFe", "|det|inf|"));
  EXPECT_FALSE(TagComecaComItem("InfNFe", "|det|inf|"));
  EXPECT_FALSE(TagComecaComItem("x", "||"));
}

// The list's first character is dropped whole, whatever it is, so a list that
// does not open with a bar still reads its entries.
TEST(ZetaUtilTexto, TagListsDropTheirFirstCharacter) {
  struct Case {
    const char* tag;
    const char* list;
    bool begins;
  };
  // For example, "inf|" loses its "i" and leaves the entry "nf|", which "infNFe" does not start
  // with. A tag that opens with a stray byte does not match "inf".
  const Case cases[] = {
      {"infNFe", "Ãinf|", true}, {"infNFe", "éx|inf|", true}, {"det", "€det", true},       {"infNFe", "inf|", false},
      {"nf", "ãinf|", false},    {"x", "é", false},           {"\x83inf", "Ãinf|", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TagComecaComItem(c.tag, c.list), c.begins) << c.tag << " in " << c.list;
}

TEST(ZetaUtilTexto, Base64Shape) {
  // Only the shape is checked: the length must be a multiple of four, with at most two "=" at the
  // end and only alphabet characters before them.
  EXPECT_TRUE(TextoEhBase64("QQ=="));
  EXPECT_TRUE(TextoEhBase64("QUJD"));
  EXPECT_FALSE(TextoEhBase64("QQ="));
  EXPECT_FALSE(TextoEhBase64("Q==="));
  EXPECT_FALSE(TextoEhBase64(""));
  EXPECT_FALSE(TextoEhBase64("QQ-="));
}

TEST(ZetaUtilTexto, FillingAndCuttingKeepWholeCharacters) {
  // FillLeftToWidth pads on the left, but when the text is too long it keeps the first characters.
  EXPECT_EQ(FillLeftToWidth("12345", 3, '0'), "123");
  EXPECT_EQ(FillRightToWidth("AB", 4, ' '), "AB  ");
  // A width of 2 applied to "Ação" keeps "Aç": two characters, which take three bytes.
  EXPECT_EQ(FillLeftToWidth("Ação", 2, ' '), "Aç");
  // The fill may itself be a multi-byte character.
  EXPECT_EQ(FillRightToWidth("Ação", 6, U'ê'), "Açãoêê");
  EXPECT_EQ(FillLeftToWidth("é", 3, '*'), "**é");
  EXPECT_EQ(ZeroPaddedInt(7, 3), "007");
  EXPECT_EQ(ZeroPaddedInt(12345, 3), "123");
  // The sign is padded as if it were a digit, giving "00-5", and longer numbers are cut to the
  // width.
  EXPECT_EQ(ZeroPaddedInt(-5, 4), "00-5");
  EXPECT_EQ(NumeroComZeros(42, 5), "00042");
  // Blanks are trimmed before padding.
  EXPECT_EQ(PreencherZerosTexto(" 12 ", 4), "0012");
  // All-zero text keeps one "0", and empty text stays empty.
  EXPECT_EQ(RemoverZerosEsquerda("000"), "0");
  EXPECT_EQ(RemoverZerosEsquerda("00120"), "120");
  EXPECT_EQ(RemoverZerosEsquerda(""), "");
}

TEST(ZetaUtilTexto, Cleaning) {
  // Non-ASCII letters and all punctuation are dropped.
  EXPECT_EQ(KeepDigits("12.345-6/ç7"), "1234567");
  EXPECT_EQ(KeepLettersAndDigits("a-b ç 1"), "ab1");
  EXPECT_EQ(StripAccents("Ação São Paulo"), "Acao Sao Paulo");
  EXPECT_EQ(StripAccents("a\tb\xC2\xA7"
                         "c"),
            "a b c");  // tab and U+00A7 become blanks
  // Some symbols map to look-alike ASCII, such as the multiplication sign to "x" and the division
  // sign to "/".
  EXPECT_EQ(StripAccents("ß×÷ØÞÿ"), "Bx/0by");
  // Carriage return, line feed and other control bytes stay, unlike tab.
  EXPECT_EQ(StripAccents("a\r\nb\x08"), "a\r\nb\x08");
  // Each character with no mapping becomes one blank, whatever its byte length.
  EXPECT_EQ(StripAccents("€中"), "  ");
  EXPECT_EQ(LetraSemAcento(U'Ç'), U'C');
  EXPECT_EQ(LetraSemAcento(U'A'), U'A');
  // CRLF and a lone CR each count as one break.
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\rc", "|"), "a|b|c");
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\rc", "\n"), "a\nb\nc");
  // Text made only of blanks and breaks comes back unchanged.
  EXPECT_EQ(NormalizeLineBreaks(" \r\n ", "|"), " \r\n ");
  // The default replaces only blank text, and only when the flag is true. Non-blank text keeps its
  // outer spaces.
  EXPECT_EQ(TextoOuPadrao(" x ", "d", true), " x ");
  EXPECT_EQ(TextoOuPadrao("  ", "d", true), "d");
  EXPECT_EQ(TextoOuPadrao("  ", "d", false), "  ");
  // The first argument is the piece to remove, and matching is case-sensitive.
  EXPECT_EQ(RemoverOcorrencias("ab", "xabyABab"), "xyAB");
}

TEST(ZetaUtilTexto, SearchingCountsCharacters) {
  // Overlapping hits count, so "aa" occurs three times in "aaaa". An empty pattern counts 0.
  EXPECT_EQ(ContarOcorrencias("aaaa", "aa"), 3);
  EXPECT_EQ(ContarOcorrencias("abc", ""), 0);
  // Positions are 1-based character positions, with 0 meaning not found. The last "ã" in "ãoãx" is
  // the third character.
  EXPECT_EQ(LastPosOf("ã", "ãoãx"), 3);
  EXPECT_EQ(LastPosOf("z", "abc"), 0);
  // The search starts at the given character position, and a start below 1 is treated as 1.
  EXPECT_EQ(PosicaoDesde("a", "ação a", 2), 6);
  EXPECT_EQ(PosicaoDesde("a", "abc", -3), 1);
  EXPECT_EQ(PosicaoDesde("", "abc", 1), 0);
  // The result is the first separator of the set that appears in the text, not the one nearest the
  // start. The default set checks ';' before ',', and a space is returned when none appears.
  EXPECT_EQ(PrimeiroSeparadorPresente("a,b;c"), U';');
  EXPECT_EQ(PrimeiroSeparadorPresente("a,b;c", ",;"), U',');
  EXPECT_EQ(PrimeiroSeparadorPresente("abc"), U' ');
}

TEST(ZetaUtilTexto, SplittingIntoAList) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // A quote at the start of a piece protects delimiters and is removed, while a quote inside a
  // piece stays as text. A trailing delimiter adds no empty piece, but leading and inner ones do.
  // An unclosed quote runs to the end.
  const Case cases[] = {
      {"a,#b,c#,d", {"a", "b,c", "d"}}, {"a,", {"a"}},           {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}},
      {"#open,x", {"open,x"}},          {"x#y,z", {"x#y", "z"}}, {"", {}},
  };
  for (const auto& c : cases) {
    // Pieces are appended after "kept", and the return value counts only the new pieces.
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
  // Without rfReplaceAll only the first match changes.
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfReplaceAll), "aXb-c");
  EXPECT_EQ(ReplaceTextFlags("aXbxc", "x", "-", rfIgnoreCase), "a-bxc");
  EXPECT_EQ(ReplaceTextFlags("", "x", "-", 3), "");
  EXPECT_EQ(ReplaceTextFlags("abc", "", "-", 3), "abc");
  // Matches do not overlap, and scanning resumes after each replacement. So "aaa" gives "ba", and
  // an inserted "&amp;" is not scanned again.
  EXPECT_EQ(ReplaceTextFlags("aaa", "aa", "b", rfReplaceAll), "ba");
  // Passing 3 sets both flags, and ignoring case also folds accented capitals such as Ç and Ã.
  EXPECT_EQ(ReplaceTextFlags("AÇÃO ação", "ção", "cao", 3), "Acao acao");
  EXPECT_EQ(ReplaceTextFlags("&amp;", "&", "&amp;", rfReplaceAll), "&amp;amp;");
  EXPECT_EQ(ReplaceTextFlags("x1x", "x", "long", rfReplaceAll), "long1long");
}

TEST(ZetaUtilTexto, MarkupAndHex) {
  EXPECT_EQ(TextoSemMarcacao("<p>a<b>b</b></p>"), "ab");
  // A "<" with no later ">" is kept as text.
  EXPECT_EQ(TextoSemMarcacao("a < b"), "a < b");
  // When two "<" come before a ">", only the later one opens the tag and the first stays as text.
  EXPECT_EQ(TextoSemMarcacao("a<<b>c"), "a<c");
  EXPECT_EQ(TextoSemMarcacao("<a<b>>x"), "x");  // what is left after a tag joins into a new one
  EXPECT_EQ(TextoSemMarcacao("<<>>"), "");
  // A ">" with no open tag is kept.
  EXPECT_EQ(TextoSemMarcacao("a>b<c>d>"), "a>bd>");
  EXPECT_EQ(TextoSemMarcacao("é<ç>ã<"), "éã<");
  // Each byte becomes two uppercase hex digits.
  EXPECT_EQ(BytesToHexText("A\n\xFF"), "410AFF");
  // An odd trailing digit is ignored, and outer blanks are trimmed.
  EXPECT_EQ(HexParaTexto("414"), "A");
  EXPECT_EQ(HexParaTexto(" 4142 "), "AB");
  EXPECT_THROW(HexParaTexto("41ZZ"), EConvertError);
  std::string out = "x";
  // On failure the output is emptied rather than left holding a partial result.
  EXPECT_FALSE(TentarHexParaTexto("4G", out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(DecodificarHexOuPadrao("zz", "def"), "def");
  EXPECT_EQ(DecodificarHexOuPadrao("4a", "def"), "J");
  // Control bytes and every byte of a non-ASCII character are written as \xHH.
  EXPECT_EQ(EscaparNaoImprimiveis("a\r\nç"), "a\\x0D\\x0A\\xC3\\xA7");
}

TEST(ZetaUtilTexto, CharacterLists) {
  EXPECT_EQ(MontarListaCaracteres("#13,#10"), "\r\n");
  // A "#" not followed by digits is copied as text.
  EXPECT_EQ(MontarListaCaracteres("#x,A"), "#xA");
  EXPECT_EQ(MontarListaCaracteres(",,a"), ",a");
  // "#233" comes out as é in UTF-8, so codes name characters, not bytes.
  EXPECT_EQ(MontarListaCaracteres("#233"), "é");
  // The text after the list, here " | comentário", is left out.
  EXPECT_EQ(DecodificarListaCaracteres("#59,#124 | comentário"), ";|");
  EXPECT_EQ(CodigoParaCaractere("#65"), "A");
  // Without a "#" the text is returned as it is.
  EXPECT_EQ(CodigoParaCaractere("65"), "65");
}

// Odd counts and bad pairs are judged by characters, not bytes.
TEST(ZetaUtilTexto, HexPairsAreCharacters) {
  EXPECT_EQ(HexParaTexto("41é"), "A");  // the odd last character is ignored
  std::string out;
  EXPECT_TRUE(TentarHexParaTexto(" 4142ç ", out));
  EXPECT_EQ(out, "AB");
  try {
    // The failing pair is two characters, "4é", and it is reported with a "$" in front.
    HexParaTexto("4é41");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'$4é' is not a valid integer value");
  }
}

// Searches that repeat over a whole text walk it once: with a hit in every
// other character, work grows with the text, not with its square.
TEST(ZetaUtilTexto, RepeatedSearchesStayLinear) {
  const auto repetido = [](const std::string& pedaco, int vezes) {
    std::string texto;
    for (int k = 0; k < vezes; ++k) texto += pedaco;
    return texto;
  };
  const auto buscas = [](const std::string& texto, const std::string& acentos) {
    RemoverOcorrencias("b", texto);
    ContarOcorrencias(texto, "b");
    LastPosOf("ç", texto);
    // The pattern is a lone continuation byte, which could only match inside "é" if the search
    // stepped by bytes.
    ReplaceTextFlags(acentos, "\xA9", "-", rfReplaceAll);
  };
  const std::string curto = repetido("çb", 500);
  const std::string acentosCurto = repetido("é", 500);
  // The long inputs are kVezesTrabalho times the short ones, and RazaoDeTrabalho compares the work
  // of the two runs.
  const std::string longo = repetido("çb", 500 * kVezesTrabalho);
  const std::string acentosLongo = repetido("é", 500 * kVezesTrabalho);
  const double razao = RazaoDeTrabalho([&] { buscas(curto, acentosCurto); }, [&] { buscas(longo, acentosLongo); },
                                       kVezesTrabalho);
  ASSERT_LT(razao, kLimiteTrabalhoLinear);
  const std::string text = repetido("çb", 100000);
  // Removing every "b" from 100000 "çb" pairs leaves 100000 characters. The last "ç" is character
  // 199999 of 200000.
  EXPECT_EQ(utf8::Length(RemoverOcorrencias("b", text)), 100000u);
  EXPECT_EQ(ContarOcorrencias(text, "b"), 100000);
  EXPECT_EQ(LastPosOf("ç", text), 199999);
  const std::string accents = repetido("é", 100000);
  EXPECT_EQ(ReplaceTextFlags(accents, "\xA9", "-", rfReplaceAll), accents);  // never inside a character
}

// Short tags are read once each, not once per tag: work grows with the text.
TEST(ZetaUtilTexto, MarkupRemovalStaysLinear) {
  const auto marcado = [](int vezes) {
    std::string text;
    for (int k = 0; k < vezes; ++k) text += "<b>é</b>";
    return text;
  };
  const std::string curto = marcado(200);
  const std::string longo = marcado(200 * kVezesTrabalho);
  const double razao = RazaoDeTrabalho(
      [&] {
        TextoSemMarcacao(curto);
        // A stray "<" in front must not make the rest of the text be scanned again for each tag.
        TextoSemMarcacao("<" + curto);
      },
      [&] {
        TextoSemMarcacao(longo);
        TextoSemMarcacao("<" + longo);
      },
      kVezesTrabalho);
  ASSERT_LT(razao, kLimiteTrabalhoLinear);
  const std::string text = marcado(120000);
  std::string expected;
  for (int k = 0; k < 120000; ++k) expected += "é";
  EXPECT_EQ(TextoSemMarcacao(text), expected);
  EXPECT_EQ(TextoSemMarcacao("<" + text), "<" + expected);  // an unclosed "<" in front stays
}

TEST(ZetaUtilTexto, SearchesRestartOnWholeCharacters) {
  // Each of the three "ã" is removed whole.
  EXPECT_EQ(RemoverOcorrencias("ã", "ãaãbã"), "ab");
  EXPECT_EQ(RemoverOcorrencias("\xA9", "é\xA9x"), "éx");  // a lone byte, not the tail of é
  // After a hit, an overlapping search restarts one character on, not one byte on, so "ããã" holds
  // "ãã" twice.
  EXPECT_EQ(ContarOcorrencias("ããã", "ãã"), 2);
  EXPECT_EQ(LastPosOf("ãã", "ããã"), 2);
  // The lone byte is found at character 2, because "é" counts as one character.
  EXPECT_EQ(LastPosOf("\xA9", "é\xA9é"), 2);
}
