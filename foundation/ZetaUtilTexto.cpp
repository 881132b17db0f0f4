#include "ZetaUtilTexto.h"

std::string NativeText(std::string_view text) { return std::string(text); }
