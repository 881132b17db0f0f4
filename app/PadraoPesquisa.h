#pragma once
// What the search windows hand to the database for a typed text: LIKE patterns
// whose escape character is '\', so quotes, '%', '_' and '\' typed by the
// operator are matched as themselves, and the padded code a locate compares.

#include <string>
#include <string_view>

#include "Value.h"

// The escape character every search statement names in its LIKE (ESCAPE '\').
inline constexpr char kEscapeLike = '\\';

// "F5 - Começa com", "F6 - Contém", "F7 - Termina Com".
enum class TModoPesquisa { ComecaCom, Contem, TerminaCom };

// The modes by PESQUISA_PADRAO: 1, 2, 3; anything else begins with.
TModoPesquisa ModoPorCodigo(long long codigo);

// `texto` with '\', '%' and '_' preceded by the escape character.
std::string EscaparLike(std::string_view texto);

// The pattern that finds `texto` at the start, anywhere or at the end of a value.
// A text of more characters than the column holds can match no value: the
// pattern is then NULL, which finds nothing.
db::TValue PadraoLike(std::string_view texto, TModoPesquisa modo, int tamanhoColuna);

// The longest pattern PadraoLike gives for a column of `tamanhoColuna`
// characters, for the statements that declare their parameter's size.
constexpr int TamanhoPadraoLike(int tamanhoColuna) { return 2 * tamanhoColuna + 2; }

// A code as the registers store it: `texto` left-padded with '0' to 8 characters.
std::string CodigoPreenchido(std::string_view texto);
