/*
 * Treats XML purely as text: UTF-8 strings handled with find and substring, with no parser. Field
 * values pass through the entity tables. TratarTextoXML encodes them for output, while
 * ConvertXmlEntities and DecodificarTextoXML decode by matching one table entry at each '&' and
 * stepping past it. Tag cutting searches an upper-cased copy and reuses its byte offsets on the
 * original: CutTag handles names matched by prefix and AcharConteudo handles the exact "<tag>".
 * EnsureUtf8XmlMoved chains the byte-order-mark, encoding-declaration and re-decoding helpers in
 * one pass, and both "ANSI" conversions reduce to AnsiTextToUtf8.
 */
#include "ZetaUtilXml.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "Marcacao.h"
#include "StrUtilsEx.h"
#include "Utf8.h"
#include "Utf8Bom.h"
#include "ZetaUtilTexto.h"

namespace {

using Entity = std::pair<std::string_view, std::string_view>;

// Tried before the letter table at every '&'. "&#39;" is the apostrophe form that encoding writes,
// and "&apos;" sits in the letter table, so ConvertXmlEntities decodes both.
constexpr std::array<Entity, 5> kBasicEntities = {{
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&#39;", "'"},
}};

// Named forms of the accented letters. Only ConvertXmlEntities reads these when decoding;
// DecodificarTextoXML leaves them as they are.
constexpr std::array<Entity, 27> kLetterEntities = {{
    {"&aacute;", "á"}, {"&Aacute;", "Á"}, {"&acirc;", "â"},  {"&Acirc;", "Â"},  {"&atilde;", "ã"}, {"&Atilde;", "Ã"},
    {"&agrave;", "à"}, {"&Agrave;", "À"}, {"&eacute;", "é"}, {"&Eacute;", "É"}, {"&ecirc;", "ê"},  {"&Ecirc;", "Ê"},
    {"&iacute;", "í"}, {"&Iacute;", "Í"}, {"&oacute;", "ó"}, {"&Oacute;", "Ó"}, {"&otilde;", "õ"}, {"&Otilde;", "Õ"},
    {"&ocirc;", "ô"},  {"&Ocirc;", "Ô"},  {"&uacute;", "ú"}, {"&Uacute;", "Ú"}, {"&uuml;", "ü"},   {"&Uuml;", "Ü"},
    {"&ccedil;", "ç"}, {"&Ccedil;", "Ç"}, {"&apos;", "'"},
}};

// The entity of the table that starts at pos, or nullptr.
template <std::size_t N>
const Entity* EntityAt(std::string_view text, std::size_t pos, const std::array<Entity, N>& table) {
  // substr clips at the end of the text, so an entity cut short by the end compares unequal and
  // nothing past the end is read. The first matching entry wins.
  for (const auto& e : table)
    if (text.substr(pos, e.first.size()) == e.first) return &e;
  return nullptr;
}

// A hexadecimal character reference's digits as the character they name; the
// digits themselves when they name none.
std::string HexReference(std::string_view digits) {
  char32_t cp = 0;
  // At most six hex digits, so cp stays below 0x1000000 and cannot overflow before the range
  // check.
  bool ok = !digits.empty() && digits.size() <= 6;
  for (const char c : digits) {
    if (!ok) break;
    int v = -1;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    // A non-hex digit makes ok false and the loop stops on its next pass; meanwhile the digit adds
    // 0.
    ok = v >= 0;
    cp = cp * 16 + static_cast<char32_t>(v < 0 ? 0 : v);
  }
  // Zero, values past U+10FFFF and UTF-16 surrogates name no character. For example, "41" gives
  // "A", while "D800" or "zz" come back as written, without "&#x" and ";".
  ok = ok && cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  return ok ? utf8::Encode(cp) : std::string(digits);
}

std::string Between(std::string_view text, std::size_t from, std::size_t to) {
  // Empty when the range is reversed or starts past the end; substr clips `to` at the end of the
  // text.
  return from <= to && from <= text.size() ? std::string(text.substr(from, to - from)) : std::string();
}

// Steps 1 to 3 of the tag search; empty when nothing is found.
std::string CutTag(std::string_view xml, std::string_view tag, bool wholeElement) {
  if (tag.empty()) return {};
  const std::string upperXml = utf8::Upper(xml);  // same byte positions as xml
  const std::string upperTag = utf8::Upper(tag);
  // A prefix match: "<NFE" also finds "<NFEPROC" or "<NFE xmlns=...>", whichever comes first.
  const std::size_t open = upperXml.find("<" + upperTag);
  if (open == std::string::npos) return {};
  if (wholeElement) {
    // A closing tag, not the name after any "/" (a namespace URI ends ".../nfe").
    const std::size_t close = upperXml.find("</" + upperTag);
    if (close == std::string::npos || close < open) return {};
    // For example, in "<a><b>1</b></a>" with tag "b", open is 3, close is 7 and last is 10, so the
    // cut is bytes 3 to 10, "<b>1</b>".
    const std::size_t last = close + 2 + upperTag.size();  // the closing ">"
    return Between(xml, open, std::min(last + 1, xml.size()));
  }
  // Without wholeElement, the content runs from the first '>' after the opening name, past any
  // attributes, up to the exact "</TAG>".
  const std::size_t gt = upperXml.find('>', open);
  const std::size_t close = upperXml.find("</" + upperTag + ">");
  if (gt == std::string::npos || close == std::string::npos) return {};
  return Between(xml, gt + 1, close);
}

std::size_t FindAsText(std::string_view text, std::string_view what, std::size_t from = 0) {
  // An empty marker counts as absent, whereas std::string_view::find would report a match at
  // `from`.
  return what.empty() ? std::string_view::npos : text.find(what, from);
}

// "<?xml" and a blank at the start of the text (blanks before it allowed).
bool StartsWithXmlDeclaration(std::string_view text) {
  const std::string_view t = utf8::TrimLeft(text);
  // The blank or control byte required after "<?xml" keeps a processing instruction such as
  // "<?xml-stylesheet" from counting as a declaration.
  return t.size() > 5 && t.substr(0, 5) == "<?xml" && static_cast<unsigned char>(t[5]) <= ' ';
}

}  // namespace

