/*
 * Character classes, padding, searching, splitting and hexadecimal helpers over UTF-8 text. Most
 * functions walk whole code points with utf8::Next or utf8::Cursor. The digit, hex-escape and
 * markup helpers look at single bytes, and BuscarTexto returns a byte offset where the Pos-style
 * functions count characters. The character sets are built once from the ASCII letter and digit
 * strings and combined with "|", while the predicates test the same ranges directly. Hex decoding
 * goes through ReadHexPairs, which either fills the result or reports the first bad pair.
 */
#include "ZetaUtilTexto.h"

#include <charconv>
#include <cstring>

#include "Base64.h"
#include "RtlErrors.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

// Walks the characters of a text: f(code point, byte offset, byte size).
template <class F>
void ForEachChar(std::string_view s, F f) {
  // utf8::Next moves i past one character, so i - start is that character's byte length.
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = utf8::Next(s, i);
    f(c, start, i - start);
  }
}

// -1 marks a non-hex character; callers test for a value below 0.
int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
  return -1;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

// Built during static initialization from the same ASCII ranges that the predicates below test, so
// each set agrees with its predicate.
const TConjuntoCaracteres CjLetras = ConjuntoDe(std::string(kUpper) + std::string(kLower));
const TConjuntoCaracteres CjDigitos = ConjuntoDe(kDigits);
const TConjuntoCaracteres CjLetrasEDigitos = CjLetras | CjDigitos;
const TConjuntoCaracteres CjHexadecimais = CjDigitos | ConjuntoDe("ABCDEFabcdef");
const TConjuntoCaracteres CjBase64 = CjLetrasEDigitos | ConjuntoDe("+/");

