#pragma once
// Text, number, date, XML and file utilities of the fiscal layer.

#include "ZetaUtilTexto.h"
