/*
 * Builds the update statements for the products table. The column list is handed with TBPRODUTOS
 * and the key COD to MontarAtualizacao. A separate list names the one column given a fixed
 * database value.
 */
#include "ComandosProdutos.h"

#include <array>

#include "AtualizacaoSQL.h"

namespace {

// The columns in the table's order.
// clang-format off
constexpr std::array<const char*, 85> kColunas = {
    "COD", "BARRAS", "REFERENCIA", "NUMFAB", "GRUPO", "SUBGRUPO", "DESCRICAO", "APLICACAO", "DESCABREV",
    "CUSTO", "CUSTOMEDIO", "PRECO", "ESTOQUE", "ESTOQUEMIN", "ESTOQUEIDEAL", "PROMOCAO", "COMISSAO",
    "VALIPROM", "QUANTPROMO", "ULTFORN", "DESCONTO", "PRECOPOM", "ICMS", "IPI", "ESTUSO", "RELACAO",
    "CUSTO_C", "CUSCOMEDIO_C", "PRECO_C", "MARGEM_C", "UNIDADE_C", "MARGEM", "ESTOQUEMIN_C",
    "ESTOQUEIDEAL_C", "ICMS_SUBS", "SIT_TRIBUTARIA", "ICMS_RED", "IMPOSTOFIXO", "PESOLIQUIDO", "PESOBRUTO",
    "USUARIO", "COMPOSTO", "IPI_COD", "UND", "UNDC", "MARGEMREAL", "MARGEMREAL_C", "ULTREAJUSTE",
    "CODESTOQUE", "MARCA", "CODBALANCA", "ULT_ATLZ", "ULT_ALTERCAO_CUSTO", "ULT_REAJUSTE", "CURVA", "ATIVO",
    "LOCAL", "PESAVEL", "SERVICO", "CFOP", "ISSQN", "ALIC_ICMS_ST", "TRUNCA_ARREDONDA", "PRODUCAO", "PIS",
    "CONFINS", "NCM", "CSON", "CUSTO_NOTA_VRJ", "CUSTO_NOTA_ATC", "TRIBUTOS", "MATPRIMA", "ITEMCONSUMO",
    "IMOBILIZADO", "GRADE", "CODGRADE", "CSTPIS", "CSTCOFINS", "CLASSIFICACAO", "UNIDADE", "INFORMACOES",
    "UNCOMPRA", "QEMBALAGEM", "CEST", "TR"};
// clang-format on

}  // namespace

// A new TUpdateSQL is built on each call and returned by value, filled by MontarAtualizacao from
// the table name, the columns and the key column COD.
db::TUpdateSQL ComandosProdutos() {
  db::TUpdateSQL up;
  MontarAtualizacao(up, "TBPRODUTOS", kColunas, "COD");
  return up;
}

// A fresh vector on each call, holding a single pair: ESTOQUE with integer zero.
std::vector<std::pair<std::string, db::TValue>> ColunasDoBancoProdutos() {
  return {{"ESTOQUE", db::TValue::Integer(0)}};
}
