#pragma once
// The web-service address table compiled into the library (built from
// resources/ZetaNFeServicos.ini).

#include <string_view>

std::string_view RecursoZetaNFeServicos();
