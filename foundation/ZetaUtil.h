#pragma once
// Text, number, date, XML and file utilities of the fiscal layer.

#include "StrUtilsEx.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
