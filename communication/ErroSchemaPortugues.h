#pragma once
// The schema validator's text (libxml2's, in English) in the user's words:
// "1831 - Element '{ns}xCorrecao': [facet 'minLength'] The value has a length
// of '5'; ..." becomes "1831 - Elemento xCorrecao: o texto tem 5 caracteres; o
// mínimo é 15.". Kinds of error it does not know keep their text.

#include <string>
#include <string_view>

std::string ErroDeSchemaEmPortugues(std::string_view mensagem);
