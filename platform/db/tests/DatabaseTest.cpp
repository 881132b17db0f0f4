#include <gtest/gtest.h>

#include <fstream>

#include <functional>
#include <optional>

#include "Database.h"
#include "DbError.h"
#include "FbApi.h"
#include "Query.h"
#include "Script.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

using dbtest::FreshDatabase;
using dbtest::TempDir;

// Shuts the database down, forcing every attachment out, or brings it back
// online, as "gfix -shut full -force 0" and "gfix -online" do: through an
// attachment of its own, which the engine refuses once the database is down.
void ShutDown(const std::string& path, bool online) {
  db::fb::Xpb dpb(Firebird::IXpbBuilder::DPB);
  dpb.String(isc_dpb_user_name, "SYSDBA");
  dpb.String(isc_dpb_config, "Providers=Engine12");
  if (online) {
    dpb.Int(isc_dpb_online, isc_dpb_shut_normal);
  } else {
    dpb.Int(isc_dpb_shutdown, isc_dpb_shut_force | isc_dpb_shut_full);
    dpb.Int(isc_dpb_shutdown_delay, 0);
  }
  try {
    db::fb::Status st;
    db::fb::AttachmentHandle(db::fb::Provider()->attachDatabase(&st, path.c_str(), dpb.Length(), dpb.Buffer()))
        .Finish();
  } catch (const db::EDatabaseError& e) {
    if (online || !e.HasCode(db::errcode::Shutdown)) throw;
  }
}

TEST(TDatabase, PlainPathsAreLocalHostPathsAreNot) {
  struct Case {
    const char* name;
    bool local;
  } cases[] = {
      {"/dados/base.fdb", true},
      {"base.fdb", true},
      {"./x:y.fdb", true},
      {"servidor:/dados/base.fdb", false},
      {"servidor/3051:/dados/b.fdb", false},
      {"inet://servidor/base", false},
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(db::TDatabase::IsLocalPath(c.name), c.local) << c.name;
}

TEST(TDatabase, CreatesFromSchemaAndReconnects) {
  FreshDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path(), {});
  database.SetConnected(true);
  EXPECT_TRUE(database.Connected());
  database.Open();  // connecting again does nothing
  db::TQuery q;
  q.SetDatabase(&database);
  q.SetSQL("select count(*) from TBCODIGOS2");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 9);
  database.Close();
  EXPECT_FALSE(database.Connected());
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(tr.InTransaction());
}

TEST(TDatabase, RefusesToCreateOverAnExistingFile) {
  FreshDatabase fresh;
  db::TDatabase database;
  dbtest::Setup(database, fresh.Path());
  EXPECT_THROW(database.CreateDatabase(), db::EDatabaseError);
  EXPECT_FALSE(database.Connected());
}

TEST(TDatabase, MissingOrDamagedFilesGiveFirebirdsMessage) {
  TempDir dir;
  const std::string missing = (dir.Path() / "nao-existe.fdb").string();
  const std::string garbage = (dir.Path() / "lixo.fdb").string();
  std::ofstream(garbage) << std::string(20000, 'x');
  for (const std::string& path : {missing, garbage}) {
    db::TDatabase database;
    dbtest::Setup(database, path);
    try {
      database.Open();
      ADD_FAILURE() << path;
    } catch (const db::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(e.ErrorCode(), 0);
    }
    EXPECT_FALSE(database.Connected());
  }
}

TEST(TDatabase, RejectsUnknownParametersAndOtherCharsets) {
  FreshDatabase fresh;
  for (const char* param : {"lc_ctype=WIN1252", "idle_timer=0"}) {
    db::TDatabase database;
    database.DatabaseName = fresh.Path();
    database.Params = {"user_name=SYSDBA", param};
    EXPECT_THROW(database.Open(), db::EDatabaseError) << param;
  }
  db::TDatabase ok;
  ok.DatabaseName = fresh.Path();
  ok.Params = {"user_name=SYSDBA", "password=qualquer", "lc_ctype=utf8"};
  EXPECT_NO_THROW(ok.Open());
}