std::string ConvertXmlEntities(std::string_view text, bool decode, bool fromUtf8) {
  if (!decode) return utf8::EscapeMarkup(text);
  std::string r;
  const std::string source = fromUtf8 ? Utf8TextToAnsi(text) : std::string(text);
  r.reserve(source.size());
  for (std::size_t i = 0; i < source.size();) {
    const Entity* e = nullptr;
    // Only an '&' starts a lookup. Advancing past the whole entity means its decoded output is
    // never looked at again.
    if (source[i] == '&' && !(e = EntityAt(source, i, kBasicEntities))) e = EntityAt(source, i, kLetterEntities);
    if (e) {
      r += e->second;
      i += e->first.size();
    } else {
      r += source[i++];
    }
  }
  return r;
}

std::string Utf8ParaNativoSe(std::string_view text, bool flag) {
  return flag ? Utf8TextToAnsi(text) : std::string(text);
}

std::string SubstituirSePresente(std::string_view text, std::string_view oldText, std::string_view newText) {
  if (FindAsText(text, oldText) == std::string_view::npos) return std::string(text);
  return ReplaceTextFlags(text, oldText, newText, rfReplaceAll);
}

std::string TratarTextoXML(bool collapseBlanks, std::string_view text, bool stripAccents, bool replaceLineBreaks,
                           std::string_view lineBreak) {
  // Accents are stripped before the markup characters are escaped, and line breaks are replaced
  // only afterwards, so the lineBreak text is never escaped.
  std::string r = ConvertXmlEntities(stripAccents ? StripAccents(text) : std::string(text), false);
  if (collapseBlanks) {
    std::string collapsed;
    collapsed.reserve(r.size());
    // Only runs of the space character collapse, keeping the first: "a   b" becomes "a b". Tabs
    // and line breaks are left alone.
    for (const char c : r)
      if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
    r = std::move(collapsed);
  }
  if (replaceLineBreaks) r = NormalizeLineBreaks(r, lineBreak);
  return std::string(utf8::Trim(r));
}

std::string DecodificarTextoXML(std::string_view text) {
  constexpr std::string_view kCdataOpen = "<![CDATA[";
  // A CDATA section anywhere turns off entity decoding for the whole text; the text around the
  // section is kept.
  if (const std::size_t open = text.find(kCdataOpen); open != std::string_view::npos) {
    std::string r(text);
    r.erase(open, kCdataOpen.size());
    // Only the first "]]>" is removed; when there is none, only the opener is dropped.
    if (const std::size_t close = r.find("]]>"); close != std::string::npos) r.erase(close, 3);
    return std::string(utf8::Trim(r));
  }
  std::string r;
  r.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      r += text[i++];
    } else if (const Entity* e = EntityAt(text, i, kBasicEntities)) {
      r += e->second;
      i += e->first.size();
    } else if (text.substr(i, 3) == "&#x") {
      const std::size_t semicolon = text.find(';', i + 3);
      const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
      r += HexReference(text.substr(i + 3, end - i - 3));
      i = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
    } else {
      r += text[i++];
    }
  }
  return std::string(utf8::Trim(r));
}

