#pragma once
// The one source of "now" for the whole program. Tests fix it; otherwise it is
// the workstation's local time.

#include "DateTime.h"

namespace Clock {

// The workstation's local date and time (or the fixed one).
TDateTime Now();
// Today at midnight.
TDateTime Today();

// The workstation's offset from UTC in minutes at this moment (east positive:
// Brasília is -180), read from the local time zone, or the fixed one.
int UtcOffsetMinutes();

// Fixes "now" until ResetNow (tests only).
void SetNow(TDateTime value);
void ResetNow();
// Fixes the workstation's offset until ResetUtcOffset (tests only).
void SetUtcOffsetMinutes(int minutes);
void ResetUtcOffset();

}  // namespace Clock
