/*
 * Builds the statements the note windows write TBNFE, TBNFEDETS and TBNFE_REF with, and hands out
 * note and item keys from their counters. Menos removes columns from a list, MontarAtualizacao
 * generates the statements keyed by ID, and each Atualizacao function trims or replaces parts of
 * that result.
 */
#include "TabelasNFe.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "AtualizacaoSQL.h"
#include "Value.h"
#include "untDados.h"

namespace {

// Keeps the order of colunas and compares names by text, not by pointer; a name in fora that
// colunas lacks changes nothing.
std::vector<const char*> Menos(std::span<const char* const> colunas, std::span<const char* const> fora) {
  std::vector<const char*> resto;
  for (const char* c : colunas)
    if (std::none_of(fora.begin(), fora.end(), [c](const char* f) { return std::string_view(c) == f; }))
      resto.push_back(c);
  return resto;
}

// The counter's code comes back as text and is read as a 64-bit integer, then narrowed to int.
int Chave(TdmDados& dados, std::string_view contador, std::int16_t largura) {
  const std::string texto = dados.ProximoCodigo(contador, largura);
  return static_cast<int>(db::TValue::Text(texto).ToInt64(contador));
}

}  // namespace

int NovaChaveNFe(TdmDados& dados) { return Chave(dados, kContadorNFe, kLarguraContadorNFe); }

int NovaChaveItemNFe(TdmDados& dados) { return Chave(dados, kContadorItemNFe, kLarguraContadorItemNFe); }

void AtualizacaoNFeEntrada(db::TUpdateSQL& update) {
  MontarAtualizacao(update, "TBNFE", Menos(kColunasTBNFE, kColunasSoGerenciamento), "ID");
  // A note sent while it was open here keeps its authorisation: the change
  // then touches no row and is refused.
  update.ModifySQL += " and coalesce(TRANSMITIDA, '') <> 'SIM'";
}

void AtualizacaoNFeGerenciamento(db::TUpdateSQL& update) {
  // The full set is built apart and only its modify statement is copied into the cleared update,
  // so insert, delete and refresh stay empty.
  db::TUpdateSQL todos;
  MontarAtualizacao(todos, "TBNFE", Menos(kColunasTBNFE, kColunasSoEntrada), "ID");
  update = {};
  update.ModifySQL = todos.ModifySQL;
}

void AtualizacaoItensNFe(db::TUpdateSQL& update) { MontarAtualizacao(update, "TBNFEDETS", kColunasTBNFEDETS, "ID"); }

void AtualizacaoReferenciasNFe(db::TUpdateSQL& update) {
  MontarAtualizacao(update, "TBNFE_REF", kColunasTBNFE_REF, "ID");
  // Modify and delete keep ID; the insert is rebuilt from every column but ID, and the refresh is
  // dropped.
  db::TUpdateSQL semChave;
  MontarAtualizacao(semChave, "TBNFE_REF", Menos(kColunasTBNFE_REF, std::array{"ID"}), "ID");
  update.InsertSQL = semChave.InsertSQL;
  update.RefreshSQL.clear();
}
