#pragma once
// Character tests and text cleaning, filling and searching. Text is UTF-8;
// lengths and positions count characters (never bytes) and positions are
// 1-based, 0 meaning "not found". A character is a char32_t code point.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ConjuntoCaracteres.h"

extern const TConjuntoCaracteres CjLetras;          // A-Z a-z
extern const TConjuntoCaracteres CjDigitos;         // 0-9
extern const TConjuntoCaracteres CjLetrasEDigitos;  // A-Z a-z 0-9
extern const TConjuntoCaracteres CjHexadecimais;    // 0-9 A-F a-f
extern const TConjuntoCaracteres CjBase64;          // A-Z a-z 0-9 + /

bool CaractereEhLetra(char32_t c);
bool CaractereEhDigito(char32_t c);
bool CaractereEhLetraOuDigito(char32_t c);
bool CaractereEhHex(char32_t c);
bool CaractereEhBase64(char32_t c);

bool IsAllDigits(std::string_view text);       // false for an empty text
bool SoLetrasEDigitos(std::string_view text);  // true for an empty text
bool SoDigitosHex(std::string_view text);      // true for an empty text
bool TextoEhBase64(std::string_view text);
bool IsBlankText(std::string_view text);  // only the empty text is blank
bool HasText(std::string_view text);
bool InteiroEhZero(std::int32_t value);
bool DecimalEhZero(double value);
bool DecimalNaoZero(double value);
// True when the tag begins with an entry of a bar-separated list ("|a|b|").
bool TagComecaComItem(std::string_view tag, std::string_view list);

// The text unchanged: every literal message of the fiscal layer passes here.
std::string NativeText(std::string_view text);

std::string KeepDigits(std::string_view text);
std::string KeepLettersAndDigits(std::string_view text);
std::string StripAccents(std::string_view text);
char32_t LetraSemAcento(char32_t c);
std::string NormalizeLineBreaks(std::string_view text, std::string_view lineBreak);
std::string FillLeftToWidth(std::string_view text, int width, char32_t fill);
std::string FillRightToWidth(std::string_view text, int width, char32_t fill);
std::string PreencherZerosTexto(std::string_view text, int width);
std::string ZeroPaddedInt(std::int64_t value, int width);
std::string NumeroComZeros(std::int64_t value, int width);
std::string RemoverZerosEsquerda(std::string_view text);
std::string TextoOuPadrao(std::string_view value, std::string_view defaultValue, bool trim);
std::string RemoverOcorrencias(std::string_view pattern, std::string_view text);
int ContarOcorrencias(std::string_view text, std::string_view sub);
int LastPosOf(std::string_view sub, std::string_view text);
// Byte offset of `sub` in `text` from byte `from`, npos when absent: the same
// as std::string_view::find, many times faster over markup, where the first
// byte ("<") of what is searched for is everywhere.
std::size_t BuscarTexto(std::string_view text, std::string_view sub, std::size_t from = 0);
int PosicaoDesde(std::string_view sub, std::string_view text, int start);
// The first candidate present in the text (";,|" when none are given); a blank when none.
char32_t PrimeiroSeparadorPresente(std::string_view text, std::string_view candidates = "");
int DividirTextoEmLista(std::string_view text, char32_t delimiter, std::vector<std::string>& list,
                        char32_t quote = U'"');
std::string TextoSemMarcacao(std::string_view text);
std::string BytesToHexText(std::string_view bytes);
// Raises EConvertError on a pair that is not hexadecimal.
std::string HexParaTexto(std::string_view text);
[[nodiscard]] bool TentarHexParaTexto(std::string_view text, std::string& result);
std::string DecodificarHexOuPadrao(std::string_view hex, std::string_view defaultValue);
std::string EscaparNaoImprimiveis(std::string_view text);
std::string DecodificarListaCaracteres(std::string_view text);
std::string MontarListaCaracteres(std::string_view text);
std::string CodigoParaCaractere(std::string_view token);