// After a server restart every call on the old connection fails: the connection
// must say it is no longer connected, and connecting again must attach anew.
TEST(TDatabase, ALostLinkDisconnectsAndConnectingAgainAttachesAnew) {
  FreshDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr, other;
  dbtest::Connect(database, tr, fresh.Path());
  other.SetDefaultDatabase(&database);
  db::TQuery count, update, remove;
  for (db::TQuery* q : {&count, &update, &remove}) q->SetDatabase(&database);
  count.SetSQL("select count(*) from TBCODIGOS2 where COD is not null");
  update.SetSQL("update TBCODIGOS2 set COD = 5 where TABELA = 'NFE'");
  remove.SetSQL("delete from TBCODIGOS2");
  const struct {
    const char* name;
    std::function<void()> call;
    bool toldLost;  // the failure itself told what became of the uncommitted write
  } cases[] = {
      {"opening a prepared dataset", [&] { count.Open(); }, true},
      {"preparing a statement", [&] { remove.ExecSQL(); }, false},
      {"committing", [&] { tr.Commit(); }, true},
      {"starting another transaction", [&] { other.StartTransaction(); }, false},
  };
  for (const auto& c : cases) {
    update.ExecSQL();  // left uncommitted: lost with the link
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1) << c.name;
    count.Close();

    ShutDown(fresh.Path(), false);
    try {
      c.call();
      ADD_FAILURE() << c.name;
    } catch (const db::EDatabaseError& e) {
      EXPECT_TRUE(e.LinkLost()) << c.name << ": " << e.what();
    }
    EXPECT_FALSE(database.Connected()) << c.name;
    EXPECT_FALSE(tr.InTransaction()) << c.name;
    EXPECT_FALSE(other.InTransaction()) << c.name;
    EXPECT_FALSE(count.Active()) << c.name;

    ShutDown(fresh.Path(), true);
    // Otherwise the next use says the write went with the link, once.
    if (!c.toldLost) {
      EXPECT_THROW(count.Open(), db::EWritesLost) << c.name;
    }
    count.Open();
    EXPECT_TRUE(database.Connected()) << c.name;
    EXPECT_EQ(count.Fields(0).AsInteger(), 0) << c.name;
    count.Close();
  }
}

// The database goes down and comes back between two uses of a connection, as
// a server restarting does: the next read finds the link lost, attaches anew
// and reads once more, without a failure. Not when its transaction had
// written something no dataset keeps: the engine undid that with the link,
// and the read says so instead of going on as if it were there.
TEST(TDatabase, AReadThatFindsTheLinkLostReadsOnceMoreUnlessItsWritesWentWithIt) {
  const struct {
    const char* name;
    bool write;
    bool keep;
    bool readsAgain;
  } cases[] = {
      {"nothing written", false, false, true},
      {"written and kept by its dataset", true, true, true},
      {"written and kept by none", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDatabase fresh;
    db::TDatabase database;
    db::TTransaction tr, other;
    dbtest::Connect(database, tr, fresh.Path());
    other.SetDefaultDatabase(&database);
    db::TQuery count, update, kept;
    for (db::TQuery* q : {&count, &update, &kept}) q->SetDatabase(&database);
    count.SetSQL("select count(*) from TBCODIGOS2 where COD = 5");
    update.SetSQL("update TBCODIGOS2 set COD = 5 where TABELA = 'NFE'");
    kept.SetSQL("select ID, COD from TBCODIGOS2");
    kept.KeepRowsThroughLinkLoss = true;
    count.Open();
    count.Close();
    other.StartTransaction();
    if (c.write) update.ExecSQL();
    if (c.keep) kept.Open();

    ShutDown(fresh.Path(), false);
    ShutDown(fresh.Path(), true);
    if (c.readsAgain) {
      ASSERT_NO_THROW(count.Open());
      EXPECT_TRUE(database.Connected());
      EXPECT_EQ(count.Fields(0).AsInteger(), 0);  // the write went with the link
      count.Close();
      // A transaction the link took says so, and leaves the new link alone.
      try {
        other.Commit();
        ADD_FAILURE() << "committed a transaction the link took";
      } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(e.LinkLost()) << e.what();
      }
      EXPECT_TRUE(database.Connected());
    } else {
      try {
        count.Open();
        ADD_FAILURE() << "read on as if the write were there";
      } catch (const db::EWritesLost& e) {
        EXPECT_TRUE(e.LinkLost()) << e.what();
      }
      EXPECT_FALSE(database.Connected());
      count.Open();
      EXPECT_EQ(count.Fields(0).AsInteger(), 0);
      count.Close();
    }
    database.Close();
  }
}

