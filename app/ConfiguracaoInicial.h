#pragma once
// The settings another program of the family used to keep: the company row
// (TB_SPEDF_EMPRESA), the general options row (TBOPCOESGERAIS) and the note
// counters, as read from and written to the database. The questions that fill
// them live with the NF-e windows, which own the fiscal checks they need.

#include <string>
#include <utility>
#include <vector>

namespace db {
class TDatabase;
}

struct TConfiguracaoInicial {
  // The company row.
  std::string Nome, Fantasia, CNPJ, IE, UF, Endereco, Numero, Complemento, Bairro, CEP, Fone, Email;
  int CodMunicipio = 0;
  std::string NomeCidade;
  std::string Regime = "crtSimplesNacional";  // the regime value's name
  int Ambiente = 0;                           // column NFE: 0 test (homologation), 1 production
  int Serie = 1;
  long long ProximoNumero = 1;
  // The general options.
  std::string PadraoCidade, PadraoUF, PadraoCEP;
  int IbgeCidade = 0;  // municipality code; IBGEUF is its state's code
  std::string CfopVenda, CsosnVenda, CstPisVenda, CstCofinsVenda;
  int PesquisaPadrao = 1;  // 1 starts with, 2 contains, 3 ends with
};

// The columns and values to write, as text (the company row; the options row).
std::vector<std::pair<std::string, std::string>> ValoresEmpresa(const TConfiguracaoInicial& config);
std::vector<std::pair<std::string, std::string>> ValoresOpcoes(const TConfiguracaoInicial& config);

// Reads what the database holds (a missing row or null column keeps the
// value given), in the database's default transaction.
void LerConfiguracaoInicial(db::TDatabase& banco, TConfiguracaoInicial& config);

// Writes the company row (the first one, by ID), the options row (made when
// missing) and the counters of the series and the next note number, in the
// database's default transaction; the caller commits. Raises
// std::invalid_argument when the next number is not above the highest note
// already in the database, db::EDatabaseError on a database failure.
void GravarConfiguracaoInicial(db::TDatabase& banco, const TConfiguracaoInicial& config);
