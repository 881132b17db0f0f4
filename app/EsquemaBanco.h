#pragma once
// The databases' schema scripts (resources/db), built into the program.

#include <string_view>

// The main database (fiscora.sql).
std::string_view EsquemaBanco();
// The picture database (imagens.sql).
std::string_view EsquemaImagens();