// A ping finds the link lost (the database went down and came back) while a
// transaction holds writes no dataset keeps: the next use of that
// transaction, a write as well as a read, says they went, once, instead of
// starting anew on the quiet; the use after it starts anew. With nothing
// written, the next use starts anew at once.
TEST(TDatabase, TheFirstUseAfterAPingDroppedLostWritesSaysSo) {
  const struct {
    const char* name;
    bool write;  // written, not committed, before the link went
    bool read;   // the next use reads; otherwise it writes
  } cases[] = {
      {"write after lost writes", true, false},
      {"read after lost writes", true, true},
      {"write after nothing written", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDatabase fresh;
    db::TDatabase database;
    db::TTransaction tr;
    dbtest::Connect(database, tr, fresh.Path());
    db::TQuery first, next, count;
    for (db::TQuery* q : {&first, &next, &count}) q->SetDatabase(&database);
    first.SetSQL("update TBCODIGOS2 set COD = 5 where TABELA = 'NFE'");
    next.SetSQL("update TBCODIGOS2 set COD = 7 where TABELA = 'VENDAS'");
    count.SetSQL("select count(*) from TBCODIGOS2 where COD is not null");
    if (c.write) first.ExecSQL();

    ShutDown(fresh.Path(), false);
    ShutDown(fresh.Path(), true);
    EXPECT_FALSE(database.Ping());
    const auto use = [&] {
      if (c.read) {
        count.Close();
        count.Open();
      } else {
        next.ExecSQL();
      }
    };
    if (c.write) {
      try {
        use();
        ADD_FAILURE() << "went on as if the first write were there";
      } catch (const db::EWritesLost& e) {
        EXPECT_NE(std::string(e.what()).find("desfeito pelo servidor"), std::string::npos) << e.what();
      }
    }
    ASSERT_NO_THROW(use());
    if (!c.read) tr.Commit();
    count.Close();
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), c.read ? 0 : 1);
    count.Close();
    database.Close();
  }
}

// Every way Firebird's client says the link or the server is gone counts as a
// lost link; a refusal of the data does not.
TEST(EDatabaseError, NetworkFailuresAreLostLinksAndRefusalsAreNot) {
  const struct {
    std::intptr_t code;
    bool lost;
  } cases[] = {
      {335544721, true},  {335544726, true},  {335544727, true},  {335544741, true},
      {335544856, true},  {335544528, true},  {335544648, true},  {335544421, true},
      {335544722, true},  {335544723, true},  {335544971, true},  {db::errcode::LockConflict, false},
      {db::errcode::UniqueKeyViolation, false}, {db::errcode::IoError, false}, {db::errcode::Login, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db::EDatabaseError("x", {c.code}).LinkLost(), c.lost) << c.code;
    // Behind another code, as the client puts the network's detail first.
    EXPECT_EQ(db::EDatabaseError("x", {335544569, c.code}).LinkLost(), c.lost) << c.code;
  }
}

