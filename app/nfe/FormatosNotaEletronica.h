#pragma once
// Texts the NF-e entry window shows or stores: the freight mode's description
// and the recipient's telephone laid into its mask.

#include <string>
#include <string_view>

// The description of a freight code (0, 1, 2, 3, 4 or 9); empty for any other.
std::string TextoModalidadeFrete(int codigo);

// The digits of the text laid into the mask their count calls for (8 to 13
// digits); a leading 0 is kept in front of the result, outside the mask. A
// count no mask takes returns the text unchanged (after that 0); no digit at
// all gives an empty text.
std::string FormatarTelefone(std::string_view texto);
