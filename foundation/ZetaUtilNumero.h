#pragma once
// Decimal numbers as text, independent of the workstation's regional settings.

#include <cstdint>
#include <string>
#include <string_view>

// "0", or [","]"0." followed by `decimals` zeros.
std::string DecimalMask(int decimals, bool grouping);
// Picture mask ("#,##0.00", "0.000", "#00%") with "," as decimal and "." as
// thousands separator; an empty mask means ",0.00".
std::string FormatDecimalComma(double value, std::string_view mask = "");
// Kinds 0..8 of the printed masks; other kinds use ",0.00".
std::string FormatarValorMascara(double value, int maskKind);
// Never groups; the decimal mark is `decimalChar`. Empty mask: general form, 15 digits.
std::string FloatToTextWithSeparator(double value, char decimalChar = '.', std::string_view mask = "");
// "." or "," as decimal mark; raises EConvertError for a text that is not a number.
double TextoParaDecimal(std::string_view text);
double TextToFloatOr(std::string_view text, double defaultValue);
// Half away from zero to a multiple of 10^exponent.
double ArredondarPara(double value, int exponent);
std::int64_t TruncarPreciso(double value);
double DiferencaEntreVersoes(std::string_view versionA, std::string_view versionB, char32_t separator = U'.');
std::string NormalizarSegmentoVersao(std::string_view segment);