// A row being typed outlives a lost link when its dataset asks for it: it
// stays in edit mode with what was set (the others close), and once the
// database is back its Post attaches again and writes it.
TEST(TDatabase, ARowBeingEditedOutlivesALostLinkAndIsPostedOnceItIsBack) {
  FreshDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path());
  db::TUpdateSQL comandos;
  comandos.ModifySQL = "update TBCODIGOS2 set COD = :COD where ID = :OLD_ID";
  db::TQuery codigo, contagem;
  for (db::TQuery* q : {&codigo, &contagem}) q->SetDatabase(&database);
  codigo.SetSQL("select ID, COD from TBCODIGOS2 where TABELA = 'NFE'");
  codigo.SetUpdateObject(&comandos);
  codigo.KeepEditThroughLinkLoss = true;
  contagem.SetSQL("select count(*) from TBCODIGOS2");
  codigo.Open();
  contagem.Open();
  codigo.Edit();
  codigo.FieldByName("COD").SetAsInteger(41);

  ShutDown(fresh.Path(), false);
  try {
    codigo.Post();
    ADD_FAILURE() << "posted with the database down";
  } catch (const db::EDatabaseError& e) {
    EXPECT_TRUE(e.LinkLost()) << e.what();
  }
  EXPECT_FALSE(database.Connected());
  EXPECT_FALSE(contagem.Active());
  ASSERT_TRUE(codigo.Active());
  EXPECT_EQ(codigo.State(), db::TDataSetState::dsEdit);
  EXPECT_EQ(codigo.FieldByName("COD").AsInteger(), 41);

  ShutDown(fresh.Path(), true);
  codigo.Post();
  EXPECT_TRUE(database.Connected());
  tr.Commit();
  codigo.Open();
  EXPECT_EQ(codigo.FieldByName("COD").AsInteger(), 41);
  codigo.Close();
}

// Writes rows of TBCODIGOS2; a change finds its row only as it was read.
db::TUpdateSQL ComandosCodigos() {
  db::TUpdateSQL comandos;
  comandos.InsertSQL = "insert into TBCODIGOS2 (ID, TABELA, COD) values (:ID, :TABELA, :COD)";
  comandos.ModifySQL = "update TBCODIGOS2 set COD = :COD where ID = :OLD_ID and COD is not distinct from :OLD_COD";
  comandos.DeleteSQL = "delete from TBCODIGOS2 where ID = :OLD_ID";
  return comandos;
}

