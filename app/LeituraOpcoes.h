#pragma once
// Small reads of the option tables that several windows make.

#include <string>
#include <string_view>

#include "PadraoPesquisa.h"

// The search mode of TBOPCOESGERAIS.PESQUISA_PADRAO on the first connection;
// a null, another value or a failure to read gives "begins with".
TModoPesquisa LerPesquisaPadrao();

// A column of the terminal's TBOPCOES row (the CAIXA of Config.dat) as text;
// empty when there is no such row, column or value, or it cannot be read.
std::string LerOpcaoTerminal(std::string_view coluna);

// ATACADO of the terminal's options.
std::string LerOpcaoAtacado();
