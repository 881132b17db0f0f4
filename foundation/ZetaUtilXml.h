#pragma once
// XML handled as text: entity encoding and decoding of field values, cutting a
// tag's content out of a document, the XML declaration, and the boundary between
// the program's text and UTF-8 from outside.
//
// Text inside the program is already UTF-8, so the "ANSI" conversions below
// normalise rather than transcode: valid UTF-8 passes unchanged and bytes that
// are not valid UTF-8 are read as the Windows-1252 characters they stand for.
// None of these functions raises; an absent tag or marker gives an empty text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// decode false: & < > " ' written as &amp; &lt; &gt; &quot; &#39;.
// decode true: the text (normalised from UTF-8 first when fromUtf8 is set) with
// the basic and the accented-letter named entities decoded. Decoding reads each
// entity once: "&amp;lt;" gives "&lt;", so decoding undoes encoding exactly.
std::string ConvertXmlEntities(std::string_view text, bool decode, bool fromUtf8 = false);
// Utf8TextToAnsi of the text when the flag is set, else the text.
std::string Utf8ParaNativoSe(std::string_view text, bool flag);
// Every occurrence of oldText replaced (case-sensitive).
std::string SubstituirSePresente(std::string_view text, std::string_view oldText, std::string_view newText);

// A text field's value made ready for the XML generator: accents stripped (on
// request), the five XML characters encoded, runs of blanks collapsed (on
// request), line breaks replaced by lineBreak (on request, not encoded), trimmed.
std::string TratarTextoXML(bool collapseBlanks, std::string_view text, bool stripAccents, bool replaceLineBreaks,
                           std::string_view lineBreak);
// A text field's value as read from XML: a CDATA section is unwrapped and left
// as it is; otherwise the five basic entities and hexadecimal character
// references (&#x..;) are decoded once each; the result trimmed.
std::string DecodificarTextoXML(std::string_view text);

// The content of the first element whose name begins with the tag (letter case
// ignored, attributes allowed), or with wholeElement the element with its tags.
// With withNamespace, when nothing is found, the tag is tried once more with the
// prefix of its first "prefix:tag" occurrence ('<ns2:retConsReci>').
std::string ExtractTagContent(std::string_view xml, std::string_view tag, bool wholeElement = false,
                              bool withNamespace = false);
// The first non-empty trimmed ExtractTagContent of the tags, in list order.
std::string FirstTagContent(const std::vector<std::string>& tags, std::string_view xml, bool wholeElement = false,
                            bool withNamespace = false);
// The text between "<tag>" (no attributes, no prefix) and the next "</tag>", or
// to the end when that is missing; ignoreCase compares A-Z without case.
std::string ConteudoEntreTags(std::string_view xml, std::string_view tag, bool ignoreCase = false);
// The same content, but nullopt when "<tag>" is missing or never closed.
std::optional<std::string> ConteudoElementoFechado(std::string_view xml, std::string_view tag, bool ignoreCase = false);
// The text between the first start marker and the next end marker; with
// includeMarkers both markers are part of the result. Empty when either is absent.
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        bool includeMarkers = false);

// True when the first 50 characters hold "encoding" and then "utf-8" (any case).
bool DeclaresUtf8(std::string_view text);
// The encoding named by the XML declaration at the start (blanks before it
// passed over), in lower case; empty when there is no declaration or it names none.
std::string CodificacaoDeclarada(std::string_view xml);
// The text as a UTF-8 document: unchanged when it declares UTF-8; otherwise the
// UTF-8 declaration followed by the text (decoded as ISO-8859-1 when it says
// so, as Windows-1252 when it is not UTF-8) (an XML declaration of another encoding
// at its start is replaced, so the result never carries two).
std::string EnsureUtf8Xml(std::string_view text);
// The same, in the text's own storage when it is UTF-8 already (a big note is
// not copied to get its declaration).
std::string EnsureUtf8XmlMoved(std::string text);
// For a text that declares UTF-8: normalised, with its declaration removed.
std::string XmlParaTextoNativo(std::string_view text);
// From the first "<?" through the next "?>"; empty when either is missing.
std::string ExtrairDeclaracaoXml(std::string_view text);
std::string StripXmlDeclaration(std::string_view text);
// The same, in place.
void RemoverDeclaracaoXml(std::string& text);
// The declaration put in front when it is one ("<?" ... "?>") and the XML has none.
std::string AcrescentarDeclaracaoXml(std::string_view xml, std::string_view declaration);

inline constexpr std::string_view kDeclaracaoXmlUtf8 = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Text that may hold Windows-1252 bytes made into program text (UTF-8).
std::string AnsiTextToUtf8(std::string_view text);
// UTF-8 from outside made into program text. Characters without a Windows-1252
// form are kept; bytes that are not valid UTF-8 are read as Windows-1252.
std::string Utf8TextToAnsi(std::string_view text);