// A row posted but not committed is gone from the database once the link takes
// its transaction, or the transaction is rolled back retaining: the dataset
// goes back to inserting or editing it, with what was typed, and posting it
// again once the database is back writes it.
TEST(TDatabase, APostedRowTheTransactionLostIsBeingTypedAgain) {
  struct Case {
    const char* name;
    bool insert;
    bool linkLost;
  } cases[] = {{"insert, link lost", true, true},
               {"edit, link lost", false, true},
               {"insert, rolled back retaining", true, false},
               {"edit, rolled back retaining", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDatabase fresh;
    db::TDatabase database;
    db::TTransaction tr;
    dbtest::Connect(database, tr, fresh.Path());
    db::TUpdateSQL comandos = ComandosCodigos();
    db::TQuery codigo;
    codigo.SetDatabase(&database);
    codigo.SetSQL("select ID, TABELA, COD from TBCODIGOS2 where TABELA = :T");
    codigo.ParamByName("T").SetAsString(c.insert ? "NOVA" : "NFE");
    codigo.SetUpdateObject(&comandos);
    codigo.KeepEditThroughLinkLoss = true;
    codigo.Open();
    if (c.insert) {
      codigo.Append();
      codigo.FieldByName("ID").SetAsInteger(900);
      codigo.FieldByName("TABELA").SetAsString("NOVA");
    } else {
      codigo.Edit();
    }
    codigo.FieldByName("COD").SetAsInteger(41);
    codigo.Post();
    ASSERT_EQ(codigo.State(), db::TDataSetState::dsBrowse);

    if (c.linkLost) {
      ShutDown(fresh.Path(), false);
      EXPECT_THROW(tr.Commit(), db::EDatabaseError);
      EXPECT_FALSE(database.Connected());
    } else {
      tr.RollbackRetaining();
    }
    ASSERT_TRUE(codigo.Active());
    EXPECT_EQ(codigo.State(), c.insert ? db::TDataSetState::dsInsert : db::TDataSetState::dsEdit);
    EXPECT_EQ(codigo.FieldByName("COD").AsInteger(), 41);
    EXPECT_EQ(codigo.RecordCount(), c.insert ? 0 : 1);

    if (c.linkLost) ShutDown(fresh.Path(), true);
    codigo.Post();
    tr.Commit();
    codigo.Open();
    ASSERT_FALSE(codigo.IsEmpty());
    EXPECT_EQ(codigo.FieldByName("COD").AsInteger(), 41);
    codigo.Close();
    database.Close();
  }
}

// The rows of a dataset that keeps them stay when the link takes the
// transaction they were posted in, and a row still being typed stays in its
// editors. Once the database is back the next write puts them back first
// (through RestoreUndoneRows), so a deletion finds its row and nothing is lost.
TEST(TDatabase, RowsKeptThroughALostLinkAreWrittenAgainWhole) {
  FreshDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path());
  db::TUpdateSQL comandos = ComandosCodigos();
  db::TQuery linhas, contagem, limpar;
  for (db::TQuery* q : {&linhas, &contagem, &limpar}) q->SetDatabase(&database);
  linhas.SetSQL("select ID, TABELA, COD from TBCODIGOS2 where TABELA starting with 'ITEM'");
  linhas.SetUpdateObject(&comandos);
  linhas.KeepRowsThroughLinkLoss = true;
  int restauracoes = 0;
  limpar.SetSQL("delete from TBCODIGOS2 where TABELA starting with 'ITEM'");
  linhas.RestoreUndoneRows = [&](db::TQuery& q) {
    ++restauracoes;
    limpar.ExecSQL();
    q.InsertRowsAgain();
  };
  contagem.SetSQL("select count(*), sum(COD) from TBCODIGOS2 where TABELA starting with 'ITEM'");
  linhas.Open();
  auto acrescentar = [&](int id) {
    linhas.Append();
    linhas.FieldByName("ID").SetAsInteger(id);
    linhas.FieldByName("TABELA").SetAsString("ITEM" + std::to_string(id));
    linhas.FieldByName("COD").SetAsInteger(id);
  };
  for (int id : {901, 902, 903}) {
    acrescentar(id);
    linhas.Post();
  }
  EXPECT_EQ(restauracoes, 0);
  acrescentar(904);  // still being typed

  ShutDown(fresh.Path(), false);
  EXPECT_THROW(contagem.Open(), db::EDatabaseError);
  ASSERT_TRUE(linhas.Active());
  EXPECT_TRUE(linhas.RowsUndone());
  EXPECT_EQ(linhas.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(linhas.FieldByName("ID").AsInteger(), 904);
  EXPECT_EQ(linhas.RecordCount(), 3);

  ShutDown(fresh.Path(), true);
  linhas.Post();
  EXPECT_EQ(restauracoes, 1);
  EXPECT_FALSE(linhas.RowsUndone());
  ASSERT_TRUE(linhas.Locate("ID", "902"));
  linhas.Delete();
  EXPECT_EQ(restauracoes, 1);
  tr.Commit();
  contagem.Open();
  EXPECT_EQ(contagem.Fields(0).AsInteger(), 3);
  EXPECT_EQ(contagem.Fields(1).AsInteger(), 901 + 903 + 904);
  contagem.Close();
  database.Close();
}

// A table whose trigger adds each new row's quantity to its balance, as a
// stock trigger does: a row inserted twice counts twice.
constexpr const char* kSaldos = R"(
CREATE TABLE TBSALDOS (ID INTEGER NOT NULL PRIMARY KEY, QUANT INTEGER, SALDO INTEGER, NOTA VARCHAR(20));
SET TERM ^ ;
CREATE TRIGGER TBSALDOS_BI FOR TBSALDOS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.SALDO = COALESCE(NEW.SALDO, 0) + COALESCE(NEW.QUANT, 0);
END^
SET TERM ; ^
)";

db::TUpdateSQL ComandosSaldos() {
  db::TUpdateSQL comandos;
  comandos.InsertSQL = "insert into TBSALDOS (ID, QUANT, SALDO, NOTA) values (:ID, :QUANT, :SALDO, :NOTA)";
  comandos.ModifySQL = "update TBSALDOS set QUANT = :QUANT, SALDO = :SALDO, NOTA = :NOTA where ID = :OLD_ID";
  comandos.DeleteSQL = "delete from TBSALDOS where ID = :OLD_ID";
  comandos.RefreshSQL = "select * from TBSALDOS where ID = :ID";
  return comandos;
}

