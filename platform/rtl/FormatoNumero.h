#pragma once
// Numbers as text through a picture mask ("#,##0.00", "R$ 0.00", "0.000;(0.000)")
// with the separators given by the caller, never by the workstation's locale.

#include <string>
#include <string_view>

// A finite double as decimal digits (no leading zeros) times 10^exponent, from
// its shortest round-trip text, so 2.675 is 2675e-3 and not 2.67499999...
struct DecimalForm {
  bool negative = false;
  std::string digits;  // empty for zero
  int exponent = 0;
};

// `precision` < 0 asks for the shortest form, else for precision + 1 significant digits.
DecimalForm ToDecimalForm(double value, int precision = -1);

// The picture mask's rules: '0' a digit always written, '#' a digit written when
// significant, the first '.' the decimal mark, ',' anywhere asks for grouping,
// quoted text and other characters are copied, up to three ';'-separated
// sections (positive, negative, zero). thousandSep 0 never groups.
std::string FormatWithMask(double value, std::string_view mask, char decimalSep, char thousandSep);
