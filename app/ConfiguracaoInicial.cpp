/*
 * Turns the first-run settings into the column and text pairs written to the company row and to
 * the general options row. Numbers go in as decimal text, and neither list names ID, the series or
 * the note counters, which the database writer handles.
 */
#include "ConfiguracaoInicial.h"

std::vector<std::pair<std::string, std::string>> ValoresEmpresa(const TConfiguracaoInicial& c) {
  return {{"NOME_EMPRESA", c.Nome},
          {"FANTASIA", c.Fantasia},
          {"CNPJ", c.CNPJ},
          {"IE", c.IE},
          {"UF", c.UF},
          {"COD_MUNICIPIO", std::to_string(c.CodMunicipio)},
          {"NOME_CIDADE", c.NomeCidade},
          {"ENDERECO", c.Endereco},
          {"NUMERO", c.Numero},
          {"COMPLEMENTO", c.Complemento},
          {"BAIRRO", c.Bairro},
          {"CEP", c.CEP},
          {"FONE", c.Fone},
          {"EMAIL", c.Email},
          {"REGIME", c.Regime},
          {"NFE", std::to_string(c.Ambiente)}};
}

std::vector<std::pair<std::string, std::string>> ValoresOpcoes(const TConfiguracaoInicial& c) {
  // IBGEUF is taken as the leading digits of the municipality code: integer division of a
  // seven-digit code such as 1234567 by 100000 gives 12.
  return {{"PADRAO_CIDADE", c.PadraoCidade},
          {"PADRAO_UF", c.PadraoUF},
          {"PADRAO_CEP", c.PadraoCEP},
          {"IBGECIDADE", std::to_string(c.IbgeCidade)},
          {"IBGEUF", std::to_string(c.IbgeCidade / 100000)},
          {"CFOP_VENDA", c.CfopVenda},
          {"CSOSN_VENDA", c.CsosnVenda},
          {"CST_PIS_VENDA", c.CstPisVenda},
          {"CST_COFINS_VENDA", c.CstCofinsVenda},
          {"PESQUISA_PADRAO", std::to_string(c.PesquisaPadrao)}};
}
