/*
 * Drives the first-run questionnaire with scripted keyboard input and checks both the
 * configuration it fills in and what the first run and a later reconfiguration write to the
 * database. The answers are joined into newline-ended text and read by a TPerguntas over string
 * streams, so each string is one typed line and an empty one takes the offered default. The
 * answers must come in the order the questions are asked: company data first, then the defaults.
 * Database tests point FISCORA_DADOS at a temporary folder, let PrimeiroUso create the database
 * there, and read single values back through Banco.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "ComandoConfigurar.h"
#include "ConfiguracaoInicial.h"
#include "Database.h"
#include "PasswordHash.h"
#include "PerguntasConfiguracao.h"
#include "PerguntasTerminal.h"
#include "Query.h"
#include "ReferenciasBanco.h"
#include "Transaction.h"
#include "untDados.h"

namespace {

// Ends every answer with a newline, the last one included, so each becomes exactly one line for
// the questions; an empty vector gives empty text.
std::string Linhas(const std::vector<std::string>& respostas) {
  std::string texto;
  for (const std::string& r : respostas) texto += r + "\n";
  return texto;
}

// The answers a new user types on the first run; "" is Enter on the default.
const std::vector<std::string> kEmpresa = {"Mercearia Ação Ltda", "", "11.222.333/0001-81", "sp", "110.042.490.114",
                                           // the address: the municipality by name without accents
                                           "Sao Paulo", "Praça da Sé", "100", "", "Sé", "01001-000", "(11) 3333-4444",
                                           "contato@mercearia.com.br"};
// Regime, environment, series, next number; the registers' defaults.
const std::vector<std::string> kPadroes(12, "");

// Concatenates the parts in the order given. For example, the 13 company answers and the 12
// defaults give 25 lines.
std::vector<std::string> Juntar(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> todas;
  for (const auto& p : partes) todas.insert(todas.end(), p.begin(), p.end());
  return todas;
}

// Takes config by value and returns the filled copy, so a starting configuration can be passed in
// without the caller's object changing. The prompts and messages are copied to *saida only when a
// pointer is given.
TConfiguracaoInicial Perguntar(const std::vector<std::string>& respostas, std::string* saida = nullptr,
                               TConfiguracaoInicial config = {}) {
  std::istringstream entrada(Linhas(respostas));
  std::ostringstream texto;
  TPerguntas perguntas(entrada, texto);
  PerguntarConfiguracao(perguntas, config);
  if (saida) *saida = texto.str();
  return config;
}

// Opens the database at a path with the user and password from LerConfigDados. The transaction and
// the database are made each other's defaults before any query runs.
class Banco {
 public:
  explicit Banco(const std::string& caminho) {
    const TConfigDados c = LerConfigDados();
    banco.DatabaseName = caminho;
    banco.Params = {"user_name=" + c.Usuario, "password=" + c.Senha};
    tr.SetDefaultDatabase(&banco);
    banco.SetDefaultTransaction(&tr);
  }
  ~Banco() { banco.Close(); }
  // Returns only the first column of the first row as text, with "<null>" for SQL null. It commits
  // after each read, so no transaction stays open between reads.
  std::string Ler(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&banco);
    q.SetSQL(sql);
    q.Open();
    const std::string valor = q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
    q.Close();
    tr.Commit();
    return valor;
  }

  db::TTransaction tr;
  db::TDatabase banco;
};

// Enter on the second answer copies Nome into Fantasia. "11.222.333/0001-81" loses its
// punctuation, "sp" is upper-cased, and "Sao Paulo" typed without accents resolves to the accented
// name and its code.
TEST(PerguntasIniciais, EnterTakesTheDefaultsAndEveryAnswerIsChecked) {
  std::string saida;
  const TConfiguracaoInicial c = Perguntar(Juntar({kEmpresa, kPadroes}), &saida);
  EXPECT_EQ(c.Nome, "Mercearia Ação Ltda");
  EXPECT_EQ(c.Fantasia, "Mercearia Ação Ltda");
  EXPECT_EQ(c.CNPJ, "11222333000181");
  EXPECT_EQ(c.UF, "SP");
  EXPECT_EQ(c.IE, "110042490114");
  EXPECT_EQ(c.CodMunicipio, 3550308);
  EXPECT_EQ(c.NomeCidade, "São Paulo");
  EXPECT_EQ(c.Numero, "100");
  EXPECT_EQ(c.Complemento, "");
  EXPECT_EQ(c.CEP, "01001000");
  EXPECT_EQ(c.Fone, "1133334444");
  EXPECT_EQ(c.Regime, "crtSimplesNacional");
  EXPECT_EQ(c.Ambiente, 0);  // homologation unless chosen
  EXPECT_EQ(c.Serie, 1);
  EXPECT_EQ(c.ProximoNumero, 1);
  // The options follow the company's address and regime.
  EXPECT_EQ(c.PadraoUF, "SP");
  // The default city is kept upper-cased, while NomeCidade keeps the catalogue spelling.
  EXPECT_EQ(c.PadraoCidade, "SÃO PAULO");
  EXPECT_EQ(c.IbgeCidade, 3550308);
  EXPECT_EQ(c.PadraoCEP, "01001000");
  EXPECT_EQ(c.CfopVenda, "5102");
  EXPECT_EQ(c.CsosnVenda, "0102");
  EXPECT_EQ(c.CstPisVenda, "49");
  EXPECT_EQ(c.CstCofinsVenda, "49");
  EXPECT_EQ(c.PesquisaPadrao, 1);
  EXPECT_NE(saida.find("Simples Nacional"), std::string::npos);  // the regime by its printed name
}

// Each case slips wrong answers in before the good one at indice. Every wrong answer must be
// refused with the message and the question asked again until the original answer arrives. Had one
// been accepted, every later answer would shift by a line.
TEST(PerguntasIniciais, WrongAnswersAreAskedAgain) {
  struct Caso {
    std::size_t indice;  // the answer of kEmpresa replaced by the wrong ones
    std::vector<std::string> erradas;
    const char* mensagem;
  } const casos[] = {
      {0, {""}, "Resposta obrigatória."},
      {2, {"11.222.333/0001-82", "1122233300018"}, "CNPJ inválido"},
      {3, {"XX", "São"}, "Informe a sigla de um dos 27 estados"},
      {4, {"110042490115", "ABC"}, "Inscrição estadual inválida para SP."},
      {5, {"Cidade Que Não Existe"}, "Nenhum município de SP com esse nome."},
      {5, {"a"}, "digite mais do nome"},
      {6, {std::string(61, 'R')}, "No máximo 60 caracteres."},
      {7, {"12345"}, "No máximo 4 caracteres."},
      {10, {"0100100", "010010000"}, "O CEP deve ter 8 dígitos."},
      {11, {"3333444"}, "O telefone deve ter 10 a 11 dígitos."},
      {12, {"contato", "a@b", "@mercearia.com", "a b@c.com"}, "Informe um e-mail"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    std::vector<std::string> respostas = kEmpresa;
    // For example, indice 2 puts the two bad CNPJs where kEmpresa's CNPJ was, followed by the good
    // one.
    respostas.insert(respostas.begin() + static_cast<std::ptrdiff_t>(c.indice), c.erradas.begin(), c.erradas.end());
    std::string saida;
    const TConfiguracaoInicial config = Perguntar(Juntar({respostas, kPadroes}), &saida);
    EXPECT_NE(saida.find(c.mensagem), std::string::npos) << saida;
    // These two values come out right only if every answer after the inserted ones lined up with
    // its question.
    EXPECT_EQ(config.CNPJ, "11222333000181");
    EXPECT_EQ(config.CodMunicipio, 3550308);
  }
}

TEST(PerguntasIniciais, AListOfMunicipalitiesIsChosenByNumberAndIsentoIsKept) {
  std::vector<std::string> respostas = kEmpresa;
  respostas[3] = "MG";
  respostas[4] = "isento";
  respostas[5] = "ouro";  // several in MG: the list, then the number
  // "9999" is a list choice out of range, so it must bring the "Escolha um número de 1 a" message.
  // The empty line inserted next is a placeholder replaced below by the real position.
  respostas.insert(respostas.begin() + 6, "9999");
  respostas.insert(respostas.begin() + 7, "");
  std::string saida;
  // The position of Ouro Preto in the list the program shows.
  const auto lista = ProcurarMunicipios("MG", "ouro");
  // The list is numbered from 1, so a match at index i is answered as i + 1. A posicao still at 0
  // means no match, and the assert stops the test.
  std::size_t posicao = 0;
  for (std::size_t i = 0; i < lista.size(); ++i)
    if (lista[i]->Codigo == 3146107) posicao = i + 1;
  ASSERT_GT(posicao, 0u);
  respostas[7] = std::to_string(posicao);
  const TConfiguracaoInicial c = Perguntar(Juntar({respostas, kPadroes}), &saida);
  EXPECT_NE(saida.find("Escolha um número de 1 a"), std::string::npos);
  EXPECT_EQ(c.IE, "ISENTO");
  EXPECT_EQ(lista.size(), 7u);
  EXPECT_EQ(c.CodMunicipio, 3146107);
  EXPECT_EQ(c.NomeCidade, "Ouro Preto");
  EXPECT_EQ(c.PadraoUF, "MG");
  EXPECT_EQ(c.IbgeCidade, 3146107);
}

// Positions 0 to 3 of the defaults are regime, environment, series and next number. Answering "2"
// for the environment stores Ambiente 1, where Enter stored 0.
TEST(PerguntasIniciais, TheNormalRegimeProposesItsOwnCodes) {
  std::vector<std::string> padroes = kPadroes;
  padroes[0] = "2";  // Regime Normal
  padroes[1] = "2";  // production
  padroes[2] = "3";
  padroes[3] = "120";
  const TConfiguracaoInicial c = Perguntar(Juntar({kEmpresa, padroes}));
  EXPECT_EQ(c.Regime, "crtRegimeNormal");
  EXPECT_EQ(c.Ambiente, 1);
  EXPECT_EQ(c.Serie, 3);
  EXPECT_EQ(c.ProximoNumero, 120);
  EXPECT_EQ(c.CsosnVenda, "000");
  EXPECT_EQ(c.CstPisVenda, "01");
  EXPECT_EQ(c.CstCofinsVenda, "01");
}

// One answer and then the end of input must raise runtime_error rather than loop or fill in
// defaults.
TEST(PerguntasIniciais, AnEndedInputStopsTheQuestions) { EXPECT_THROW(Perguntar({"Mercearia"}), std::runtime_error); }

// Each test gets a fresh temporary folder as FISCORA_DADOS, and the variable is removed
// afterwards.
class PrimeiraExecucao : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override { setenv("FISCORA_DADOS", dir.Path().c_str(), 1); }
  void TearDown() override { unsetenv("FISCORA_DADOS"); }

  // primeira true runs PrimeiroUso on the empty folder. false runs Reconfigurar on the FISCORA.FDB
  // that an earlier call created there.
  void Executar(const std::vector<std::string>& respostas, bool primeira) {
    std::istringstream entrada(Linhas(respostas));
    std::ostringstream saida;
    TPerguntas perguntas(entrada, saida);
    if (primeira)
      PrimeiroUso(perguntas, dir.Path());
    else
      Reconfigurar(perguntas, dir.File("FISCORA.FDB"));
  }
};

TEST_F(PrimeiraExecucao, CreatesTheDatabaseWithItsReferencesAndAsksAgainKeepingTheValues) {
  // The three extra answers are Enter on the first operator's name, then the password and its
  // confirmation.
  Executar(Juntar({kEmpresa, kPadroes, {"", "abc123", "abc123"}}), true);
  EXPECT_EQ(ReadFile(dir.Path() / "Config.dat"), dir.File("FISCORA.FDB") + ";001\n");
  {
    // The block closes this connection before Reconfigurar opens the same database.
    Banco b(dir.File("FISCORA.FDB"));
    EXPECT_EQ(b.Ler("select count(*) from IBGE_UF_ESTADO"), "27");
    EXPECT_EQ(b.Ler("select count(*) from IBGE_MUNICIPIOS"), "5570");
    EXPECT_EQ(b.Ler("select MUNICIPIO from IBGE_MUNICIPIOS where COD_MUN_IBGE = 3550308"), "São Paulo");
    EXPECT_EQ(b.Ler("select count(*) from CST_PIS_COFINS"), "33");
    EXPECT_EQ(b.Ler("select count(*) from NCM"), "0");
    EXPECT_EQ(b.Ler("select IE || '|' || COD_MUNICIPIO || '|' || NOME_CIDADE || '|' || REGIME || '|' || NFE "
                    "from TB_SPEDF_EMPRESA"),
              "110042490114|3550308|São Paulo|crtSimplesNacional|0");
    EXPECT_EQ(b.Ler("select PADRAO_CIDADE || '|' || IBGECIDADE || '|' || IBGEUF || '|' || CFOP_VENDA || '|' || "
                    "CSOSN_VENDA || '|' || CST_PIS_VENDA || '|' || PESQUISA_PADRAO from TBOPCOESGERAIS"),
              "SÃO PAULO|3550308|35|5102|0102|49|1");
    // The password typed as "abc123" must verify as "ABC123" against the stored SENHA.
    EXPECT_TRUE(crypto::VerifyPassword("ABC123", b.Ler("select SENHA from TBUSER where NOME = 'ADMIN'")));
  }
  // Asked again: Enter everywhere keeps everything; the next number moves on.
  std::vector<std::string> enter(kEmpresa.size() + kPadroes.size(), "");
  enter[kEmpresa.size() + 3] = "57";
  Executar(enter, false);
  Banco b(dir.File("FISCORA.FDB"));
  EXPECT_EQ(b.Ler("select NOME_EMPRESA || '|' || CEP || '|' || FONE from TB_SPEDF_EMPRESA"),
            "Mercearia Ação Ltda|01001000|1133334444");
  // Asking for 57 as the next number stores 56 in the NUMNFE counter, one below it.
  EXPECT_EQ(b.Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "56");
  // The reference tables are not loaded a second time.
  EXPECT_EQ(b.Ler("select count(*) from IBGE_MUNICIPIOS"), "5570");
}

TEST_F(PrimeiraExecucao, ANextNumberAlreadyUsedIsRefused) {
  Executar(Juntar({kEmpresa, kPadroes, {"", "abc123", "abc123"}}), true);
  {
    Banco b(dir.File("FISCORA.FDB"));
    db::TQuery q;
    q.SetDatabase(&b.banco);
    // Note 80 of series 1 now exists, so 80 must be refused as the next number and the extra "81"
    // answer is read instead.
    q.SetSQL("insert into TBNFE (ID, NUMERO, SERIE) values (1, 80, 1)");
    q.ExecSQL();
    b.tr.Commit();
  }
  std::vector<std::string> enter(kEmpresa.size() + kPadroes.size(), "");
  enter[kEmpresa.size() + 3] = "80";
  enter.push_back("81");  // asked again after the refusal
  Executar(enter, false);
  Banco b(dir.File("FISCORA.FDB"));
  // Next number 81 stores 80, one below it.
  EXPECT_EQ(b.Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "80");
}

}  // namespace
