#pragma once
// Small reads of the option tables that several windows make.

#include <string>

#include "PadraoPesquisa.h"

// The search mode of TBOPCOESGERAIS.PESQUISA_PADRAO on the first connection;
// a null, another value or a failure to read gives "begins with".
TModoPesquisa LerPesquisaPadrao();

// ATACADO of the terminal's TBOPCOES row (the CAIXA of Config.dat); empty when
// there is no such row or it cannot be read.
std::string LerOpcaoAtacado();
