#pragma once
// Text, number, date, XML and file utilities of the fiscal layer.

#include "StrUtilsEx.h"
#include "ZetaCompress.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
