#pragma once
// A fresh main database: the schema script plus the rows the program needs to
// start (the company row, the first operator and the options of one terminal)
// and the reference tables (states, municipalities, PIS/COFINS situations);
// and a fresh picture database, which needs no rows.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConfiguracaoInicial.h"
#include "untDados.h"

struct TNovoBanco {
  std::string Caminho;  // the file to create; an existing file is refused
  // The first operator. Both are upper-cased, as the login box types them; the
  // password (1 to 10 characters, as the login box takes) is stored as a hash.
  std::string Operador = "ADMIN";
  std::string SenhaOperador;
  // Terminal code of the TBOPCOES row (the CAIXA of Config.dat).
  std::string Caixa = "001";
  // Columns of the company row (TB_SPEDF_EMPRESA) and their values as text.
  // Unset: ID 1, NFE 0 (test environment), NOME_EMPRESA and CNPJ empty.
  std::vector<std::pair<std::string, std::string>> Empresa;
  // When given, the company row, the general options and the note counters
  // are written from it after the columns above.
  std::optional<TConfiguracaoInicial> Configuracao;
  // Fills the reference tables (a database for a test that brings its own few
  // rows leaves them empty).
  bool Referencias = true;
};

// Raises std::invalid_argument for a bad operator, password or company column,
// EConvertError for a company value that does not read as its column's number,
// and db::EDatabaseError for a database failure; a half-made file is removed.
void CriarBancoDados(const TNovoBanco& novo, const TConfigDados& config = LerConfigDados());

// The picture database at `caminho`; an existing file is refused. Raises
// db::EDatabaseError for a database failure; a half-made file is removed.
void CriarBancoImagens(const std::string& caminho, const TConfigDados& config = LerConfigDados());

// Writes Config.dat and server.dat in `pasta`, both naming `caminho` with terminal
// `caixa`; raises std::invalid_argument when either holds ';' or a line break.
void GravarArquivosCaminho(const std::string& pasta, const std::string& caminho, const std::string& caixa);

// Points `banco` at `caminho` with the configured user and password, `tr` (which
// rolls back unless committed) as its default transaction; opens nothing.
void PrepararConexao(db::TDatabase& banco, db::TTransaction& tr, const std::string& caminho,
                     const TConfigDados& config);

// Inserts one row of `tabela` whose columns take these texts, in the
// database's default transaction. Raises db::EDatabaseError.
void InserirLinha(db::TDatabase& banco, const std::string& tabela,
                  const std::vector<std::pair<std::string, std::string>>& colunas);
