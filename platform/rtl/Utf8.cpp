/*
 * Decodes and encodes UTF-8 around one validator, WellFormedSize, which all the position helpers
 * share. A malformed byte counts as one character and decodes to kEscapeBase plus its value, and
 * Encode writes that back as the same byte. Counting, slicing and searching walk from the text's
 * start; Cursor keeps its place so a loop walks the text once. The Windows-1252 conversions, case
 * mappings and accent removal cover ASCII, the Latin-1 letters and Š Œ Ž Ÿ.
 */
#include "Utf8.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Utf8Bom.h"

namespace utf8 {

namespace {

// A continuation byte has the bit pattern 10xxxxxx.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined ones.
constexpr std::array<char32_t, 32> kCp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns the size of a well-formed sequence at pos, or 0.
std::size_t WellFormedSize(std::string_view s, std::size_t pos) {
  const auto c0 = static_cast<unsigned char>(s[pos]);
  if (c0 < 0x80) return 1;
  // n is the sequence length that the lead byte announces. min is the smallest code point that
  // length may carry, which is how overlong forms are caught.
  std::size_t n = 0;
  char32_t min = 0;
  if ((c0 & 0xE0) == 0xC0) {
    n = 2;
    min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3;
    min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4;
    min = 0x10000;
  } else {
    // Continuation bytes and the bytes 0xF8..0xFF cannot lead a sequence.
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (pos + n > s.size()) return 0;
  // 0x7F >> n keeps the lead byte's payload bits: the mask is 0x1F for n=2, 0x0F for n=3 and 0x07
  // for n=4.
  char32_t cp = c0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[pos + k]);
    if (!IsCont(c)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF (F4 90 80 80
  // gives 0x110000) and surrogates (ED A0 80 gives U+D800).
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::size_t CharSize(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  const std::size_t n = WellFormedSize(s, pos);
  // A malformed byte counts as 1, so every loop stepping by CharSize advances.
  return n == 0 ? 1 : n;
}

char32_t CodePointAt(std::string_view s, std::size_t pos) {
  std::size_t p = pos;
  // Decodes from a copy of pos, so the caller's position stays where it was.
  return Next(s, p);
}

char32_t Next(std::string_view s, std::size_t& pos) {
  if (pos >= s.size()) return 0;
  const std::size_t n = WellFormedSize(s, pos);
  const auto c0 = static_cast<unsigned char>(s[pos]);
  if (n == 1) {
    ++pos;
    return c0;
  }
  if (n == 0) {
    ++pos;
    // For example, a lone 0xE9 reads as U+DCE9, inside the escape range U+DC80..U+DCFF.
    return kEscapeBase + c0;
  }
  char32_t cp = c0 & (0x7F >> n);
  // WellFormedSize has already checked the continuation bytes, so the bits are gathered without
  // checking again.
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  pos += n;
  return cp;
}

std::size_t FirstInvalid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // Runs of ASCII, which most texts are, eight bytes at a time.
    std::uint64_t bloco = 0;
    // The eight-byte path needs eight whole bytes left; a shorter tail goes one sequence at a
    // time. memcpy reads the block without needing it to be aligned.
    if (i + sizeof bloco <= s.size()) {
      std::memcpy(&bloco, s.data() + i, sizeof bloco);
      // A block with no high bit set is eight ASCII bytes.
      if ((bloco & 0x8080808080808080ULL) == 0) {
        i += sizeof bloco;
        continue;
      }
    }
    const std::size_t n = WellFormedSize(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool IsValid(std::string_view s) { return FirstInvalid(s) == std::string_view::npos; }

std::size_t WellFormedCharSize(std::string_view s, std::size_t pos) {
  return pos < s.size() ? WellFormedSize(s, pos) : 0;
}

std::string Encode(char32_t cp) {
  std::string r;
  // The escape range is tested first because it lies among the surrogates, which the branches
  // below would write as three bytes.
  if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
    r += static_cast<char>(cp - kEscapeBase);  // a malformed byte goes back as it came
  } else if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (cp >> 18));
    r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}

std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  // Each step moves by CharSize, which is at least 1, so the loop always ends.
  for (std::size_t i = 0; i < s.size(); i += CharSize(s, i)) ++n;
  return n;
}

std::size_t ByteOffset(std::string_view s, std::size_t charIndex) {
  std::size_t i = 0;
  // A charIndex past the end stops at s.size().
  for (std::size_t k = 0; k < charIndex && i < s.size(); ++k) i += CharSize(s, i);
  return i;
}

std::size_t CharIndex(std::string_view s, std::size_t byteOffset) {
  std::size_t n = 0;
  // An offset inside a character counts that character: in "ç" (two bytes), offset 1 gives index
  // 1.
  for (std::size_t i = 0; i < byteOffset && i < s.size(); i += CharSize(s, i)) ++n;
  return n;
}

std::size_t LastCharStart(std::string_view s) {
  std::size_t last = 0;
  // Gives 0 both for an empty text and for a text of one character.
  for (std::size_t i = 0; i < s.size(); i += CharSize(s, i)) last = i;
  return last;
}

std::string_view Left(std::string_view s, std::size_t n) { return s.substr(0, ByteOffset(s, n)); }

std::string_view Right(std::string_view s, std::size_t n) {
  const std::size_t len = Length(s);
  // When n is the length or more, the whole text is returned. Otherwise the first len - n
  // characters are skipped, which walks the text twice.
  return n >= len ? s : s.substr(ByteOffset(s, len - n));
}

std::string_view Copy(std::string_view s, long long start, long long count) {
  // A start below 1 reads as 1. A start past the end gives an empty view, because ByteOffset stops
  // at s.size().
  if (start < 1) start = 1;
  if (count <= 0) return {};
  const std::size_t b = ByteOffset(s, static_cast<std::size_t>(start - 1));
  const std::string_view rest = s.substr(b);
  // The count is taken in the rest of the text, so it stops at the end. Copy("ação", 2, 2) starts
  // at byte 1 and takes "çã", four bytes.
  return rest.substr(0, ByteOffset(rest, static_cast<std::size_t>(count)));
}

std::string Repeat(char32_t cp, std::size_t n) {
  const std::string one = Encode(cp);
  std::string r;
  // Encode always writes at least one byte, so the divisor is never zero. The check keeps the size
  // passed to reserve from overflowing.
  if (n > r.max_size() / one.size()) throw std::length_error("utf8::Repeat: too long");
  r.reserve(one.size() * n);
  for (std::size_t k = 0; k < n; ++k) r += one;
  return r;
}

std::size_t Pos(std::string_view sub, std::string_view s, std::size_t from) {
  // An empty sub gives 0, not position 1.
  if (sub.empty()) return 0;
  // from is 1-based, so 0 and 1 both start at the first character. Cursor's Index is 0-based,
  // hence the + 1 below.
  Cursor c(s, from < 1 ? 0 : from - 1);
  return c.Find(sub) ? c.Index() + 1 : 0;
}

Cursor::Cursor(std::string_view s, std::size_t charIndex) : s_(s) {
  while (index_ < charIndex && !AtEnd()) Step();
}

bool Cursor::Before(char32_t& cp) const {
  if (index_ == 0) return false;
  // previous_ is set by Step, and index_ > 0 means at least one Step has run.
  cp = CodePointAt(s_, previous_);
  return true;
}

void Cursor::Step() {
  if (AtEnd()) return;
  previous_ = byte_;
  // byte_ moves by CharSize, so it always lands on a character start.
  byte_ += CharSize(s_, byte_);
  ++index_;
}

void Cursor::StepTo(std::size_t target) {
  while (byte_ < target && !AtEnd()) Step();
}

bool Cursor::Find(std::string_view sub) {
  while (!AtEnd()) {
    // find matches bytes, so a hit may fall inside a character. StepTo then moves past the hit,
    // and the search starts again from there.
    const std::size_t hit = s_.find(sub, byte_);
    if (hit == std::string_view::npos) break;
    StepTo(hit);
    if (byte_ == hit) return true;
  }
  // On failure the cursor ends at the text's end, where Index is the character count.
  StepTo(s_.size());
  return false;
}

int Cp1252Code(char32_t cp) {
  // ASCII and U+00A0..U+00FF have the same byte value in Windows-1252.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Searches the table for the byte 0x80..0x9F that stands for cp; U+20AC gives 0x80.
  for (std::size_t k = 0; k < kCp1252High.size(); ++k)
    if (kCp1252High[k] != 0 && kCp1252High[k] == cp) return static_cast<int>(0x80 + k);
  // The five undefined bytes travel as the C1 controls of the same value.
  if (cp >= 0x80 && cp <= 0x9F && kCp1252High[cp - 0x80] == 0) return static_cast<int>(cp);
  // Anything else gets -1, including escaped malformed bytes and the C1 controls whose bytes stand
  // for other characters (U+0080, for instance).
  return -1;
}

char32_t FromCp1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    const char32_t cp = kCp1252High[b - 0x80];
    // The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
    // value, the reverse of what Cp1252Code does.
    return cp != 0 ? cp : b;
  }
  return b;
}

std::string ToCp1252(std::string_view s, char replacement) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const int code = Cp1252Code(Next(s, i));
    // Malformed bytes and characters that have no Windows-1252 byte both become the replacement.
    r += code < 0 ? replacement : static_cast<char>(code);
  }
  return r;
}

