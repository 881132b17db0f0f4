/*
 * Runs a stored procedure and a generator against fresh databases built from the schema script,
 * plus an extra script for the procedure. The procedure test sets inputs by name, runs it, and
 * reads the outputs back through the same parameter list. It then checks that an unknown procedure
 * fails. The generator test checks increments, that a rollback keeps consumed values, and that a
 * name carrying SQL is rejected.
 */
#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "Generator.h"
#include "StoredProc.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

const char* kProcedure = R"(
SET TERM ^ ;
create procedure PC_TESTE (A integer, TEXTO varchar(20), DATA date)
returns (SOMA integer, ECO varchar(40), DIA integer)
as
begin
  SOMA = :A + 1;
  ECO = 'eco: ' || :TEXTO;
  DIA = extract(day from :DATA);
  update TBCODIGOS2 set COD = :SOMA where TABELA = 'VENDAS';
end^
SET TERM ; ^
)";

TEST(TStoredProc, RunsWithNamedInputsAndReturnsOutputs) {
  dbtest::FreshDatabase fresh(kProcedure);
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path(), {});
  db::TStoredProc proc;
  proc.SetDatabase(&database);
  proc.SetStoredProcName("pc_teste");
  proc.ParamByName("A").SetAsInteger(41);
  proc.ParamByName("TEXTO").SetAsString("ação");
  proc.ParamByName("DATA").SetAsDate(EncodeDate(2024, 3, 15));
  // The list holds the three inputs A, TEXTO and DATA and the three outputs SOMA, ECO and DIA, so
  // 6 entries. The name was set as lower-case pc_teste and still resolves.
  EXPECT_EQ(proc.Params().Count(), 6);
  proc.ExecProc();
  // SOMA is 41 + 1 = 42. ECO prefixes 'eco: ' to the accented text, which must come back
  // unchanged. DIA is day 15 of the date.
  EXPECT_EQ(proc.ParamByName("SOMA").AsInteger(), 42);
  EXPECT_EQ(proc.ParamByName("ECO").AsString(), "eco: ação");
  EXPECT_EQ(proc.ParamByName("DIA").AsInteger(), 15);
  tr.Commit();

  db::TStoredProc missing;
  missing.SetDatabase(&database);
  missing.SetStoredProcName("PC_NAO_EXISTE");
  EXPECT_THROW(missing.ExecProc(), db::EDatabaseError);
}

TEST(GenId, HandsOutIncreasingValues) {
  dbtest::FreshDatabase fresh;
  db::TDatabase database;
  dbtest::Setup(database, fresh.Path());
  db::TTransaction tr;
  tr.SetDefaultDatabase(&database);
  // Increment 0 only reads the current value, 9 after the schema script. Calls without an
  // increment step by one, giving 10 then 11, and the lower-case name reaches the same generator.
  EXPECT_EQ(db::GenId(database, tr, "GEN_TBCODIGOS2_ID", 0), 9);
  EXPECT_EQ(db::GenId(database, tr, "gen_tbcodigos2_id"), 10);
  EXPECT_EQ(db::GenId(database, tr, "GEN_TBCODIGOS2_ID"), 11);
  // Generators are outside transactions: a rollback does not give values back.
  tr.Rollback();
  EXPECT_EQ(db::GenId(database, tr, "GEN_TBCODIGOS2_ID", 0), 11);
  // The quote and trailing SQL in the name make the call fail with EDatabaseError instead of
  // running as a statement.
  EXPECT_THROW(db::GenId(database, tr, "GEN\"; drop table TBUSER; --"), db::EDatabaseError);
}

}  // namespace
