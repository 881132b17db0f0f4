/*
 * Tests the UTF-8 string helpers: counting, cutting and searching by characters rather than bytes,
 * Windows-1252 conversion, case mapping, comparison that ignores case or accents, a forward-only
 * Cursor, and markup escaping. In all of them, a byte that does not begin a well-formed sequence
 * counts as one character of its own and is kept unchanged.
 */
#include <gtest/gtest.h>

#include "Marcacao.h"
#include "Utf8.h"

TEST(Utf8, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(utf8::Length("Ação"), 4u);
  EXPECT_EQ(utf8::Left("Ação", 2), "Aç");
  EXPECT_EQ(utf8::Right("Ação", 2), "ão");
  // Copy takes a 1-based character position and a count. Position 0 is read as 1, and a position
  // past the end gives empty text.
  EXPECT_EQ(utf8::Copy("São Paulo", 2, 3), "ão ");
  EXPECT_EQ(utf8::Copy("São Paulo", 1, 3), "São");
  EXPECT_EQ(utf8::Length("coração"), 7u);
  EXPECT_EQ(utf8::Copy("abc", 0, 2), "ab");
  EXPECT_EQ(utf8::Copy("abc", 5, 2), "");
  EXPECT_EQ(utf8::Repeat(U'é', 3), "ééé");
}

TEST(Utf8, MalformedBytesAreCharactersOfTheirOwn) {
  // The characters are "a", the lone 0xC3, "(", "z" and 0xFF, five in all.
  const std::string bad = "a\xC3\x28z\xFF";
  EXPECT_FALSE(utf8::IsValid(bad));
  EXPECT_EQ(utf8::Length(bad), 5u);
  EXPECT_EQ(utf8::Left(bad, 2), "a\xC3");
  EXPECT_EQ(utf8::Upper(bad), "A\xC3(Z\xFF");
  EXPECT_EQ(utf8::Length(std::string("\xE2\x82", 2)), 2u);  // truncated sequence
  // LastCharStart gives the byte offset of the final character. The cut-off 0xE2 0x82 counts as
  // two characters, so the last one starts at byte 2.
  EXPECT_EQ(utf8::LastCharStart(std::string("a\xE2\x82", 3)), 2u);
  EXPECT_EQ(utf8::LastCharStart("aç"), 1u);
  EXPECT_EQ(utf8::LastCharStart(""), 0u);
}

TEST(Utf8, PositionsAreInCharacters) {
  EXPECT_EQ(utf8::Pos("o", "Ação"), 4u);
  // Positions are 1-based characters and 0 means not found. The third argument is the character
  // where the search starts.
  EXPECT_EQ(utf8::Pos("a", "banana", 3), 4u);
  EXPECT_EQ(utf8::Pos("", "abc"), 0u);
  EXPECT_EQ(utf8::Pos("x", "abc"), 0u);
  // A byte match inside a character is no match.
  EXPECT_EQ(utf8::Pos("\xA7", "ç\xA7"), 2u);
}

TEST(Utf8, Windows1252Mapping) {
  EXPECT_EQ(utf8::Cp1252Code(U'€'), 0x80);
  EXPECT_EQ(utf8::Cp1252Code(U'ç'), 0xE7);
  EXPECT_EQ(utf8::Cp1252Code(U'中'), -1);
  // A character with no Windows-1252 byte becomes "?".
  EXPECT_EQ(utf8::ToCp1252("Ação€中"), "A\xE7\xE3o\x80?");
  EXPECT_EQ(utf8::FromCp1252(std::string("A\xE7\xE3o\x80")), "Ação€");
  // Each of the 256 bytes must map to a character and then back to itself.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(utf8::Cp1252Code(utf8::FromCp1252(static_cast<unsigned char>(b))), b) << b;
}

TEST(Utf8, CaseKeepsByteLengths) {
  EXPECT_EQ(utf8::Upper("ação ÿ œ"), "AÇÃO Ÿ Œ");
  EXPECT_EQ(utf8::Lower("AÇÃO Ÿ"), "ação ÿ");
  // ß has no single-character upper case and ÷ is not a letter, so both stay as they are.
  EXPECT_EQ(utf8::Upper("÷ß"), "÷ß");
  // AsciiUpper changes only a to z.
  EXPECT_EQ(utf8::AsciiUpper("ação"), "AçãO");
  EXPECT_EQ(utf8::Trim(" \t x y \r\n"), "x y");
}

TEST(Utf8, HugeRepeatFailsCleanly) {
  // 2^62 euro signs of three bytes each are more bytes than a 64-bit size can hold, and the
  // request is refused with std::length_error.
  EXPECT_THROW(utf8::Repeat(U'€', static_cast<std::size_t>(1) << 62), std::length_error);
}

