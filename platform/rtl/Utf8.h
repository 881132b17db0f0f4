#pragma once
// Text is UTF-8 everywhere in the program. Everything that counts, pads, cuts or
// searches text by position goes through these helpers, which count characters
// (code points), never split one, and treat each byte of a malformed sequence as
// a character of its own so any input gives an answer.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Length in bytes of the character starting at byte `pos` (1 for a malformed byte).
std::size_t CharSize(std::string_view s, std::size_t pos);
// A malformed byte b reads as the code point kEscapeBase + b (a lone surrogate,
// never a real character); Encode writes it back as the byte b.
constexpr char32_t kEscapeBase = 0xDC00;

// Code point of the character at byte `pos`.
char32_t CodePointAt(std::string_view s, std::size_t pos);
// Code point and size together.
char32_t Next(std::string_view s, std::size_t& pos);

bool IsValid(std::string_view s);
// Byte offset of the first malformed sequence; npos when the text is valid.
std::size_t FirstInvalid(std::string_view s);
// Length of the well-formed character at byte `pos`; 0 when it is malformed
// (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t WellFormedCharSize(std::string_view s, std::size_t pos);
std::string Encode(char32_t cp);

// Number of characters.
std::size_t Length(std::string_view s);
// Byte offset of the 0-based character index (s.size() when past the end).
std::size_t ByteOffset(std::string_view s, std::size_t charIndex);
// 0-based character index of a byte offset.
std::size_t CharIndex(std::string_view s, std::size_t byteOffset);
// Byte offset where the last character starts (0 for an empty text).
std::size_t LastCharStart(std::string_view s);

// Leftmost / rightmost n characters.
std::string_view Left(std::string_view s, std::size_t n);
std::string_view Right(std::string_view s, std::size_t n);
// Characters from 1-based position `start`, `count` of them (as the classic Copy).
std::string_view Copy(std::string_view s, long long start, long long count);

// Repeats one character.
std::string Repeat(char32_t cp, std::size_t n);

// 1-based character position of `sub` in `s` at or after 1-based `from`; 0 when absent.
std::size_t Pos(std::string_view sub, std::string_view s, std::size_t from = 1);

// A place in a text that only moves forward, always at the start of a character,
// knowing that character's 0-based index. A loop that searches or steps through
// a text keeps one instead of counting from the start each time, so the whole
// loop walks the text once. The text must outlive the cursor.
class Cursor {
 public:
  // At the 0-based character index (at the end when past it).
  explicit Cursor(std::string_view s, std::size_t charIndex = 0);

  std::size_t Byte() const { return byte_; }
  std::size_t Index() const { return index_; }
  bool AtEnd() const { return byte_ >= s_.size(); }
  // The character before the cursor; false at the text's start.
  bool Before(char32_t& cp) const;

  // One character on (nothing at the end).
  void Step();
  // On to the first character that starts at or after byte `target`.
  void StepTo(std::size_t target);
  // On to the next occurrence of a non-empty `sub` that starts a character, at
  // or after the cursor (a byte match inside a character does not count). False,
  // with the cursor at the end, when there is none.
  bool Find(std::string_view sub);

 private:
  std::string_view s_;
  std::size_t byte_ = 0;
  std::size_t index_ = 0;
  std::size_t previous_ = 0;  // where the character before starts, when index_ > 0
};

// Windows-1252: the byte that stands for a character, or -1 when it has none.
int Cp1252Code(char32_t cp);
// The character that a Windows-1252 byte stands for.
char32_t FromCp1252(unsigned char b);
std::string ToCp1252(std::string_view s, char replacement = '?');
std::string FromCp1252(std::string_view bytes);
// ISO-8859-1: each byte is the character of the same number.
std::string FromLatin1(std::string_view bytes);

// Case of the letters Windows-1252 knows (ASCII and the Latin-1 accented ones,
// with Š Œ Ž Ÿ); every mapping keeps the byte length, so positions stay put.
char32_t UpperChar(char32_t cp);
char32_t LowerChar(char32_t cp);
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
// ASCII letters only.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
// Equal but for the case of the letters UpperChar knows: the program's one
// case-insensitive comparison.
bool SameText(std::string_view a, std::string_view b);
// `s` begins with `prefix`, compared as SameText does.
bool StartsWithText(std::string_view s, std::string_view prefix);
// The letter as the Brazilian Portuguese collation compares it: upper case and
// without its accent (ã, Â and à are A; ç is C); other characters as UpperChar gives them.
char32_t LetterWithoutAccent(char32_t cp);
// `s` begins with `prefix`, ignoring case and accents: "João" begins with "joao".
bool StartsWithTextIgnoringAccents(std::string_view s, std::string_view prefix);

// Trims characters up to and including the blank (control codes and spaces).
std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);

}  // namespace utf8