std::string ExtractTagContent(std::string_view xml, std::string_view tag, bool wholeElement, bool withNamespace) {
  std::string r = CutTag(xml, tag, wholeElement);
  // The namespace retry happens only when the plain search found nothing.
  if (!r.empty() || !withNamespace || tag.empty()) return r;
  const std::size_t colon = xml.find(":" + std::string(tag));
  if (colon == std::string_view::npos || colon == 0) return {};
  // The prefix is what lies between this '<' and the colon.
  const std::size_t lt = xml.rfind('<', colon);
  if (lt == std::string_view::npos) return {};
  const std::string_view prefix = xml.substr(lt + 1, colon - lt - 1);
  return CutTag(xml, std::string(prefix) + ":" + std::string(tag), wholeElement);
}

std::string FirstTagContent(const std::vector<std::string>& tags, std::string_view xml, bool wholeElement,
                            bool withNamespace) {
  for (const auto& tag : tags) {
    // Each result is trimmed before the emptiness test, so a tag holding only blanks falls through
    // to the next tag.
    std::string r(utf8::Trim(ExtractTagContent(xml, tag, wholeElement, withNamespace)));
    if (!r.empty()) return r;
  }
  return {};
}

namespace {

// Where the content of "<tag>" starts and ends; an element left open ends
// with the text.
struct TrechoConteudo {
  // Byte offsets into the original xml. AsciiUpper changes no byte length, so offsets found on the
  // upper-cased copy hold on the original.
  std::size_t inicio, fim;
  // False when no closing tag follows; fim is then the size of the text.
  bool fechado;
};

std::optional<TrechoConteudo> AcharConteudo(std::string_view xml, std::string_view tag, bool ignoreCase) {
  const std::string haystack = ignoreCase ? utf8::AsciiUpper(xml) : std::string(xml);
  const std::string name = ignoreCase ? utf8::AsciiUpper(tag) : std::string(tag);
  const std::string open = "<" + name + ">";
  const std::size_t at = haystack.find(open);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + open.size();
  const std::size_t close = haystack.find("</" + name + ">", start);
  if (close == std::string::npos) return TrechoConteudo{start, xml.size(), false};
  return TrechoConteudo{start, close, true};
}

}  // namespace

std::string ConteudoEntreTags(std::string_view xml, std::string_view tag, bool ignoreCase) {
  const std::optional<TrechoConteudo> t = AcharConteudo(xml, tag, ignoreCase);
  return t ? Between(xml, t->inicio, t->fim) : std::string();
}

std::optional<std::string> ConteudoElementoFechado(std::string_view xml, std::string_view tag, bool ignoreCase) {
  const std::optional<TrechoConteudo> t = AcharConteudo(xml, tag, ignoreCase);
  if (!t || !t->fechado) return std::nullopt;
  return Between(xml, t->inicio, t->fim);
}

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        bool includeMarkers) {
  const std::size_t start = FindAsText(text, startMarker);
  if (start == std::string_view::npos) return {};
  if (includeMarkers) {
    // With markers included, the end marker is searched from the start marker's own position, and
    // the cut runs through the end marker.
    const std::size_t end = FindAsText(text, endMarker, start);
    if (end == std::string_view::npos) return {};
    return Between(text, start, end + endMarker.size());
  }
  // Without markers, the search starts after the start marker, so identical markers such as "|"
  // and "|" find the next occurrence.
  const std::size_t after = start + startMarker.size();
  const std::size_t end = FindAsText(text, endMarker, after);
  if (end == std::string_view::npos) return {};
  return Between(text, after, end);
}

bool DeclaresUtf8(std::string_view text) {
  // The byte-order mark is skipped first so it does not use up the 50 characters. "utf-8" may
  // appear anywhere after "encoding" within them.
  const std::string head = utf8::Lower(utf8::Left(utf8::SkipBom(text), 50));
  const std::size_t encoding = head.find("encoding");
  return encoding != std::string::npos && head.find("utf-8", encoding) != std::string::npos;
}

