#pragma once
// libxml2's reason for a text it could not read (in English) in the user's
// words, with the line it stands on.

#include <string>
#include <string_view>

namespace xs {

std::string ErroDeLeituraEmPortugues(int codigo, std::string_view mensagem, int linha);

}  // namespace xs
