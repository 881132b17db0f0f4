#pragma once
// The reference tables a new database starts with: the 27 states and the
// municipalities of the national statistics institute's list (shipped in
// resources/db), and the PIS/COFINS tax situations of the layout's code table.
// The NCM table stays empty: its rows come from the official list.

#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDatabase;
}

struct TMunicipio {
  int Codigo = 0;    // 7 digits, check digit included
  std::string UF;    // two letters
  std::string Nome;  // with accents, as the list writes it
};

// The shipped list, read once; ordered by state and name as the file is.
const std::vector<TMunicipio>& ListaMunicipios();

// The two-digit code of a state ("35" for SP), 0 for an unknown state.
int CodigoUF(std::string_view uf);

// The municipalities of `uf` whose name matches `texto`, ignoring case and
// accents: the one whose name equals it when there is one, otherwise all
// whose name contains it.
std::vector<const TMunicipio*> ProcurarMunicipios(std::string_view uf, std::string_view texto);

// The municipality with this code, or nullptr.
const TMunicipio* MunicipioPorCodigo(int codigo);

// Fills, in the database's default transaction, each reference table that is
// still empty (a table with rows is left alone). Raises db::EDatabaseError.
void PreencherReferencias(db::TDatabase& banco);
