#pragma once
// A scratch main database seeded for building notes: one company in Ceará, a
// few products, and helpers that insert note, item and reference rows with
// sensible defaults that each test overrides column by column. The current
// note is read as the management window reads it, through a dataset over
// TBNFE with the window's own update statement.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "DanfeFalso.h"
#include "DialogosRoteiro.h"
#include "Query.h"
#include "TabelasNFe.h"
#include "TestDatabase.h"
#include "ZetaNFe.h"
#include "untGerenciarNFeMontar.h"

// Column name → SQL literal ("'TEXT'", "12.50", "null").
using TColunas = std::map<std::string, std::string>;

class MontagemNFe : public dbtest::ConnectedDatabase {
 public:
  MontagemNFe() {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
    Inserir("TB_SPEDF_EMPRESA", {{"ID", "1"},
                                 {"NOME_EMPRESA", "'GAS E AGUA DO CEARA LTDA'"},
                                 {"FANTASIA", "'GAS CEARA'"},
                                 {"CNPJ", std::string("'") + kCnpjEmpresaTeste + "'"},
                                 {"UF", "'CE'"},
                                 {"IE", "'060000015'"},
                                 {"COD_MUNICIPIO", "2304400"},
                                 {"NOME_CIDADE", "'FORTALEZA'"},
                                 {"CEP", "'60115000'"},
                                 {"ENDERECO", "'AV DOM MANUEL'"},
                                 {"NUMERO", "'100'"},
                                 {"BAIRRO", "'CENTRO'"},
                                 {"FONE", "'8532210000'"},
                                 {"IND_ATV", "1"},
                                 {"NFE", "0"}});
    Inserir("TBPRODUTOS", {{"COD", "'00000001'"}, {"BARRAS", "'7891000315507'"}, {"NCM", "'22011000'"}});
    Inserir("TBPRODUTOS", {{"COD", "'00000002'"}, {"BARRAS", "'789100031550'"}, {"NCM", "'61091000'"}});
    Inserir("TBPRODUTOS", {{"COD", "'00000003'"}, {"NCM", "'27111910'"}});
    auto& c = nfe.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    c.Certificados().SetSenha(kSenhaCertificadosTeste);
    c.Arquivos().PathNFe = pasta.File("notas");
    // The window's printer prints portrait, which the note states in tpImp.
    nfe.SetDANFE(&danfe);
    opcoes.PastaPrograma = pasta.Path();
    opcoes.Versao = "Fiscora 0.1.0";
  }
  ~MontagemNFe() override {
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  void Executar(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&database);
    q.SetSQL(sql);
    q.ExecSQL();
  }

  void Inserir(const std::string& tabela, const TColunas& colunas) {
    std::string nomes, valores;
    for (const auto& [nome, valor] : colunas) {
      nomes += (nomes.empty() ? "" : ", ") + nome;
      valores += (valores.empty() ? "" : ", ") + valor;
    }
    Executar("insert into " + tabela + " (" + nomes + ") values (" + valores + ")");
  }

  // A sale of one item to a natural person in Fortaleza; `colunas` replace or add columns.
  void Nota(int id, const TColunas& colunas = {}) {
    TColunas c = {{"ID", std::to_string(id)},
                  {"NUMERO", std::to_string(100 + id)},
                  {"SERIE", "1"},
                  {"TIPOMOV", "1"},
                  {"MODELO", "'55'"},
                  {"NATUREZA", "'VENDA'"},
                  {"PAGAMENTO", "'DINHEIRO'"},
                  {"DESTINO", "1"},
                  {"CNUMERO", "12345678"},
                  {"NOME_CLIENTE", "'JOSE DA SILVA'"},
                  {"CPFCNPJ", "'123.456.789-09'"},
                  {"ENDERECO", "'RUA DAS FLORES'"},
                  {"BAIRRO", "'ALDEOTA'"},
                  {"CEP", "60125000"},
                  {"CIDADE_IBGE", "2304400"},
                  {"NOME_CIDADE", "'FORTALEZA'"},
                  {"UF_SIGLA", "'CE'"},
                  {"DES_FONE", "'(85) 3333-4444'"},
                  {"FRETE", "9"},
                  {"VL_TOTAL_PRODUTOS", "10"},
                  {"VL_TOTAL_NOTA", "10"}};
    for (const auto& [nome, valor] : colunas) c[nome] = valor;
    Inserir("TBNFE", c);
  }

  // One unit of product 1 at 10.00 without ICMS, CST 000 or CSOSN 102 by the regime set.
  void Item(int id, int idNota, const TColunas& colunas = {}) {
    TColunas c = {{"ID", std::to_string(id)},
                  {"IDNFE", std::to_string(idNota)},
                  {"PRODUTO", "'00000001'"},
                  {"COD_PROD_NFE", "'1'"},
                  {"DESCRICAO", "'AGUA MINERAL 20L'"},
                  {"QNT", "1"},
                  {"UND", "'UN'"},
                  {"ST", opcoes.RegimeNormal ? "'000'" : "'102'"},
                  {"CFOP", "'5102'"},
                  {"VL_UNT", "10"},
                  {"VL_TOTAL", "10"},
                  {"VL_TOTAL_BRUTO", "10"},
                  {"BC_ICMS", "100"},
                  {"AL_ICMS", "0"},
                  {"VL_ICMS", "0"},
                  {"VL_IPI", "0"},
                  {"CST_PIS", "49"},
                  {"CST_COFINS", "49"}};
    for (const auto& [nome, valor] : colunas) c[nome] = valor;
    Inserir("TBNFEDETS", c);
  }

  void Referencia(int idNota, const TColunas& colunas) {
    TColunas c = colunas;
    c["NUMNFE"] = std::to_string(idNota);
    Inserir("TBNFE_REF", c);
  }

  // Builds the note of that ID as the management window would, its row current.
  TResultadoMontagemNFe Montar(int id) {
    qrNFe.Close();
    qrNFe.SetDatabase(&database);
    qrNFe.SetSQL("select * from TBNFE where ID = :ID");
    AtualizacaoNFeGerenciamento(atualizacao);
    qrNFe.SetUpdateObject(&atualizacao);
    qrNFe.ParamByName("ID").SetAsInteger(id);
    qrNFe.Open();
    return MontarNFe(nfe, qrNFe, opcoes);
  }

  TRoteiroDialogos caixas;
  TempDir pasta{"montagem"};
  TZetaNFe nfe;
  DanfeFalso danfe;
  TOpcoesMontagemNFe opcoes;
  db::TUpdateSQL atualizacao;
  db::TQuery qrNFe;
};
