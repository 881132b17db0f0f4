#pragma once
// Code 128, subset C only: pairs of digits, as the access key of a fiscal
// document is printed. Our own encoder; the drawing is the barcode control's.

#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"

namespace relatorio {

// The symbol values: start C (105), one value per pair of digits, the
// modulo-103 check value, stop (106). Raises Exception for an empty text, an
// odd number of characters or a character that is not a digit.
std::vector<int> ValoresCode128C(std::string_view digitos);

// The widths in modules of the bars and spaces, alternating and starting with
// a bar, of the whole symbol (quiet zones not included): 11 modules per value,
// 13 for the stop.
std::vector<int> BarrasCode128C(std::string_view digitos);

}  // namespace relatorio
