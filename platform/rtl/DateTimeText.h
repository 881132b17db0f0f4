#pragma once
// Date and time as text with "/" and ":" as separators whatever the regional
// settings, for every layer of the program.

#include <string>
#include <string_view>

#include "DateTime.h"

// Tokens (either case): d dd ddd dddd ddddd, m mm mmm mmmm (minutes right after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, c; "/" and ":" are written as they
// are and quoted text is copied.
std::string FormatarDataHora(TDateTime value, std::string_view mask);
