#pragma once
// The update statements of a dataset that writes every column of one table
// and finds its row by a key column.

#include <span>
#include <string_view>

#include "Query.h"

// Builds `update`'s statements over `tabela`: insert and modify write every
// column of `colunas`, modify and delete find the row by the old `chave`, the
// refresh reads it back by the new one. Modify also requires every column of
// `colunas` to still hold the value read, so it changes no row (and the dataset
// refuses the save) when another connection changed the row meanwhile; the
// columns of `derivadas` (keys the program computes and fills in the background)
// are written but not compared, so a fill running elsewhere refuses no save.
void MontarAtualizacao(db::TUpdateSQL& update, std::string_view tabela, std::span<const char* const> colunas,
                       std::string_view chave, std::span<const char* const> derivadas = {});
