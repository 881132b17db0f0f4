/*
 * Reads the shipped municipality and CST tab-separated lists and answers lookups from the
 * municipality list, which a function-local static holds once read. A state's code is always taken
 * as a municipality code divided by 100000, so 3512345 gives 35. PreencherReferencias fills three
 * tables with parameterised inserts, each only when a one-row probe finds it empty. LinhasTsv
 * feeds both the municipality parser and the CST insert.
 */
#include "ReferenciasBanco.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "Database.h"
#include "EsquemaBanco.h"
#include "Query.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

// The fields of each line after the header; empty lines are skipped.
std::vector<std::vector<std::string_view>> LinhasTsv(std::string_view tsv) {
  std::vector<std::vector<std::string_view>> linhas;
  bool cabecalho = true;
  while (!tsv.empty()) {
    const std::size_t fim = tsv.find('\n');
    std::string_view linha = tsv.substr(0, fim);
    // Without a newline the rest of the text is the last line; otherwise the newline itself is
    // consumed too.
    tsv.remove_prefix(fim == std::string_view::npos ? tsv.size() : fim + 1);
    // Lines ending in CR LF lose the CR, so the last field carries no stray '\r'.
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (linha.empty()) continue;
    // std::exchange yields true only once, so the first non-empty line (the header) is dropped
    // even when blank lines come before it.
    if (std::exchange(cabecalho, false)) continue;
    std::vector<std::string_view> campos;
    // Each tab ends a field, so "1\tA\t" gives {"1", "A", ""} and a line without tabs gives one
    // field.
    for (std::size_t tab; (tab = linha.find('\t')) != std::string_view::npos; linha.remove_prefix(tab + 1))
      campos.push_back(linha.substr(0, tab));
    campos.push_back(linha);
    linhas.push_back(std::move(campos));
  }
  return linhas;
}

std::vector<TMunicipio> LerMunicipios() {
  std::vector<TMunicipio> lista;
  for (const auto& campos : LinhasTsv(ListaMunicipiosTsv())) {
    TMunicipio m;
    const std::string_view codigo = campos.at(0);
    // campos.at(0) always exists, since every line yields at least one field. A line with a field
    // count other than 3, or a code that does not begin with a number, throws naming the code.
    if (campos.size() != 3 || std::from_chars(codigo.data(), codigo.data() + codigo.size(), m.Codigo).ec != std::errc{})
      throw std::logic_error("Lista de municípios inválida: " + std::string(codigo));
    m.UF = campos[1];
    m.Nome = campos[2];
    lista.push_back(std::move(m));
  }
  return lista;
}

// Upper case without accents, for a search that the user types as he can.
std::string Chave(std::string_view texto) { return utf8::Upper(utf8::Trim(RemoverAcentos(texto, false))); }

bool TabelaVazia(db::TDatabase& banco, const std::string& tabela) {
  db::TQuery q;
  q.SetDatabase(&banco);
  // Reads at most one row, so the check costs the same however large the table is.
  q.SetSQL("select first 1 1 from " + tabela);
  q.Open();
  return q.IsEmpty();
}

void Inserir(db::TDatabase& banco, std::string_view sql, const std::vector<std::vector<std::string>>& linhas) {
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetSQL(sql);
  for (const auto& valores : linhas) {
    // The parameter names P0, P1, … follow the value's position in the row.
    for (std::size_t i = 0; i < valores.size(); ++i) q.ParamByName("P" + std::to_string(i)).SetAsString(valores[i]);
    q.ExecSQL();
  }
}

}  // namespace

const std::vector<TMunicipio>& ListaMunicipios() {
  // Built on the first call. If LerMunicipios throws, the static stays uninitialised and the next
  // call tries again.
  static const std::vector<TMunicipio> lista = LerMunicipios();
  return lista;
}

int CodigoUF(std::string_view uf) {
  static const std::map<std::string, int, std::less<>> codigos = [] {
    std::map<std::string, int, std::less<>> m;
    // emplace keeps the first code seen for a state; every municipality of a state shares that
    // prefix.
    for (const TMunicipio& mun : ListaMunicipios()) m.emplace(mun.UF, mun.Codigo / 100000);
    return m;
  }();
  // Trimmed and upper-cased first, so " sp" finds the same entry as "SP".
  const auto it = codigos.find(utf8::Upper(utf8::Trim(uf)));
  return it == codigos.end() ? 0 : it->second;
}

std::vector<const TMunicipio*> ProcurarMunicipios(std::string_view uf, std::string_view texto) {
  const std::string procurado = Chave(texto);
  std::vector<const TMunicipio*> contem;
  // A blank or accent-only search text matches nothing instead of every name.
  if (procurado.empty()) return contem;
  for (const TMunicipio& m : ListaMunicipios()) {
    if (!utf8::SameText(m.UF, utf8::Trim(uf))) continue;
    const std::string nome = Chave(m.Nome);
    // An exact name wins at once, discarding the partial matches gathered so far.
    if (nome == procurado) return {&m};
    if (nome.find(procurado) != std::string::npos) contem.push_back(&m);
  }
  return contem;
}

const TMunicipio* MunicipioPorCodigo(int codigo) {
  const auto& lista = ListaMunicipios();
  const auto it = std::find_if(lista.begin(), lista.end(), [&](const TMunicipio& m) { return m.Codigo == codigo; });
  return it == lista.end() ? nullptr : &*it;
}

void PreencherReferencias(db::TDatabase& banco) {
  // Each table is checked on its own, so a database with some tables filled gets only the missing
  // ones.
  if (TabelaVazia(banco, "IBGE_UF_ESTADO")) {
    std::map<int, std::string> estados;
    // The std::map yields the states ordered by code, one row each.
    for (const TMunicipio& m : ListaMunicipios()) estados.emplace(m.Codigo / 100000, m.UF);
    std::vector<std::vector<std::string>> linhas;
    for (const auto& [codigo, uf] : estados) linhas.push_back({std::to_string(codigo), uf});
    Inserir(banco, "insert into IBGE_UF_ESTADO (CODIGO_UF_IBGE, UF) values (:P0, :P1)", linhas);
  }
  if (TabelaVazia(banco, "IBGE_MUNICIPIOS")) {
    std::vector<std::vector<std::string>> linhas;
    for (const TMunicipio& m : ListaMunicipios())
      linhas.push_back({std::to_string(m.Codigo), std::to_string(m.Codigo / 100000), m.Nome});
    Inserir(banco, "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (:P0, :P1, :P2)", linhas);
  }
  if (TabelaVazia(banco, "CST_PIS_COFINS")) {
    std::vector<std::vector<std::string>> linhas;
    for (const auto& campos : LinhasTsv(ListaCstPisCofinsTsv()))
      linhas.push_back({std::string(campos.at(0)), std::string(campos.at(1))});
    Inserir(banco, "insert into CST_PIS_COFINS (ID, DESCRICAO) values (:P0, :P1)", linhas);
  }
}
