#include <gtest/gtest.h>

#include <fstream>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

using dbtest::FreshDatabase;
using dbtest::TempDir;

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
