#pragma once
// Dates as text with "/" and ":" as separators whatever the regional settings.

#include <string>
#include <string_view>

#include "DateTime.h"

// Tokens (either case): d dd ddd dddd, m mm mmm mmmm (minutes right after an
// hour), yy yyyy, h hh, n nn, s ss, z zzz, "/" ":", quoted text copied.
// Empty mask: "DD/MM/YYYY hh:nn:ss".
std::string FormatDateTimeSlashed(TDateTime value, std::string_view mask = "");
// The date part only; empty mask: "DD/MM/YYYY".
std::string FormatDateSlashed(TDateTime value, std::string_view mask = "");
// "yyyymmddhhnnss".
std::string DataHoraCompacta(TDateTime value);
// Reads "yyyymmddhhnnss" (or "yyyymmdd"); 0 when not a valid date-time.
TDateTime TextoCompactoParaDataHora(std::string_view text);
