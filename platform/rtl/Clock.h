#pragma once
// The one source of "now" for the whole program. Tests fix it; otherwise it is
// the workstation's local time.

#include "DateTime.h"

namespace Clock {

// The workstation's local date and time (or the fixed one).
TDateTime Now();
// Today at midnight.
TDateTime Today();

// Fixes "now" until ResetNow (tests only).
void SetNow(TDateTime value);
void ResetNow();

}  // namespace Clock
