#pragma once
// The main database's schema script (resources/db/fiscora.sql), built into the program.

#include <string_view>

std::string_view EsquemaBanco();