// What the database filled in when a row was written (the balance the trigger
// added, read back after the insert) is shown, but a row the link took goes
// back as it was typed: written again, the trigger counts its quantity once.
// A change typed over the posted row since is kept.
TEST(TDatabase, ARowWrittenAgainGoesAsTypedNotAsReadBack) {
  const struct {
    const char* name;
    bool keepRows;    // else the row kept in its editors
    bool linkLost;    // else rolled back retaining
    bool typedAgain;  // the first row's note changed after its post
  } cases[] = {
      {"row in its editors, link lost", false, true, false},
      {"row in its editors, rolled back retaining", false, false, false},
      {"row in its editors, typed again, link lost", false, true, true},
      {"rows kept, link lost", true, true, false},
      {"rows kept, one changed and posted again, link lost", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDatabase fresh(kSaldos);
    db::TDatabase database;
    db::TTransaction tr;
    dbtest::Connect(database, tr, fresh.Path());
    db::TUpdateSQL comandos = ComandosSaldos();
    db::TQuery linhas, saldos, limpar;
    for (db::TQuery* q : {&linhas, &saldos, &limpar}) q->SetDatabase(&database);
    linhas.SetSQL("select * from TBSALDOS order by ID");
    linhas.SetUpdateObject(&comandos);
    (c.keepRows ? linhas.KeepRowsThroughLinkLoss : linhas.KeepEditThroughLinkLoss) = true;
    limpar.SetSQL("delete from TBSALDOS");
    linhas.RestoreUndoneRows = [&](db::TQuery& q) {
      limpar.ExecSQL();
      q.InsertRowsAgain();
    };
    saldos.SetSQL("select count(*), sum(SALDO), sum(iif(NOTA = 'MUDADA', 1, 0)) from TBSALDOS");
    linhas.Open();
    const int quantas = c.keepRows ? 2 : 1;
    for (int id = 1; id <= quantas; ++id) {
      linhas.Append();
      linhas.FieldByName("ID").SetAsInteger(id);
      linhas.FieldByName("QUANT").SetAsInteger(5 * id);
      linhas.FieldByName("NOTA").SetAsString("DIGITADA");
      linhas.Post();
      EXPECT_EQ(linhas.FieldByName("SALDO").AsInteger(), 5 * id);  // read back
    }
    if (c.typedAgain) {
      ASSERT_TRUE(linhas.Locate("ID", "1"));
      linhas.Edit();
      linhas.FieldByName("NOTA").SetAsString("MUDADA");
      if (c.keepRows) linhas.Post();
    }

    if (c.linkLost) {
      ShutDown(fresh.Path(), false);
      EXPECT_THROW(c.keepRows ? saldos.Open() : tr.Commit(), db::EDatabaseError);
      ShutDown(fresh.Path(), true);
    } else {
      tr.RollbackRetaining();
    }
    if (c.keepRows) {
      ASSERT_TRUE(linhas.RowsUndone());
      EXPECT_EQ(linhas.RecordCount(), quantas);
      linhas.RestoreUndone();
    } else {
      ASSERT_EQ(linhas.State(), db::TDataSetState::dsInsert);
      EXPECT_TRUE(linhas.FieldByName("SALDO").IsNull());
      EXPECT_EQ(linhas.FieldByName("QUANT").AsInteger(), 5);
      EXPECT_EQ(linhas.FieldByName("NOTA").AsString(), c.typedAgain ? "MUDADA" : "DIGITADA");
      linhas.Post();
    }
    tr.Commit();
    saldos.Open();
    EXPECT_EQ(saldos.Fields(0).AsInteger(), quantas);
    EXPECT_EQ(saldos.Fields(1).AsInteger(), c.keepRows ? 5 + 10 : 5);
    EXPECT_EQ(saldos.Fields(2).AsInteger(), c.typedAgain ? 1 : 0);
    saldos.Close();
    database.Close();
  }
}

// Once the insert has committed, the database holds the row as it filled it
// in. A change typed over it afterwards, without reopening, that the link
// takes goes back over the row as stored: the trigger's balance stays. Rows
// a dataset keeps are inserted again whole, so they still go as typed and the
// trigger counts the quantity once.
TEST(TDatabase, AChangeTheLinkTookAfterACommittedInsertKeepsWhatTheDatabaseFilledIn) {
  for (const bool keepRows : {false, true}) {
    SCOPED_TRACE(keepRows ? "rows kept" : "row in its editors");
    FreshDatabase fresh(kSaldos);
    db::TDatabase database;
    db::TTransaction tr;
    dbtest::Connect(database, tr, fresh.Path());
    db::TUpdateSQL comandos = ComandosSaldos();
    db::TQuery linhas, saldos, limpar;
    for (db::TQuery* q : {&linhas, &saldos, &limpar}) q->SetDatabase(&database);
    linhas.SetSQL("select * from TBSALDOS order by ID");
    linhas.SetUpdateObject(&comandos);
    (keepRows ? linhas.KeepRowsThroughLinkLoss : linhas.KeepEditThroughLinkLoss) = true;
    limpar.SetSQL("delete from TBSALDOS");
    linhas.RestoreUndoneRows = [&](db::TQuery& q) {
      limpar.ExecSQL();
      q.InsertRowsAgain();
    };
    saldos.SetSQL("select count(*), sum(SALDO), sum(iif(NOTA = 'MUDADA', 1, 0)) from TBSALDOS");
    const auto valor = [](const db::TField& f) { return f.IsNull() ? std::optional<int>() : f.AsInteger(); };
    linhas.Open();
    linhas.Append();
    linhas.FieldByName("ID").SetAsInteger(1);
    linhas.FieldByName("QUANT").SetAsInteger(5);
    linhas.FieldByName("NOTA").SetAsString("DIGITADA");
    linhas.Post();
    tr.CommitRetaining();
    linhas.Edit();
    linhas.FieldByName("NOTA").SetAsString("MUDADA");
    linhas.Post();

    ShutDown(fresh.Path(), false);
    EXPECT_THROW(keepRows ? saldos.Open() : tr.Commit(), db::EDatabaseError);
    ShutDown(fresh.Path(), true);
    if (keepRows) {
      ASSERT_TRUE(linhas.RowsUndone());
      linhas.RestoreUndone();
    } else {
      ASSERT_EQ(linhas.State(), db::TDataSetState::dsEdit);
      EXPECT_EQ(valor(linhas.FieldByName("SALDO")), 5);
      EXPECT_EQ(linhas.FieldByName("NOTA").AsString(), "MUDADA");
      linhas.Post();
    }
    tr.Commit();
    saldos.Open();
    EXPECT_EQ(saldos.Fields(0).AsInteger(), 1);
    EXPECT_EQ(valor(saldos.Fields(1)), 5);
    EXPECT_EQ(saldos.Fields(2).AsInteger(), 1);
    saldos.Close();
    database.Close();
  }
}

// A failed script statement keeps all of Firebird's codes, as the same
// statement run on its own reports them.
TEST(ExecuteScript, AFailureKeepsEveryFirebirdCode) {
  FreshDatabase fresh;
  const std::string statement = "create table TBCODIGOS2 (X integer)";
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path());
  db::TQuery q;
  q.SetDatabase(&database);
  q.SetSQL(statement);
  std::vector<std::intptr_t> direct;
  try {
    q.ExecSQL();
    FAIL();
  } catch (const db::EDatabaseError& e) {
    direct = e.ErrorCodes();
  }
  tr.Rollback();
  ASSERT_GT(direct.size(), 1u);
  try {
    db::ExecuteScript(database, "create table NOVA (X integer);\n" + statement + ";\n");
    FAIL();
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(e.ErrorCodes(), direct);
    EXPECT_NE(std::string(e.what()).find(statement), std::string::npos) << e.what();
  }
}

TEST(TDatabase, ErrorsNeverCarryThePassword) {
  TempDir dir;
  db::TDatabase database;
  database.DatabaseName = (dir.Path() / "nao-existe.fdb").string();
  database.Params = {"user_name=SYSDBA", "password=segredo-do-banco"};
  try {
    database.Open();
    FAIL();
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).find("segredo-do-banco"), std::string::npos);
  }
}

}  // namespace