TEST(Utf8, SameTextIgnoresTheCaseOfWindows1252Letters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
    bool starts;  // a begins with b
  };
  // Each pair is also compared the other way round. "ß" does not equal "SS" because matching goes
  // one character to one. "é" does not start with 0xC3, its own first byte, because a prefix must
  // end on a character boundary.
  const Case cases[] = {
      {"Ação", "AÇÃO", true, true}, {"ÿœšž", "ŸŒŠŽ", true, true}, {"abc", "ab", false, true},
      {"ab", "abc", false, false},  {"", "", true, true},         {"abc", "", false, true},
      {"é", "e", false, false},     {"ß", "SS", false, false},    {"a\xC3", "A\xC3", true, true},
      {"é", "\xC3", false, false},  // a lone byte is not the start of a character
      {"÷", "×", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(utf8::SameText(c.b, c.a), c.same) << c.b << " / " << c.a;
    EXPECT_EQ(utf8::StartsWithText(c.a, c.b), c.starts) << c.a << " / " << c.b;
  }
}

TEST(Utf8, APrefixWithoutItsAccentsOrInAnotherCaseStillBeginsAName) {
  struct Case {
    const char* name;
    const char* typed;
    bool starts;
  };
  // Accents and case are both ignored, so "João" begins with "joao", and an accent on the typed
  // side is dropped too, as "josé" shows. Still, one letter never matches two, as with "Æther" and
  // "ae", and non-letters such as × stay distinct.
  const Case cases[] = {
      {"João Mineiro", "joao", true},   {"João Mineiro", "JOÃO M", true}, {"JOAO MINEIRO", "joão", true},
      {"ÂNGELA", "angela", true},       {"Ação", "ACAO", true},          {"ÉDEN ÍCARO ÔNIX ÚRSULA", "eden icaro onix ursula", true},
      {"Ñandu", "nandu", true},         {"ÝŸŠŽ", "yysz", true},          {"àáâãäå", "AAAAAA", true},
      {"João", "joaoo", false},         {"João", "jo o", false},         {"Jose", "josé", true},
      {"Æther", "ae", false},           {"×", "x", false},               {"ß", "S", false},
      {"", "", true},                   {"a", "", true},                 {"", "a", false},
      {"a\xC3", "A\xC3", true},         {"é", "\xC3", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf8::StartsWithTextIgnoringAccents(c.name, c.typed), c.starts) << c.name << " / " << c.typed;
  // The plain comparison keeps the accents apart.
  EXPECT_FALSE(utf8::StartsWithText("João", "joao"));
}

TEST(Utf8, CursorWalksForwardCountingCharacters) {
  // The ten characters are a, ç, ã, o, the lone 0xA7, ã, x, space, ã and x.
  const std::string_view text = "ação\xA7ãx ãx";
  // The second argument is a character index, and Byte reports the matching byte offset.
  utf8::Cursor c(text, 2);
  EXPECT_EQ(c.Index(), 2u);
  EXPECT_EQ(c.Byte(), 3u);  // "a" and "ç"
  char32_t before = 0;
  ASSERT_TRUE(c.Before(before));
  EXPECT_EQ(before, U'ç');
  ASSERT_TRUE(c.Find("ãx"));
  EXPECT_EQ(c.Index(), 5u);  // the lone byte counts as one character
  // Step moves past the match so that the next Find looks further on.
  c.Step();
  ASSERT_TRUE(c.Find("ãx"));
  EXPECT_EQ(c.Index(), 8u);
  // 0xA3 occurs only as the second byte of ã, so it has no match, and the failed Find leaves the
  // cursor at the end.
  EXPECT_FALSE(c.Find("\xA3"));  // only inside characters
  EXPECT_TRUE(c.AtEnd());
  EXPECT_EQ(c.Index(), 10u);
  EXPECT_EQ(c.Byte(), text.size());

  utf8::Cursor start(text);
  EXPECT_FALSE(start.Before(before));
  // StepTo takes a byte offset rather than a character index.
  start.StepTo(2);  // inside "ç": on to the next character
  EXPECT_EQ(start.Byte(), 3u);
  EXPECT_EQ(start.Index(), 2u);
  // An index past the end stops at the end.
  EXPECT_EQ(utf8::Cursor(text, 99).Index(), 10u);
}

TEST(Utf8, EscapeMarkupOnlyTheFiveCharacters) {
  EXPECT_EQ(utf8::EscapeMarkup("<a href=\"x\">Tom & 'Ana'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Ana&#39;&lt;/a&gt;");
  EXPECT_EQ(utf8::EscapeMarkup("AÇÃO &amp;"), "AÇÃO &amp;amp;");  // already escaped text is escaped again
  EXPECT_EQ(utf8::EscapeMarkup(""), "");
}
