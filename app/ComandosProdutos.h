#pragma once
// The statements that write a product row: insert and update name every column
// of TBPRODUTOS, so a column the window leaves alone keeps its value on update
// and is NULL on insert; rows are found by their code, and an update changes
// the row only while it still holds what was read.

#include <string>
#include <utility>
#include <vector>

#include "Query.h"

db::TUpdateSQL ComandosProdutos();

// The columns of a product that the database keeps (ESTOQUE, moved by every
// stock movement, the initial stock's included), with a new product's value.
std::vector<std::pair<std::string, db::TValue>> ColunasDoBancoProdutos();