std::string CodificacaoDeclarada(std::string_view xml) {
  const std::string_view texto = utf8::TrimLeft(xml);
  if (!texto.starts_with("<?xml")) return {};
  const std::string_view declaracao = texto.substr(0, texto.find("?>"));
  const std::size_t atributo = declaracao.find("encoding");
  if (atributo == std::string_view::npos) return {};
  const std::size_t abre = declaracao.find_first_of("\"'", atributo);
  if (abre == std::string_view::npos) return {};
  // The closing quote must be the same character as the opening one, so encoding='UTF-8' and
  // encoding="UTF-8" both read as "utf-8".
  const std::size_t fecha = declaracao.find(declaracao[abre], abre + 1);
  if (fecha == std::string_view::npos) return {};
  return utf8::AsciiLower(declaracao.substr(abre + 1, fecha - abre - 1));
}

std::string EnsureUtf8Xml(std::string_view text) {
  // Room for the declaration, so it goes in front without another copy.
  std::string copia;
  copia.reserve(text.size() + kDeclaracaoXmlUtf8.size());
  copia.assign(text);
  return EnsureUtf8XmlMoved(std::move(copia));
}

std::string EnsureUtf8XmlMoved(std::string text) {
  // A byte-order mark would end up behind the declaration put in front, where
  // no parser accepts it; the declaration says all it did. Only one: a second
  // is not a mark but a character no parser takes there, and stays to be refused.
  if (const std::string_view resto = utf8::SkipBom(text); utf8::SkipBom(resto).size() == resto.size())
    text.erase(0, text.size() - resto.size());
  // A text that already declares UTF-8 is returned without re-decoding and without a second
  // declaration.
  if (DeclaresUtf8(text)) return text;
  // As libxml2 decodes it, so the text kept reads as the checks read it.
  if (CodificacaoDeclarada(text) == "iso-8859-1")
    text = utf8::FromLatin1(text);
  else if (!utf8::IsValid(text))
    text = utf8::FromCp1252(text);
  // Any leading declaration is removed through its "?>", so only the UTF-8 declaration inserted
  // next remains.
  if (StartsWithXmlDeclaration(text)) {
    const std::size_t end = text.find("?>");
    text.erase(0, end == std::string::npos ? text.size() : end + 2);
  }
  text.insert(0, kDeclaracaoXmlUtf8);
  return text;
}

std::string XmlParaTextoNativo(std::string_view text) {
  // A text without a UTF-8 declaration is returned as it came, declaration included.
  if (!DeclaresUtf8(text)) return std::string(text);
  return Utf8TextToAnsi(StripXmlDeclaration(text));
}

std::string ExtrairDeclaracaoXml(std::string_view text) {
  const std::size_t open = text.find("<?");
  if (open == std::string_view::npos) return {};
  const std::size_t close = text.find("?>", open + 2);
  if (close == std::string_view::npos) return {};
  return Between(text, open, close + 2);
}

std::string StripXmlDeclaration(std::string_view text) {
  std::string r(text);
  RemoverDeclaracaoXml(r);
  return r;
}

void RemoverDeclaracaoXml(std::string& text) {
  const std::string declaration = ExtrairDeclaracaoXml(text);
  // find locates the first "<?", which is where the extracted text began, so that occurrence is
  // the one erased.
  if (!declaration.empty()) text.erase(text.find(declaration), declaration.size());
}

std::string AcrescentarDeclaracaoXml(std::string_view xml, std::string_view declaration) {
  const bool isDeclaration =
      declaration.size() >= 4 && declaration.substr(0, 2) == "<?" && declaration.substr(declaration.size() - 2) == "?>";
  // An XML that already holds any "<?...?>" keeps it and gets nothing in front.
  if (!isDeclaration || !ExtrairDeclaracaoXml(xml).empty()) return std::string(xml);
  return std::string(declaration) + std::string(xml);
}

std::string AnsiTextToUtf8(std::string_view text) {
  // The test covers the whole text: a single invalid byte makes every byte be read as
  // Windows-1252, including valid UTF-8 sequences.
  return utf8::IsValid(text) ? std::string(text) : utf8::FromCp1252(text);
}

// The same call as AnsiTextToUtf8, since program text is already UTF-8.
std::string Utf8TextToAnsi(std::string_view text) { return AnsiTextToUtf8(text); }