// Only ASCII letters count; accented letters fail here and in every predicate built on this one.
bool CaractereEhLetra(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool CaractereEhDigito(char32_t c) { return c >= '0' && c <= '9'; }
bool CaractereEhLetraOuDigito(char32_t c) { return CaractereEhLetra(c) || CaractereEhDigito(c); }
bool CaractereEhHex(char32_t c) { return CaractereEhDigito(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool CaractereEhBase64(char32_t c) { return CaractereEhLetraOuDigito(c) || c == '+' || c == '/'; }

namespace {
template <class Pred>
bool AllChars(std::string_view text, Pred p) {
  // Stops at the first failing character. Empty text passes, which is why IsAllDigits checks for
  // emptiness itself while SoLetrasEDigitos and SoDigitosHex accept "".
  for (std::size_t i = 0; i < text.size();)
    if (!p(utf8::Next(text, i))) return false;
  return true;
}
}  // namespace

bool IsAllDigits(std::string_view text) { return !text.empty() && AllChars(text, CaractereEhDigito); }
bool SoLetrasEDigitos(std::string_view text) { return AllChars(text, CaractereEhLetraOuDigito); }
bool SoDigitosHex(std::string_view text) { return AllChars(text, CaractereEhHex); }

bool TextoEhBase64(std::string_view text) { return crypto::IsBase64(text); }

// Blank means only empty here: "  " has text.
bool IsBlankText(std::string_view text) { return text.empty(); }
bool HasText(std::string_view text) { return !text.empty(); }
bool InteiroEhZero(std::int32_t value) { return value == 0; }
// Exact comparison: 1e-12 is not zero.
bool DecimalEhZero(double value) { return value == 0.0; }
bool DecimalNaoZero(double value) { return !DecimalEhZero(value); }

// The first character of the list is dropped unread and each entry runs to the next bar, so
// "|ab|cd" makes "abc" match and "xcd" not. Without the leading bar, "ab|cd" tests "b" and "cd".
// Empty entries never match.
bool TagComecaComItem(std::string_view tag, std::string_view list) {
  while (!list.empty()) {
    list.remove_prefix(utf8::CharSize(list, 0));  // the bar (or whatever stands first) before the entry
    const std::size_t bar = list.find('|');
    const std::string_view entry = list.substr(0, bar);
    if (!entry.empty() && tag.starts_with(entry)) return true;
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar);
  }
  return false;
}

std::string NativeText(std::string_view text) { return std::string(text); }

// Byte-wise, so a multi-byte character is dropped whole: none of its bytes is an ASCII digit.
std::string KeepDigits(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (const char c : text)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string KeepLettersAndDigits(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (const char c : text)
    if (CaractereEhLetraOuDigito(static_cast<unsigned char>(c))) r += c;
  return r;
}

char32_t LetraSemAcento(char32_t c) {
  // U+00C0..U+00FF are the Windows-1252 codes 192..255.
  static constexpr char32_t kMap[64] = {
      'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',   // 192-207
      'D', 'N', 'O', 'O', 'O', 'O', 'O', 'x', '0', 'U', 'U', 'U', 'U', 'Y', 'b', 'B',   // 208-223
      'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',   // 224-239
      'o', 'n', 'o', 'o', 'o', 'o', 'o', '/', '0', 'u', 'u', 'u', 'u', 'y', 'b', 'y'};  // 240-255
  // Only U+00C0..U+00FF go through the table, for example U+00E3 to 'a'; every other code point
  // passes unchanged.
  if (c >= 0xC0 && c <= 0xFF) return kMap[c - 0xC0];
  return c;
}

std::string StripAccents(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  ForEachChar(text, [&](char32_t c, std::size_t, std::size_t) {
    const char32_t m = LetraSemAcento(c);
    // Backspace, LF, CR and printable ASCII are kept. Tabs, control characters and code points
    // left above U+00FF each become one space whatever their byte length, so the result can be
    // shorter in bytes.
    if (m == 8 || m == 10 || m == 13 || (m >= 32 && m <= 126))
      r += static_cast<char>(m);
    else
      r += ' ';
  });
  return r;
}

std::string NormalizeLineBreaks(std::string_view text, std::string_view lineBreak) {
  // Text that Trim reduces to empty is returned exactly as given.
  if (utf8::Trim(text).empty()) return std::string(text);
  // CR LF, a lone CR and a lone LF each become one lineBreak; the runs between
  // them go over whole.
  std::string r;
  r.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t quebra = i;
    while (quebra < text.size() && text[quebra] != '\r' && text[quebra] != '\n') ++quebra;
    r.append(text.substr(i, quebra - i));
    if (quebra == text.size()) break;
    r.append(lineBreak);
    i = quebra + 1;
    // Only CR then LF counts as one break; LF then CR counts as two, so "a\n\rb" gets two
    // lineBreaks.
    if (text[quebra] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return r;
}

std::string FillLeftToWidth(std::string_view text, int width, char32_t fill) {
  if (width <= 0) return {};
  const std::size_t w = static_cast<std::size_t>(width);
  // Width counts characters, not bytes. A longer text is cut to its first width characters:
  // ("123456", 4) gives "1234", and ("123", 5, '0') gives "00123".
  const std::size_t len = utf8::Length(text);
  if (len >= w) return std::string(utf8::Left(text, w));
  return utf8::Repeat(fill, w - len) + std::string(text);
}

std::string FillRightToWidth(std::string_view text, int width, char32_t fill) {
  if (width <= 0) return {};
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t len = utf8::Length(text);
  if (len >= w) return std::string(utf8::Left(text, w));
  return std::string(text) + utf8::Repeat(fill, w - len);
}

std::string PreencherZerosTexto(std::string_view text, int width) {
  // Trimming comes before padding, so " 42 " at width 5 gives "00042".
  return FillLeftToWidth(utf8::Trim(text), width, U'0');
}

// Padding goes before the sign: -5 at width 4 gives "00-5".
std::string ZeroPaddedInt(std::int64_t value, int width) { return PreencherZerosTexto(std::to_string(value), width); }

std::string NumeroComZeros(std::int64_t value, int width) { return ZeroPaddedInt(value, width); }

std::string RemoverZerosEsquerda(std::string_view text) {
  std::size_t n = 0;
  while (n + 1 < text.size() && text[n] == '0') ++n;
  return std::string(text.substr(n));
}

std::string TextoOuPadrao(std::string_view value, std::string_view defaultValue, bool trim) {
  // Trim only decides emptiness; a non-blank value is returned untrimmed.
  const std::string_view probe = trim ? utf8::Trim(value) : value;
  return std::string(probe.empty() ? defaultValue : value);
}

std::string RemoverOcorrencias(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return std::string(text);
  std::string r;
  r.reserve(text.size());
  std::size_t kept = 0;
  // The search resumes at kept, the byte after the match, so removals never overlap: removing "aa"
  // from "aaaa" leaves "".
  for (utf8::Cursor c(text); c.Find(pattern); c.StepTo(kept)) {
    r.append(text.substr(kept, c.Byte() - kept));
    kept = c.Byte() + pattern.size();
  }
  r.append(text.substr(kept));
  return r;
}

int ContarOcorrencias(std::string_view text, std::string_view sub) {
  if (sub.empty()) return 0;
  int n = 0;
  // Matches may overlap: "aa" in "aaaa" counts 3.
  for (utf8::Cursor c(text); c.Find(sub); c.Step()) ++n;  // the next search starts one character on
  return n;
}

std::size_t BuscarTexto(std::string_view text, std::string_view sub, std::size_t from) {
  // Returns a byte offset. When from equals the size, a non-empty sub yields npos and an empty sub
  // yields from.
  if (from > text.size()) return std::string_view::npos;
  if (sub.empty()) return from;
  // memmem's set-up costs more than a short scan.
  if (text.size() - from < 256) return text.find(sub, from);
  const void* p = ::memmem(text.data() + from, text.size() - from, sub.data(), sub.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : std::string_view::npos;
}

int LastPosOf(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  int last = 0;
  // last ends as the position, counted from 1, of the start of the final match, or 0 when there is
  // none.
  for (utf8::Cursor c(text); c.Find(sub); c.Step()) last = static_cast<int>(c.Index()) + 1;
  return last;
}

int PosicaoDesde(std::string_view sub, std::string_view text, int start) {
  if (sub.empty()) return 0;
  // A start below 1 is clamped to 1.
  return static_cast<int>(utf8::Pos(sub, text, start < 1 ? 1 : static_cast<std::size_t>(start)));
}

char32_t PrimeiroSeparadorPresente(std::string_view text, std::string_view candidates) {
  // Candidates are tried in their own order, not by where they occur in the text: with ";,|" a
  // text holding both "," and ";" gives ';'. A space means none was found.
  if (candidates.empty()) candidates = ";,|";
  for (std::size_t i = 0; i < candidates.size();) {
    const std::size_t start = i;
    const char32_t c = utf8::Next(candidates, i);
    if (utf8::Pos(candidates.substr(start, i - start), text) > 0) return c;
  }
  return U' ';
}

int DividirTextoEmLista(std::string_view text, char32_t delimiter, std::vector<std::string>& list, char32_t quote) {
  if (text.empty()) return 0;
  const std::string delim = utf8::Encode(delimiter);
  const std::string q = utf8::Encode(quote);
  // When quote equals the delimiter, quoting is off, since an opening quote could not be told from
  // an empty field.
  const bool quoting = quote != delimiter;
  int count = 0;
  std::size_t i = 0;
  // A trailing delimiter adds no empty field: "a," gives only "a", while "a,,b" gives "a", "" and
  // "b".
  while (i < text.size()) {
    std::string_view piece;
    // A quoted field starts only at a field's first character and runs to the next quote with no
    // escaping. An unclosed quote takes the rest of the text.
    if (quoting && text.substr(i).starts_with(q)) {
      const std::size_t start = i + q.size();
      const std::size_t close = text.find(q, start);
      if (close == std::string_view::npos) {
        piece = text.substr(start);
        i = text.size();
      } else {
        piece = text.substr(start, close - start);
        // Skip the closing quote and the character after it (the delimiter).
        i = close + q.size();
        if (i < text.size()) i += utf8::CharSize(text, i);
      }
    } else {
      const std::size_t d = text.find(delim, i);
      if (d == std::string_view::npos) {
        piece = text.substr(i);
        i = text.size();
      } else {
        piece = text.substr(i, d - i);
        i = d + delim.size();
      }
    }
    // Pieces are appended to whatever the list already holds; the count covers only this call's
    // pieces.
    list.emplace_back(piece);
    ++count;
  }
  return count;
}

// For each ">" the nearest "<" before it opens the tag; what stays on either
// side of a removed tag joins and may form a new one ("<a<b>>" goes whole). So
// the text is read once, the "<" still open kept on a stack: a ">" cuts the
// result back to the last of them.
std::string TextoSemMarcacao(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  std::vector<std::size_t> open;
  for (const char c : text) {
    // A ">" with no "<" open stays as text, and an unclosed "<" is kept along with what follows
    // it.
    if (c == '>' && !open.empty()) {
      r.resize(open.back());
      open.pop_back();
      continue;
    }
    if (c == '<') open.push_back(r.size());
    r += c;
  }
  return r;
}

std::string BytesToHexText(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, in upper case: byte 0x0A gives "0A".
    r += kHex[b >> 4];
    r += kHex[b & 15];
  }
  return r;
}

namespace {
// Reads the trimmed text as pairs of hexadecimal characters; an odd last
// character is ignored. On a bad pair returns false and sets `badPair`.
bool ReadHexPairs(std::string_view text, std::string& result, std::string_view& badPair) {
  const std::string_view t = utf8::Trim(text);
  std::string r;  // the text may be a view of the result
  r.reserve(t.size() / 2);
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t start = i;
    const int hi = HexValue(utf8::Next(t, i));
    // An odd trailing character ends the loop before its partner is read, so it is dropped without
    // being checked.
    if (i >= t.size()) break;
    const int lo = HexValue(utf8::Next(t, i));
    // Both characters are read before either is checked, so badPair holds the whole pair: "0AG1"
    // reports "G1".
    if (hi < 0 || lo < 0) {
      badPair = t.substr(start, i - start);
      result.clear();
      return false;
    }
    // hi * 16 + lo is 0..255: "4142" gives "AB".
    r += static_cast<char>(hi * 16 + lo);
  }
  result = std::move(r);
  return true;
}
}  // namespace

bool TentarHexParaTexto(std::string_view text, std::string& result) {
  std::string_view badPair;
  return ReadHexPairs(text, result, badPair);
}

std::string HexParaTexto(std::string_view text) {
  std::string r;
  std::string_view badPair;
  // Reported as the integer conversion of the pair does.
  if (!ReadHexPairs(text, r, badPair)) RaiseInvalidInteger("$" + std::string(badPair));
  return r;
}

std::string DecodificarHexOuPadrao(std::string_view hex, std::string_view defaultValue) {
  std::string r;
  // Any bad pair yields the default. An odd length does not, because the last character is
  // ignored.
  return TentarHexParaTexto(hex, r) ? r : std::string(defaultValue);
}

std::string EscaparNaoImprimiveis(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes 32..127 stay, DEL included. Every other byte, each byte of a UTF-8 sequence among
    // them, becomes \xHH: U+00E9 gives "\xC3\xA9".
    if (b < 32 || b >= 128) {
      r += "\\x";
      r += kHex[b >> 4];
      r += kHex[b & 15];
    } else {
      r += c;
    }
  }
  return r;
}

std::string CodigoParaCaractere(std::string_view token) {
  // Only "#" followed by decimal digits converts: "#65" gives "A", and "#233" is read as
  // Windows-1252 and encoded in UTF-8. "A", "#", "#x41", a code too large for int and a code above
  // U+10FFFF all come back unchanged.
  if (token.size() > 1 && token[0] == '#') {
    int code = 0;
    const auto [p, ec] = std::from_chars(token.data() + 1, token.data() + token.size(), code);
    if (ec == std::errc() && p == token.data() + token.size() && code >= 0) {
      // Codes of a single byte are Windows-1252 characters.
      const char32_t c = code < 256 ? utf8::FromCp1252(static_cast<unsigned char>(code)) : static_cast<char32_t>(code);
      if (c <= 0x10FFFF) return utf8::Encode(c);
    }
  }
  return std::string(token);
}

// Splits the trimmed text on commas and turns each token into its character: "#13,#10" gives CR
// LF, and ",,#65" gives ",A" because the leading comma becomes a token of its own.
std::string MontarListaCaracteres(std::string_view text) {
  const std::string_view t = utf8::Trim(text);
  std::string r;
  std::string token;
  for (const char c : t) {
    if (c == ',' && !token.empty()) {
      r += CodigoParaCaractere(token);
      token.clear();
    } else {
      token += c;  // a comma on an empty token is a literal comma
    }
  }
  if (!token.empty()) r += CodigoParaCaractere(token);
  return r;
}

std::string DecodificarListaCaracteres(std::string_view text) {
  const std::size_t sep = text.find(" | ");
  // Only the part before the first " | " is read; without one, npos takes the whole text.
  return MontarListaCaracteres(text.substr(0, sep));
}