std::string FromCp1252(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size());
  for (const char c : bytes) r += Encode(FromCp1252(static_cast<unsigned char>(c)));
  return r;
}

std::string FromLatin1(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size());
  // Each byte is its own code point, so 0xE9 becomes C3 A9.
  for (const char c : bytes) r += Encode(static_cast<unsigned char>(c));
  return r;
}

char32_t UpperChar(char32_t cp) {
  // The Latin-1 small letters U+00E0..U+00FE sit 32 above their capitals, except U+00F7, the
  // division sign. ß (U+00DF) lies outside that range and stays as it is.
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  switch (cp) {
    case 0xFF:
      return 0x178;
    case 0x161:
      return 0x160;
    case 0x153:
      return 0x152;
    case 0x17E:
      return 0x17D;
    default:
      return cp;
  }
}

char32_t LowerChar(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // U+00D7, the multiplication sign, is skipped, just as U+00F7 is in UpperChar.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  switch (cp) {
    case 0x178:
      return 0xFF;
    case 0x160:
      return 0x161;
    case 0x152:
      return 0x153;
    case 0x17D:
      return 0x17E;
    default:
      return cp;
  }
}

namespace {
// `ascii` is `f` on the ASCII characters, inlined: most of any text is ASCII,
// copied a run at a time and mapped in place.
template <class F, class Ascii>
std::string MapChars(std::string_view s, F f, Ascii ascii) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t fim = i;
    while (fim < s.size() && static_cast<unsigned char>(s[fim]) < 0x80) ++fim;
    if (fim > i) {
      const std::size_t inicio = r.size();
      r.append(s.substr(i, fim - i));
      for (std::size_t k = inicio; k < r.size(); ++k) r[k] = ascii(r[k]);
      i = fim;
      continue;
    }
    const std::size_t start = i;
    // Other characters go one at a time through f. A changed one is encoded anew, and since the
    // mappings keep byte length, the output size stays the same.
    const char32_t cp = Next(s, i);
    const char32_t m = f(cp);
    if (m == cp)
      r.append(s.substr(start, i - start));  // keeps malformed bytes as they were
    else
      r += Encode(m);
  }
  return r;
}
}  // namespace

