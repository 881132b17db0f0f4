/*
 * Tests for the ZetaUtil XML text helpers. They cover encoding and decoding the five special
 * characters and a few named accents, cleaning element text, pulling element content out by tag
 * name, and handling the XML declaration and encoding. Decoding is checked to undo encoding for
 * every code point from 1 to U+02FF. The plain and moving variants of EnsureUtf8Xml are run on the
 * same inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Utf8.h"
#include "ZetaUtil.h"

TEST(ZetaUtilXml, EncodingWritesTheFiveCharactersAsEntities) {
  // Only &, <, >, " and ' are replaced. The apostrophe becomes a numeric reference, and non-ASCII
  // characters pass through as UTF-8.
  EXPECT_EQ(ConvertXmlEntities("a < b", false), "a &lt; b");
  EXPECT_EQ(ConvertXmlEntities("\"", false), "&quot;");
  EXPECT_EQ(ConvertXmlEntities("'", false), "&#39;");
  EXPECT_EQ(ConvertXmlEntities("&<>\"'", false), "&amp;&lt;&gt;&quot;&#39;");
  EXPECT_EQ(ConvertXmlEntities("Ação € 中", false), "Ação € 中");
}

TEST(ZetaUtilXml, DecodingReadsEachEntityOnce) {
  // Decoding is a single pass, so "&amp;lt;" yields "&lt;" and is not read again as "<".
  EXPECT_EQ(ConvertXmlEntities("a &amp;lt; b", true), "a &lt; b");
  // Both &#39; and &apos; decode to an apostrophe.
  EXPECT_EQ(ConvertXmlEntities("&lt;&gt;&quot;&#39;&apos;&amp;", true), "<>\"''&");
  EXPECT_EQ(ConvertXmlEntities("&aacute;&Aacute;&ccedil;&Ccedil;&otilde;&uuml;&Uuml;", true), "áÁçÇõüÜ");
  // Unknown entities and a bare ampersand stay as they are.
  EXPECT_EQ(ConvertXmlEntities("&nbsp; & &#233; &AMP;", true), "&nbsp; & &#233; &AMP;");
}

TEST(ZetaUtilXml, DecodingUndoesEncodingForEveryCharacter) {
  std::string all;
  // Every code point from 1 up to U+02FF, plus entity-like text, must survive encoding followed by
  // decoding.
  for (char32_t c = 1; c < 0x300; ++c) all += utf8::Encode(c);
  all += "&amp;lt; &lt; <> \"'\" Ação São Paulo € 中文 😀 &#39; &apos; &aacute;";
  const std::string encoded = ConvertXmlEntities(all, false);
  // Encoded text holds no "<" at all.
  EXPECT_EQ(encoded.find('<'), std::string::npos);
  EXPECT_EQ(ConvertXmlEntities(encoded, true), all);
  // DecodificarTextoXML also trims the ends, so it is compared with the trimmed original.
  EXPECT_EQ(DecodificarTextoXML(encoded), utf8::Trim(all));
}

TEST(ZetaUtilXml, DecodingFromUtf8) {
  // Bytes that are not UTF-8 are read as Windows-1252 before decoding.
  EXPECT_EQ(ConvertXmlEntities("S\xE3o &amp; Jos\xE9", true, true), "São & José");
  // Input that is already valid UTF-8 is read as it is.
  EXPECT_EQ(ConvertXmlEntities("São &amp; José", true, true), "São & José");
  EXPECT_EQ(Utf8ParaNativoSe("Jos\xE9", true), "José");
  // With false, the bytes come back unchanged.
  EXPECT_EQ(Utf8ParaNativoSe("Jos\xE9", false), "Jos\xE9");
}

TEST(ZetaUtilXml, SubstituirSePresente) {
  // Every occurrence is replaced, case-sensitively, and an empty search text returns the input.
  EXPECT_EQ(SubstituirSePresente("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(SubstituirSePresente("a-b", "X", "+"), "a-b");
  EXPECT_EQ(SubstituirSePresente("aXbx", "x", "+"), "aXb+");
  EXPECT_EQ(SubstituirSePresente("abc", "", "+"), "abc");
}

TEST(ZetaUtilXml, TratarTextoXML) {
  // The first flag folds runs of spaces into one, and outer blanks are trimmed either way.
  EXPECT_EQ(TratarTextoXML(true, "a     b", false, false, ""), "a b");
  EXPECT_EQ(TratarTextoXML(false, "a     b", false, false, ""), "a     b");
  // The fourth flag replaces each line break with the given text, counting CRLF as one break.
  EXPECT_EQ(TratarTextoXML(false, "x\r\ny", false, true, ";"), "x;y");
  EXPECT_EQ(TratarTextoXML(false, "  x  ", false, false, ""), "x");
  // The third flag strips accents and encodes the special characters.
  EXPECT_EQ(TratarTextoXML(false, "Ação & <São>", true, false, ""), "Acao &amp; &lt;Sao&gt;");
  // The line-break text goes in after encoding and is not encoded itself.
  EXPECT_EQ(TratarTextoXML(false, "a&\nb", false, true, "<br/>"), "a&amp;<br/>b");
}

TEST(ZetaUtilXml, DecodificarTextoXML) {
  EXPECT_EQ(DecodificarTextoXML(" x &#x41;&#x41; "), "x AA");
  // A hex reference with no valid digits leaves its inner text, so "&#xZZ;" gives "ZZ".
  EXPECT_EQ(DecodificarTextoXML("&#xZZ;"), "ZZ");
  // The CDATA wrapper is removed, and its content is kept without entity decoding.
  EXPECT_EQ(DecodificarTextoXML("<![CDATA[a &amp; b]]>"), "a &amp; b");
  EXPECT_EQ(DecodificarTextoXML("a &amp;lt; b"), "a &lt; b");
  // A character reference that decodes to an entity's start is not decoded again.
  EXPECT_EQ(DecodificarTextoXML("&#x26;#x41;"), "&#x41;");
  EXPECT_EQ(DecodificarTextoXML("&#x26;amp;"), "&amp;");
  // References name characters, written as UTF-8.
  EXPECT_EQ(DecodificarTextoXML("Jos&#xE9; &#x20AC; &#x1F600;"), "José € 😀");
  EXPECT_EQ(DecodificarTextoXML("&#x41"), "A");  // no ";": runs to the end
  // An empty reference is removed.
  EXPECT_EQ(DecodificarTextoXML("a&#x;b"), "ab");
  // Named accented letters and decimal references other than &#39; stay.
  EXPECT_EQ(DecodificarTextoXML("&eacute;&#233;&#39;"), "&eacute;&#233;'");
}

TEST(ZetaUtilXml, ExtractTagContent) {
  // Tag names compare without regard to case, and by default only the content between the tags is
  // returned.
  EXPECT_EQ(ExtractTagContent("<a><b>1</b></a>", "B"), "1");
  // A true third argument keeps the tags themselves.
  EXPECT_EQ(ExtractTagContent("<a><b>1</b></a>", "b", true), "<b>1</b>");
  // Attributes on the opening tag are skipped.
  EXPECT_EQ(ExtractTagContent("<a><b x=\"1\">Ação</b></a>", "b"), "Ação");
  EXPECT_EQ(ExtractTagContent("<a><b>1</b></a>", "c"), "");
  // Without a closing tag, nothing is returned.
  EXPECT_EQ(ExtractTagContent("<a><b>1</a>", "b"), "");
  EXPECT_EQ(ExtractTagContent("<a><b>1</a>", "b", true), "");
  // A longer name with the same start matches first.
  EXPECT_EQ(ExtractTagContent("<nfeProc v=\"4\"><NFe>x</NFe></nfeProc>", "nfe", true), "<nfeProc v=\"4\"><NFe>x</NFe>");
  // Only a closing tag ends the element, not the same name after a "/" in a value.
  const std::string nfe = R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><x>a/nfe</x></NFe>)";
  // The "/nfe" inside the content has no "<" before it, so the whole element is kept.
  EXPECT_EQ(ExtractTagContent(nfe, "NFe", true), nfe);
  // "<x/b>" is not a closing "</b>", so the search goes on to the real element.
  EXPECT_EQ(ExtractTagContent("<x/b><b>1</b>", "b", true), "<b>1</b>");
  // Letter case of accented letters is ignored without moving positions.
  EXPECT_EQ(ExtractTagContent("<razão>é</razão>", "RAZÃO"), "é");
}

TEST(ZetaUtilXml, ExtractTagContentWithNamespacePrefix) {
  const std::string reply = "<ns3:retConsReci><ns3:cStat>104</ns3:cStat></ns3:retConsReci>";
  // Without the fourth flag, a namespace prefix hides the tag.
  EXPECT_EQ(ExtractTagContent(reply, "cStat"), "");
  // With the fourth flag, a prefix ending in ":" is accepted before the name on both tags.
  EXPECT_EQ(ExtractTagContent(reply, "cStat", false, true), "104");
  EXPECT_EQ(ExtractTagContent(reply, "retConsReci", true, true), reply);
  EXPECT_EQ(ExtractTagContent(reply, "xMotivo", false, true), "");
  // A ":cStat>" with no "<" before it is not a tag.
  EXPECT_EQ(ExtractTagContent(":cStat>1", "cStat", false, true), "");
}

TEST(ZetaUtilXml, FirstTagContent) {
  // Names are tried in order, and the first content that is non-blank after trimming is returned.
  // An empty list gives "".
  EXPECT_EQ(FirstTagContent({"x", "y"}, "<y>2</y>"), "2");
  EXPECT_EQ(FirstTagContent({"x", "y"}, "<x>  </x><y> 2 </y>"), "2");
  EXPECT_EQ(FirstTagContent({"x", "y"}, "<x>1</x><y>2</y>"), "1");
  EXPECT_EQ(FirstTagContent({"x"}, "<z/>"), "");
  EXPECT_EQ(FirstTagContent({}, "<z/>"), "");
}

TEST(ZetaUtilXml, ConteudoEntreTags) {
  EXPECT_EQ(ConteudoEntreTags("<a>xyz", "a"), "xyz");
  // Only the exact opening "<a>" is matched, so a tag with attributes is not found. A missing
  // closing tag runs to the end of the text.
  EXPECT_EQ(ConteudoEntreTags("<a id=1>x</a>", "a"), "");
  EXPECT_EQ(ConteudoEntreTags("<a>x</a><a>y</a>", "a"), "x");
  // Case matters unless the third argument is true, and then the closing tag may differ in case.
  EXPECT_EQ(ConteudoEntreTags("<A>x</A>", "a"), "");
  EXPECT_EQ(ConteudoEntreTags("<A>ç</a>", "a", true), "ç");
  // Only a closed element counts here.
  EXPECT_EQ(ConteudoElementoFechado("<a>xyz", "a"), std::nullopt);
  // Absence gives nullopt, while an empty element gives an empty string.
  EXPECT_EQ(ConteudoElementoFechado("<b/>", "a"), std::nullopt);
  EXPECT_EQ(ConteudoElementoFechado("<a></a>", "a"), "");
  EXPECT_EQ(ConteudoElementoFechado("<nfe>x</NFE>", "NFe", true), "x");
}

TEST(ZetaUtilXml, TextBetween) {
  // The markers are left out unless the fourth argument is true, and a missing marker gives "".
  EXPECT_EQ(TextBetween("k=[v]", "[", "]"), "v");
  EXPECT_EQ(TextBetween("k=[v]", "[", "]", true), "[v]");
  EXPECT_EQ(TextBetween("k=[v", "[", "]"), "");
  EXPECT_EQ(TextBetween("k=[v", "[", "]", true), "");
  EXPECT_EQ(TextBetween("k=v]", "[", "]"), "");
  // The end marker is searched only after the start marker, so an earlier "]" is ignored.
  EXPECT_EQ(TextBetween("]k=[v]", "[", "]"), "v");
  // With markers the end marker may lie inside the start marker.
  EXPECT_EQ(TextBetween("x<ab>y", "<ab", "b", true), "<ab");
  // An empty start marker gives "".
  EXPECT_EQ(TextBetween("abc", "", "c"), "");
}

TEST(ZetaUtilXml, Declarations) {
  EXPECT_TRUE(DeclaresUtf8(R"(<?xml version="1.0" encoding="UTF-8"?><a/>)"));
  EXPECT_FALSE(DeclaresUtf8(R"(<?xml version="1.0" encoding="ISO-8859-1"?><a/>)"));
  // A declaration that comes after 50 leading blanks is not seen.
  EXPECT_FALSE(DeclaresUtf8(std::string(50, ' ') + R"(<?xml version="1.0" encoding="UTF-8"?>)"));
  EXPECT_FALSE(DeclaresUtf8("utf-8 encoding"));

  EXPECT_EQ(ExtrairDeclaracaoXml(R"(<?xml version="1.0"?><a/>)"), R"(<?xml version="1.0"?>)");
  // ExtrairDeclaracaoXml returns the text up to and including "?>". It returns "" when the text
  // does not begin with a declaration or never closes it.
  EXPECT_EQ(ExtrairDeclaracaoXml("<a/>"), "");
  EXPECT_EQ(ExtrairDeclaracaoXml("<?xml <a/>"), "");
  EXPECT_EQ(StripXmlDeclaration("<a/>"), "<a/>");
  EXPECT_EQ(StripXmlDeclaration(R"(<?xml version="1.0"?><a/>)"), "<a/>");

  EXPECT_EQ(AcrescentarDeclaracaoXml("<a/>", "<?xml version=\"1.0\"?>"), "<?xml version=\"1.0\"?><a/>");
  // A declaration argument without "?>" is not added, and text that already has a declaration
  // keeps its own.
  EXPECT_EQ(AcrescentarDeclaracaoXml("<a/>", "<?xml version=\"1.0\""), "<a/>");
  EXPECT_EQ(AcrescentarDeclaracaoXml("<?xml version=\"1.1\"?><a/>", "<?xml version=\"1.0\"?>"),
            "<?xml version=\"1.1\"?><a/>");
}

TEST(ZetaUtilXml, EnsureUtf8Xml) {
  const std::string utf8Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  // A byte-order mark is removed, and undeclared bytes that are not UTF-8 are read as
  // Windows-1252. Any other processing instruction stays after the new declaration.
  const std::pair<std::string, std::string> casos[] = {
      {"<a>é</a>", utf8Declaration + "<a>é</a>"},
      {utf8Declaration + "<a>é</a>", utf8Declaration + "<a>é</a>"},
      {"<?xml version=\"1.0\"?><a>é</a>", utf8Declaration + "<a>é</a>"},
      {"\xEF\xBB\xBF<a>é</a>", utf8Declaration + "<a>é</a>"},
      // Bytes of the declared encoding become UTF-8 (ISO-8859-1 as libxml2 reads
      // it: 0x80 is U+0080, not the euro) and the declaration is replaced.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\x80</a>", utf8Declaration + "<a>é\xC2\x80</a>"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE9\x80</a>", utf8Declaration + "<a>é€</a>"},
      {"<a>\xE9\x80</a>", utf8Declaration + "<a>é€</a>"},
      {"<?xml-stylesheet href=\"a\"?><a/>", utf8Declaration + "<?xml-stylesheet href=\"a\"?><a/>"},
  };
  for (const auto& [entrada, esperado] : casos) {
    // SCOPED_TRACE labels any failure with the input that caused it.
    SCOPED_TRACE(entrada);
    EXPECT_EQ(EnsureUtf8Xml(entrada), esperado);
    EXPECT_EQ(EnsureUtf8XmlMoved(entrada), esperado);
  }
}

TEST(ZetaUtilXml, XmlParaTextoNativo) {
  // Only a UTF-8 declaration is removed; a declaration without an encoding is left in place.
  EXPECT_EQ(XmlParaTextoNativo(R"(<?xml version="1.0" encoding="utf-8"?><a>é</a>)"), "<a>é</a>");
  EXPECT_EQ(XmlParaTextoNativo(R"(<?xml version="1.0"?><a>é</a>)"), R"(<?xml version="1.0"?><a>é</a>)");
}

TEST(ZetaUtilXml, ConversionsKeepProgramText) {
  EXPECT_EQ(AnsiTextToUtf8("Ação 中"), "Ação 中");
  // Bytes that are not UTF-8 are read as Windows-1252, and text that is already UTF-8 is kept as
  // it is.
  EXPECT_EQ(AnsiTextToUtf8("A\xE7\xE3o \x80"), "Ação €");
  EXPECT_EQ(Utf8TextToAnsi("Ação 中 😀"), "Ação 中 😀");
  // An invalid UTF-8 sequence is read byte by byte in the same way.
  EXPECT_EQ(Utf8TextToAnsi("\xC3\x28"), "Ã(");
  EXPECT_EQ(Utf8TextToAnsi(""), "");
}
