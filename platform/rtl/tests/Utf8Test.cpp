#include <gtest/gtest.h>

#include "Utf8.h"

TEST(Utf8, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(utf8::Length("Ação"), 4u);
  EXPECT_EQ(utf8::Left("Ação", 2), "Aç");
  EXPECT_EQ(utf8::Right("Ação", 2), "ão");
  EXPECT_EQ(utf8::Copy("São Paulo", 2, 3), "ão ");
  EXPECT_EQ(utf8::Copy("abc", 0, 2), "ab");
  EXPECT_EQ(utf8::Copy("abc", 5, 2), "");
  EXPECT_EQ(utf8::Repeat(U'é', 3), "ééé");
}

TEST(Utf8, MalformedBytesAreCharactersOfTheirOwn) {
  const std::string bad = "a\xC3\x28z\xFF";
  EXPECT_FALSE(utf8::IsValid(bad));
  EXPECT_EQ(utf8::Length(bad), 5u);
  EXPECT_EQ(utf8::Left(bad, 2), "a\xC3");
  EXPECT_EQ(utf8::Upper(bad), "A\xC3(Z\xFF");
  EXPECT_EQ(utf8::Length(std::string("\xE2\x82", 2)), 2u);  // truncated sequence
}

TEST(Utf8, PositionsAreInCharacters) {
  EXPECT_EQ(utf8::Pos("o", "Ação"), 4u);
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
  EXPECT_EQ(utf8::ToCp1252("Ação€中"), "A\xE7\xE3o\x80?");
  EXPECT_EQ(utf8::FromCp1252(std::string("A\xE7\xE3o\x80")), "Ação€");
  for (int b = 0; b < 256; ++b) EXPECT_EQ(utf8::Cp1252Code(utf8::FromCp1252(static_cast<unsigned char>(b))), b) << b;
}

TEST(Utf8, CaseKeepsByteLengths) {
  EXPECT_EQ(utf8::Upper("ação ÿ œ"), "AÇÃO Ÿ Œ");
  EXPECT_EQ(utf8::Lower("AÇÃO Ÿ"), "ação ÿ");
  EXPECT_EQ(utf8::Upper("÷ß"), "÷ß");
  EXPECT_EQ(utf8::AsciiUpper("ação"), "AçãO");
  EXPECT_EQ(utf8::Trim(" \t x y \r\n"), "x y");
}

TEST(Utf8, HugeRepeatFailsCleanly) {
  EXPECT_THROW(utf8::Repeat(U'€', static_cast<std::size_t>(1) << 62), std::length_error);
}
