/*
 * Tests for the data module TdmDados and the two helpers that prepare its files:
 * GravarArquivosCaminho writes the path files and CriarBancoDados builds a new database. The
 * fixture gives each test its own temporary folder with a copy of the template database, plus
 * Config.dat and server.dat naming it. Start then builds the module with a hook that collects
 * every message text in boxes. The database file is the state the tests share: two modules opened
 * on it see each other's counters, and values written by one module are read back by the next. The
 * tests cover startup, the counters, the error messages and closing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CriacaoBanco.h"
#include "DbError.h"
#include "DialogosRoteiro.h"
#include "PasswordHash.h"
#include "RtlErrors.h"
#include "Script.h"
#include "untDados.h"

namespace {

namespace fs = std::filesystem;

// Binary mode writes "\r\n" and the byte-order mark exactly as given; the temporary stream is
// flushed and closed at the end of the statement, before the file is read.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class DataModule : public ::testing::Test {
 protected:
  // Declared before base because base's initializer calls dir.Path(), and members are initialized
  // in declaration order.
  TempDir dir;
  std::string base = (dir.Path() / "BDVALDRIN.FDB").string();
  // Texts passed to the message hook, in the order they arrive; Start clears it, so each check
  // sees only the newest module's messages.
  std::vector<std::string> boxes;

  // A copy of the build's first-start template (the same company, operator
  // and terminal in upper case).
  void SetUp() override {
    // copy_file throws if base already exists, which is why the case loop below removes base
    // before calling SetUp again.
    fs::copy_file(FISCORA_MODELO_BANCO_APP, base);
    // Terminal "002" is the CAIXA that tbCaminho later reads back and that selects this terminal's
    // TBOPCOES row.
    GravarArquivosCaminho(dir.Path().string(), base, "002");
  }

  // The database made here by the creation routine itself, from input typed
  // in lower case.
  void CriarComoPrimeiroInicio() {
    // CriarBancoDados refuses an existing file (see the last test), so the template copy has to go
    // first.
    fs::remove(base);
    TNovoBanco novo;
    novo.Caminho = base;
    novo.Operador = "gerente";
    novo.SenhaOperador = "abc123";
    novo.Caixa = "002";
    novo.Empresa = {{"NOME_EMPRESA", "Mercearia Ação Ltda"}, {"cnpj", "11222333000181"}, {"UF", "SP"}};
    // With no reference rows the new database holds only what creation itself writes, which the
    // next two tests check.
    novo.Referencias = false;  // the tests insert the few rows they read
    CriarBancoDados(novo);
  }

  // Starts from the stored configuration and points all three file names into the temporary
  // folder; BDAuxiliar.FDB is never created, so BDax stays disconnected.
  TConfigDados Config() const {
    TConfigDados c = LerConfigDados();
    c.ArquivoConfig = (dir.Path() / "Config.dat").string();
    c.ArquivoServidor = (dir.Path() / "server.dat").string();
    c.CaminhoImagens = (dir.Path() / "BDAuxiliar.FDB").string();
    return c;
  }

  // The lambda captures this, so the fixture must outlive every module it starts.
  std::unique_ptr<TdmDados> Start() {
    boxes.clear();
    return std::make_unique<TdmDados>(Config(), [this](const std::string& t) { boxes.push_back(t); });
  }
};

TEST_F(DataModule, StartsFromTheConfigurationFilesAndReadsTheCompany) {
  CriarComoPrimeiroInicio();
  auto dm = Start();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dm->BDValdrin.Connected());
  EXPECT_TRUE(dm->BDServer.Connected());
  // CaminhoImagens names a file that was never made, so only the picture connection fails and no
  // message is expected for it.
  EXPECT_FALSE(dm->BDax.Connected());  // no picture database here
  dm->qrEmpresa.Open();
  dm->qrEmpresa.Last();
  ASSERT_EQ(dm->qrEmpresa.RecordCount(), 1);
  EXPECT_EQ(dm->qrEmpresa.FieldByName("CNPJ").AsString() + " - " + dm->qrEmpresa.FieldByName("NOME_EMPRESA").AsString(),
            "11222333000181 - Mercearia Ação Ltda");
  EXPECT_EQ(dm->qrEmpresa.FieldByName("NFE").AsInteger(), 0);

  dm->qrOpcoes.Open();
  // A fresh database's options row defaults the standard search to 1.
  EXPECT_EQ(dm->qrOpcoes.FieldByName("PESQUISA_PADRAO").AsInteger(), 1);
}

TEST_F(DataModule, SeedRowsLetTheFirstOperatorAndTerminalIn) {
  CriarComoPrimeiroInicio();
  auto dm = Start();
  db::TQuery q;
  q.SetDatabase(&dm->BDValdrin);
  q.SetSQL("select * from TBUSER");
  q.Open();
  // The operator was typed as "gerente" and is stored upper-cased; the next lines show the
  // password is upper-cased before hashing too, so only "ABC123" verifies.
  ASSERT_TRUE(q.Locate("NOME", "GERENTE"));
  EXPECT_EQ(q.FieldByName("ACESSO").AsInteger(), 1);
  EXPECT_TRUE(crypto::VerifyPassword("ABC123", q.FieldByName("SENHA").AsString()));
  EXPECT_FALSE(crypto::VerifyPassword("abc123", q.FieldByName("SENHA").AsString()));

  dm->tbCaminho.Open();
  q.SetSQL({"select * from TBOPCOES", "where caixa = :caixa"});
  // CAIXA comes from Config.dat ("002"), and creation gave that terminal's options row the company
  // name as LOJA.
  q.ParamByName("caixa").SetAsString(dm->tbCaminho.Campo("CAIXA"));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("LOJA").AsString(), "Mercearia Ação Ltda");
}

TEST_F(DataModule, CountersGiveIncreasingValues) {
  auto dm = Start();
  // The first take of a counter with no row is 1, zero-padded to the requested width.
  EXPECT_EQ(dm->ProximoCodigo("nfe", 6), "000001");
  int last = 1;
  for (int i = 0; i < 30; ++i) {
    const int v = std::stoi(dm->ProximoCodigo("nfe", 6));
    EXPECT_EQ(v, last + 1);
    last = v;
  }
  // Names are matched in upper case.
  EXPECT_EQ(dm->ProximoCodigo("produtos", 8), "00000001");
  EXPECT_EQ(dm->ProximoCodigo("PRODUTOS", 8), "00000002");
  EXPECT_EQ(dm->ProximoCodigo("Clientes", 2), "001");
  EXPECT_EQ(dm->ProximoCodigo("Clientes", 2), "02");
  // Each call ends its own counter transaction and closes qrCodigos, whether it succeeds or fails.
  EXPECT_FALSE(dm->tsCodigos.InTransaction());
  EXPECT_FALSE(dm->qrCodigos.Active());
}

TEST_F(DataModule, PeekingTakesNothing) {
  auto dm = Start();
  dm->ProximoCodigo("numnfe", 6);
  // A peek returns the number the next take will get without storing it, so repeating it changes
  // nothing.
  EXPECT_EQ(dm->ConsultarProximoCodigo("numnfe", 6), "000002");
  EXPECT_EQ(dm->ConsultarProximoCodigo("numnfe", 6), "000002");
  EXPECT_EQ(dm->ProximoCodigo("numnfe", 6), "000002");
  // A peek on a name with no row answers 1.
  EXPECT_EQ(dm->ConsultarProximoCodigo("SERIENFE", 6), "000001");
  EXPECT_EQ(dm->ProximoCodigo("numnfe", 6), "000003");
}

TEST_F(DataModule, CounterValuesAreNeverCut) {
  auto dm = Start();
  db::TQuery q;
  q.SetDatabase(&dm->BDValdrin);
  q.SetSQL("update TBCODIGOS2 set COD = 999999 where TABELA = 'NFE'");
  q.ExecSQL();
  dm->BDTrans.Commit();
  // The width is only a minimum: 999999 + 1 has seven digits and comes back whole, not cut to
  // "000000".
  EXPECT_EQ(dm->ProximoCodigo("nfe", 6), "1000000");
  EXPECT_EQ(dm->ConsultarProximoCodigo("nfe", 6), "1000001");
}

TEST_F(DataModule, ACounterWithoutItsRowGetsOneAndNeverRepeats) {
  auto dm = Start();
  EXPECT_EQ(dm->ProximoCodigo("etiquetas", 4), "0001");
  EXPECT_EQ(dm->ProximoCodigo("ETIQUETAS", 4), "0002");
  // The peek does not advance the counter, so COD below still holds 2.
  EXPECT_EQ(dm->ConsultarProximoCodigo("etiquetas", 4), "0003");
  db::TQuery q;
  q.SetDatabase(&dm->BDValdrin);
  q.SetSQL("select ID, COD from TBCODIGOS2 where TABELA = 'ETIQUETAS'");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_GT(q.FieldByName("ID").AsInteger(), 9);
  // COD stores the last number handed out (2), not the next one.
  EXPECT_EQ(q.FieldByName("COD").AsInteger(), 2);
}

TEST_F(DataModule, TwoWorkstationsNeverTakeTheSameNumber) {
  // Two modules on the same file stand in for two workstations.
  auto first = Start();
  auto second = Start();
  // Creates the VENDAS row holding 1.
  first->ProximoCodigo("VENDAS", 8);
  // The first workstation reads the counter ...
  first->qrCodigos.ParamByName("CAMPO").SetAsString("VENDAS");
  first->qrCodigos.Open();
  first->qrCodigos.Edit();
  first->qrCodigos.FieldByName("COD").SetAsInteger(first->qrCodigos.FieldByName("COD").AsInteger() + 1);
  // ... the second takes that number meanwhile ...
  EXPECT_EQ(second->ProximoCodigo("VENDAS", 8), "00000002");
  // ... so the first cannot store it again.
  EXPECT_THROW(first->qrCodigos.Post(), db::EDatabaseError);
  first->qrCodigos.Cancel();
  // The refused Post leaves the first module's counter transaction open, so it has to be rolled
  // back before the next take.
  first->tsCodigos.Rollback();
  // The number the second module took is never given out again; the next one is 3.
  EXPECT_EQ(first->ProximoCodigo("VENDAS", 8), "00000003");
}

TEST_F(DataModule, ACounterErrorReachesTheCallerAndLeavesNothingOpen) {
  auto dm = Start();
  // Pointing the closed connection at a missing file makes the next take fail while connecting.
  dm->BDValdrin.Close();
  dm->BDValdrin.DatabaseName = (dir.Path() / "sumiu.fdb").string();
  EXPECT_THROW(dm->ProximoCodigo("nfe", 6), db::EDatabaseError);
  EXPECT_FALSE(dm->tsCodigos.InTransaction());
  // A name too long for its column fails at the insert.
  dm->BDValdrin.DatabaseName = base;
  EXPECT_THROW(dm->ProximoCodigo(std::string(21, 'X'), 6), db::EDatabaseError);
  EXPECT_FALSE(dm->tsCodigos.InTransaction());
  // After both failures the module still works, and the failed insert stored nothing: NFE still
  // starts at 1.
  EXPECT_EQ(dm->ProximoCodigo("nfe", 6), "000001");
}

// Only a missing row or a NULL counter means "first number": a counter that
// cannot be read must never hand out number 1 again.
TEST_F(DataModule, ACounterThatCannotBeReadIsAnErrorNotNumberOne) {
  const struct {
    const char* name;
    const char* script;
    // Picks which exception each call must raise.
    bool conversion;  // EConvertError, else EDatabaseError
  } cases[] = {
      {"a renamed column", "alter table TBCODIGOS2 alter column COD to CODIGO;", false},
      {"a counter that is not a number",
       "alter table TBCODIGOS2 alter COD type varchar(20);"
       "update TBCODIGOS2 set COD = 'abc' where TABELA = 'NFE';",
       true},
  };
  for (const auto& c : cases) {
    {
      // A separate connection applies the damage and is closed at the end of the block, before the
      // module opens the file.
      db::TDatabase banco;
      banco.DatabaseName = base;
      banco.Params = {"user_name=SYSDBA"};
      db::ExecuteScript(banco, c.script);
    }
    auto dm = Start();
    // Both a take and a peek must fail in the same way and leave no transaction or open query
    // behind.
    for (bool take : {false, true}) {
      auto call = [&] { take ? dm->ProximoCodigo("nfe", 6) : dm->ConsultarProximoCodigo("nfe", 6); };
      if (c.conversion) {
        EXPECT_THROW(call(), EConvertError) << c.name;
      } else {
        EXPECT_THROW(call(), db::EDatabaseError) << c.name;
      }
      EXPECT_FALSE(dm->tsCodigos.InTransaction()) << c.name;
      EXPECT_FALSE(dm->qrCodigos.Active()) << c.name;
    }
    // The module must be destroyed before its file is deleted; SetUp then restores the template
    // copy and both path files for the next case.
    dm.reset();
    fs::remove(base);
    SetUp();
  }
}

TEST_F(DataModule, ExtraFieldsOfConfigDatAreIgnored) {
  // Only the first two fields of the first line are read: the path, then the terminal "003".
  WriteFile(dir.Path() / "Config.dat", base + ";003;mais;campos\r\nsegunda;linha\n");
  auto dm = Start();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dm->BDValdrin.Connected());
  dm->tbCaminho.Open();
  EXPECT_EQ(dm->tbCaminho.Campo("CAIXA"), "003");
}

// Saved by a Windows editor as UTF-8: the byte-order mark is not part of the path.
TEST_F(DataModule, ConfigDatWithAByteOrderMarkNamesThePath) {
  // Both files start with the UTF-8 byte-order mark; the path checked below must come back without
  // it.
  WriteFile(dir.Path() / "Config.dat", "\xEF\xBB\xBF" + base + ";003\r\n");
  WriteFile(dir.Path() / "server.dat", "\xEF\xBB\xBF" + base + ";003\n");
  auto dm = Start();
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dm->BDValdrin.Connected());
  EXPECT_TRUE(dm->BDServer.Connected());
  dm->tbCaminho.Open();
  EXPECT_EQ(dm->tbCaminho.Campo("CAMINHO"), base);
  EXPECT_EQ(dm->tbCaminho.Campo("CAIXA"), "003");
}

TEST_F(DataModule, BadConfigurationShowsThePartsMessages) {
  const std::string missing = (dir.Path() / "nao-existe.fdb").string();
  const std::string garbage = (dir.Path() / "lixo.fdb").string();
  WriteFile(garbage, std::string(10000, 'z'));
  const std::string readError = "Erro ao ler o arquivo de configuração";
  // The cause follows on the next line when the engine gave one.
  const std::string noFile =
      "\nO arquivo da base de dados não foi encontrado ou não pode ser aberto. Confira o caminho da base de dados "
      "na configuração.";
  const std::string noDatabase = "Não foi concetar-se a base de dados";
  const std::string noServerFile = "Não foi possível encontrar o servidor";
  const std::string noServer = "Não foi possível concetar-se ao servidor";
  const std::string serverSummary = "Não foi concetar-se ao servidor de dados";
  // prepare breaks one file, and expected lists the hook texts in the order they must arrive; the
  // two flags give each connection's state afterwards.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> expected;
    bool firstConnected;
    bool serverConnected;
  } cases[] = {
      {"no Config.dat", [&] { fs::remove(dir.Path() / "Config.dat"); }, {readError, noDatabase + noFile}, false, true},
      {"empty Config.dat",
       [&] { WriteFile(dir.Path() / "Config.dat", ""); },
       {readError, noDatabase + noFile},
       false,
       true},
      {"Config.dat without a path",
       [&] { WriteFile(dir.Path() / "Config.dat", ";001\n"); },
       {readError, noDatabase + noFile},
       false,
       true},
      {"unreadable Config.dat",
       [&] {
         // A folder named Config.dat exists but cannot be read as a file.
         fs::remove(dir.Path() / "Config.dat");
         fs::create_directory(dir.Path() / "Config.dat");
       },
       {readError, noDatabase + noFile},
       false,
       true},
      {"missing database",
       [&] { WriteFile(dir.Path() / "Config.dat", missing + ";001"); },
       {noDatabase + noFile},
       false,
       true},
      {"not a database", [&] { WriteFile(dir.Path() / "Config.dat", garbage + ";001"); }, {noDatabase}, false, true},
      {"no server.dat", [&] { fs::remove(dir.Path() / "server.dat"); }, {noServerFile, serverSummary}, true, false},
      {"server.dat names a missing database",
       [&] { WriteFile(dir.Path() / "server.dat", missing + ";001"); },
       {noServer + noFile, serverSummary},
       true,
       false},
  };
  // The path files are rewritten before each case so that one case's damage does not reach the
  // next; a Config.dat folder left behind is removed between the two writes.
  for (const auto& c : cases) {
    GravarArquivosCaminho(dir.Path().string(), base, "002");
    if (fs::is_directory(dir.Path() / "Config.dat")) fs::remove(dir.Path() / "Config.dat");
    GravarArquivosCaminho(dir.Path().string(), base, "002");
    c.prepare();
    auto dm = Start();
    // A missing or unreadable Config.dat gives the read error and then the connection message with
    // its cause; a file that opens but is not a database gives only the connection message.
    EXPECT_EQ(boxes, c.expected) << c.name;
    EXPECT_EQ(dm->BDValdrin.Connected(), c.firstConnected) << c.name;
    EXPECT_EQ(dm->BDServer.Connected(), c.serverConnected) << c.name;
    if (fs::is_directory(dir.Path() / "Config.dat")) fs::remove(dir.Path() / "Config.dat");
  }
}

// Without a hook of its own the module shows the shared information box.
TEST_F(DataModule, FailuresGoToTheSharedInformationBoxByDefault) {
  // While caixas lives, the shared box's calls are recorded in caixas->Chamadas instead of being
  // shown.
  TRoteiroDialogos caixas;
  fs::remove(dir.Path() / "Config.dat");
  // No hook is passed, so the messages must reach the recorded shared box.
  TdmDados dm(Config());
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Informacao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Erro ao ler o arquivo de configuração");
  EXPECT_EQ(caixas->Chamadas[1].Mensagem.Linha1, "Não foi concetar-se a base de dados");
  EXPECT_TRUE(dm.BDServer.Connected());
}

TEST_F(DataModule, ReconnectingTheServerRereadsServerDat) {
  fs::remove(dir.Path() / "server.dat");
  auto dm = Start();
  EXPECT_FALSE(dm->BDServer.Connected());
  GravarArquivosCaminho(dir.Path().string(), base, "002");
  boxes.clear();
  // Succeeds without any message once server.dat exists again, so the file is read at each
  // reconnect and not only at startup.
  EXPECT_TRUE(dm->ConectarServidor());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dm->BDServer.Connected());
}

TEST_F(DataModule, ClosingKeepsWhatWasPosted) {
  {
    auto dm = Start();
    dm->qrEmpresa.Open();
    dm->qrEmpresa.Edit();
    dm->qrEmpresa.FieldByName("SINC").SetAsString("S");
    dm->qrEmpresa.Post();
    // The requests add up: 3 + 2 stores SOLICITA = 5.
    dm->solicitarcarga(3);
    dm->solicitarcarga(2);
    // BDTrans is still open here; closing the module ends it with a commit.
    EXPECT_TRUE(dm->BDTrans.InTransaction());
  }
  // A new module reads from the file, so it sees only what the first one committed.
  auto dm = Start();
  dm->qrEmpresa.Open();
  EXPECT_EQ(dm->qrEmpresa.FieldByName("SINC").AsString(), "S");
  dm->qrOpcoes.Open();
  EXPECT_EQ(dm->qrOpcoes.FieldByName("SOLICITA").AsInteger(), 5);
}

// The files hold one ';'-separated line: a path or terminal code that holds a
// separator or a line break could not be read back as written.
TEST(GravarArquivosCaminho, RefusesValuesTheOneLineFormatCannotHold) {
  TempDir dir;
  struct Case {
    std::string caminho, caixa;
  } cases[] = {{"/dados/a;b/base.fdb", "001"},
               {"/dados/base.fdb", "0;1"},
               {"/dados/base.fdb\n", "001"},
               {"/dados/base.fdb", "001\r\nx"}};
  for (const auto& c : cases) {
    // Each refusal throws before anything is written: neither file exists afterwards.
    EXPECT_THROW(GravarArquivosCaminho(dir.Path().string(), c.caminho, c.caixa), std::invalid_argument) << c.caminho;
    EXPECT_FALSE(fs::exists(dir.Path() / "Config.dat"));
    EXPECT_FALSE(fs::exists(dir.Path() / "server.dat"));
  }
  // A colon is not refused; only the separator and line breaks are.
  GravarArquivosCaminho(dir.Path().string(), "servidor:/dados/base.fdb", "001");
  TArquivoCaminho arquivo;
  arquivo.FileName = (dir.Path() / "server.dat").string();
  arquivo.Open();
  EXPECT_EQ(arquivo.Campo("CAMINHO"), "servidor:/dados/base.fdb");
  EXPECT_EQ(arquivo.Campo("CAIXA"), "001");
}

TEST(CriarBancoDados, RefusesBadInputAndNeverTouchesAnExistingFile) {
  TempDir dir;
  TNovoBanco novo;
  novo.Caminho = (dir.Path() / "base.fdb").string();
  // An 11-character password is refused, and so is an empty one.
  novo.SenhaOperador = "12345678901";
  EXPECT_THROW(CriarBancoDados(novo), std::invalid_argument);
  novo.SenhaOperador = "";
  EXPECT_THROW(CriarBancoDados(novo), std::invalid_argument);
  novo.SenhaOperador = "x";
  // A 16-character operator name is refused.
  novo.Operador = std::string(16, 'A');
  EXPECT_THROW(CriarBancoDados(novo), std::invalid_argument);
  novo.Operador = "ADMIN";
  // A key that is not a company column is refused, and no file is created for it.
  novo.Empresa = {{"COLUNA_FALSA", "1"}};
  EXPECT_THROW(CriarBancoDados(novo), std::invalid_argument);
  EXPECT_FALSE(fs::exists(novo.Caminho));
  // The engine would store "0.6" as 1: the production environment.
  novo.Empresa = {{"NFE", "0.6"}};
  EXPECT_THROW(CriarBancoDados(novo), EConvertError);
  EXPECT_FALSE(fs::exists(novo.Caminho));

  // Once a file is present at the path, creation fails with a database error and leaves its
  // contents as they were.
  WriteFile(novo.Caminho, "dados de outra pessoa");
  novo.Empresa.clear();
  EXPECT_THROW(CriarBancoDados(novo), db::EDatabaseError);
  std::ifstream in(novo.Caminho);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "dados de outra pessoa");
}

}  // namespace
