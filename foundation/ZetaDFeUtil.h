#pragma once
// What every electronic fiscal document needs around its XML: the random
// numeric code and the 44-digit access key, the key grouped for print, the
// checks of import, export, drawback, RECOPI and NVE numbers, the signature's
// empty template and its reference id, municipality names and codes from the
// "MunIBGE-UF" files, and the hash of the technical responsible's CSRT.
//
// Free functions without state of their own; the numeric code comes from the
// program's random generator (platform/rtl/Random.h), which tests can seed or
// script. Two-digit years are today's from the program's clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "ZetaDFeSSLTipos.h"

// A numeric code in 0..99999998 that is neither the note number nor a weak code.
std::int32_t SortearCodigoNumerico(std::int32_t numeroNota);

// The 44-digit key: state (2), emission year and month (YYMM), the issuer's
// CNPJ or CPF (its digits left-filled with "0" to 14), model (2), series (3),
// number (9), emission type (1), numeric code (8) and the modulo-11 check
// digit. A numeric code of -1 or 0 is drawn with SortearCodigoNumerico;
// kCodigoNumericoZeros is written as 00000000 (a note read back that carried
// zeros keeps its key). Raises EZetaDFeException for a value that does not
// fit its width or is negative (any other numeric code below -1 included),
// and for a document of more than 14 digits: a key cut to fit would look
// valid and name another note.
inline constexpr std::int32_t kCodigoNumericoZeros = -2;
std::string MontarChaveAcesso(std::int32_t codigoUF, std::string_view documento, std::int32_t serie,
                              TDateTime dataEmissao, std::int32_t numero, std::int32_t tipoEmissao,
                              std::int32_t codigoNumerico, std::int32_t modelo);
// The text's digits in groups of four joined by one blank.
std::string AgruparChaveAcesso(std::string_view chave);

// Import declaration with its type digit: 11 or 12 digits (other characters
// dropped), the first 2 or 4, digits 2-3 a year within one of today's, the last
// the modulo-11 digit of the others.
bool ConferirNumeroDI(std::string_view texto);
// Import declaration as 12 digits whose first two are a year within one of today's.
bool ConferirNumeroDIAno(std::string_view texto);
// Empty, twelve zeros, or 12 digits: a year within one of today's, then
// anything, then a sequence 001..999.
bool ConferirRegistroExportacao(std::string_view texto);
// Drawback act: 9 digits (or 11, whose first two are dropped), a year within
// two of today's, the last the modulo-11 digit of the others.
bool ConferirNumeroDrawback(std::string_view texto);
// RECOPI: 20 digits, the last two check digits with weights 1..18 and 1..19.
bool ConferirNumeroRECOPI(std::string_view texto);
// NVE: two letters A-Z (either case) and four digits.
bool ConferirCodigoNVE(std::string_view texto);

// True when the text holds "<signature" in any case.
bool ContemAssinatura(std::string_view xml);
// The enveloped XML-DSig Signature element with empty values, one line:
// namespace, then atributos verbatim (" Id=\"x\"" with its leading blank),
// algorithms SHA-256 or SHA-512 by the digest and SHA-1 for every other,
// Reference URI "#" + id (entities encoded; empty for an empty id), and
// KeyInfo holding an empty X509Certificate when comCertificado.
std::string ModeloAssinatura(std::string_view referenciaId, bool comCertificado, std::string_view atributos,
                             TSSLDgst digest);
// The value of the attribute (empty name: "Id") from the first "<" + tag on
// (the start of the text when the tag is empty or absent), between the double
// quotes that follow its "="; empty when the attribute is absent. Raises
// EZetaDFeException when an opening or closing double quote is missing.
std::string LocalizarURIReferencia(std::string_view xml, std::string_view tag = "", std::string_view atributo = "");

// The municipality's name from "MunIBGE-UF" + the state's code + ".txt" in the
// folder (the program's folder + "MunIBGE" when empty): the line whose first
// seven columns hold the code, from column 9 on, trimmed. Empty when the file
// or the line is missing. Lines are read as Windows-1252 unless valid UTF-8.
std::string LocalizarNomeMunicipio(std::string_view siglaUF, std::int32_t codigo, std::string_view pasta = "");
// The code of the line whose name (column 9 on) equals the name, both without
// accents and in upper case; 0 when the file or the line is missing. Raises
// EConvertError when that line's first seven columns are not a number.
std::int32_t LocalizarCodigoMunicipio(std::string_view nome, std::string_view siglaUF, std::string_view pasta = "");

// Base64 of the SHA-1 digest of the CSRT followed by the access key.
std::string CodificarHashCSRT(std::string_view csrt, std::string_view chaveAcesso);

// The names the communication and application layers use for the same operations.
inline bool XmlEstaAssinado(std::string_view xml) { return ContemAssinatura(xml); }
inline std::string MontarModeloAssinatura(std::string_view referenciaId, bool comCertificado,
                                          std::string_view atributos, TSSLDgst digest) {
  return ModeloAssinatura(referenciaId, comCertificado, atributos, digest);
}
inline std::string ExtrairURIAssinatura(std::string_view xml, std::string_view tag = "",
                                        std::string_view atributo = "") {
  return LocalizarURIReferencia(xml, tag, atributo);
}
