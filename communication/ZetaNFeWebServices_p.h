#pragma once
// Helpers the NF-e services share.

#include <string>

#include "DateTime.h"

// "DD/MM/YYYY hh:nn:ss"; empty for a zero date when asked.
std::string DataDoResumo(TDateTime valor, bool vaziaQuandoZero);
// The NF-e namespace as the builders' xmlns attribute text.
std::string AtributoNamespaceNFe();
// Renames the start and end tags of every element of that name (any letter
// case, any prefix kept) to novo; text content is never touched. True when
// one was renamed.
bool RenomearElemento(std::string& xml, const std::string& nome, const std::string& novo);
