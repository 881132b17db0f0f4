#pragma once
// The statements that write a product row: insert and update name every column
// of TBPRODUTOS, so a column the window leaves alone keeps its value on update
// and is NULL on insert; rows are found by their code, and an update changes
// the row only while it still holds what was read.

#include "Query.h"

db::TUpdateSQL ComandosProdutos();