std::string Upper(std::string_view s) {
  return MapChars(s, UpperChar, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
}
std::string Lower(std::string_view s) {
  return MapChars(s, LowerChar, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
}

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  // Bytes of 0x80 and above are left as they are, so multi-byte characters are never touched.
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

char32_t LetterWithoutAccent(char32_t cp) {
  // U+00C0..U+00DD upper-cased; Æ, Ð, × and Þ are letters (or signs) of their own.
  static constexpr char32_t kBase[30] = {
      'A', 'A', 'A', 'A', 'A', 'A', 0xC6, 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I',
      'I', 0xD0, 'N', 'O', 'O', 'O', 'O', 'O', 0xD7, 'O', 'U', 'U', 'U', 'U', 'Y'};
  // Upper-casing first lets one table serve both cases: à becomes À, then A.
  const char32_t upper = UpperChar(cp);
  // ç upper-cases to U+00C7, which is index 7 and gives 'C'. Þ (U+00DE) lies outside the table and
  // comes back as itself.
  if (upper >= 0xC0 && upper <= 0xDD) return kBase[upper - 0xC0];
  switch (upper) {
    case 0x178:
      return 'Y';
    case 0x160:
      return 'S';
    case 0x17D:
      return 'Z';
    default:
      return upper;
  }
}

namespace {
// `s` begins with `prefix` once both are mapped character by character by `map`,
// which keeps ASCII letters' upper case.
template <class Map>
bool StartsWithMapped(std::string_view s, std::string_view prefix, Map map) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < prefix.size();) {
    // If s runs out before prefix does, there is no match; an empty prefix always matches.
    if (i >= s.size()) return false;
    const auto a = static_cast<unsigned char>(s[i]);
    const auto b = static_cast<unsigned char>(prefix[k]);
    // ASCII on both sides needs no decoding (names are compared this way per row written).
    if (a < 0x80 && b < 0x80) {
      // UpperChar changes only a..z among ASCII bytes, and LetterWithoutAccent gives the same
      // result there, so this shortcut matches either map.
      if (a != b && UpperChar(a) != UpperChar(b)) return false;
      ++i;
      ++k;
      continue;
    }
    // Both sides are decoded and compared through map. Next moves i and k by the size of their own
    // characters.
    if (map(Next(s, i)) != map(Next(prefix, k))) return false;
  }
  return true;
}
}  // namespace

bool StartsWithText(std::string_view s, std::string_view prefix) { return StartsWithMapped(s, prefix, UpperChar); }

bool StartsWithTextIgnoringAccents(std::string_view s, std::string_view prefix) {
  return StartsWithMapped(s, prefix, LetterWithoutAccent);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;  // case never changes a character's byte length
  return StartsWithText(a, b);
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  return s;
}

std::string_view SkipBom(std::string_view s) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Only one mark, at the very start, is removed.
  if (s.starts_with(kBom)) s.remove_prefix(kBom.size());
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

}  // namespace utf8
