/*
 * Exercises transaction behaviour on fresh embedded databases, often with two Connection objects
 * on one file so one can watch what the other committed. Connection pairs a database with its
 * default transaction and opens it. Count reads through a short read-only transaction of its own,
 * so its result does not depend on what the default transaction holds. Insert writes one counter
 * row through the default transaction, taking the ID from GEN_TBCODIGOS2_ID, so tests only choose
 * the TABELA name.
 */
#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

// One connection with its own transaction, as a workstation of the program has.
struct Connection {
  db::TDatabase database;
  db::TTransaction tr;
  explicit Connection(const std::string& path, std::vector<std::string> params = {}) {
    dbtest::Connect(database, tr, path, std::move(params));
    database.Open();
  }
  void Exec(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&database);
    q.SetSQL(sql);
    q.ExecSQL();
  }
  // Counts the counter rows named like `pattern`, in a transaction of its own.
  int Count(const std::string& pattern) {
    db::TTransaction probe;
    probe.SetDefaultDatabase(&database);
    // read_committed with rec_version sees the latest committed row versions, and "read" makes the
    // probe read-only. It is committed before returning, so no probe outlives the count.
    probe.Params = {"read_committed", "rec_version", "nowait", "read"};
    db::TQuery q;
    q.SetDatabase(&database);
    q.SetTransaction(&probe);
    q.SetSQL("select count(*) from TBCODIGOS2 where TABELA like :P");
    q.ParamByName("P").SetAsString(pattern);
    q.Open();
    const int n = q.Fields(0).AsInteger();
    probe.Commit();
    return n;
  }
};

using dbtest::kReadCommitted;

void Insert(Connection& c, const std::string& name) {
  db::TQuery q;
  q.SetDatabase(&c.database);
  q.SetSQL("insert into TBCODIGOS2 (ID, TABELA) values (next value for GEN_TBCODIGOS2_ID, :T)");
  q.ParamByName("T").SetAsString(name);
  q.ExecSQL();
  // One affected row confirms the insert really wrote.
  EXPECT_EQ(q.RowsAffected(), 1);
}

TEST(TTransaction, CommitMakesRowsVisibleToOtherConnections) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  Connection b(fresh.Path(), kReadCommitted);
  Insert(a, "T_COMMIT");
  // b cannot see a's uncommitted row, so the count is 0 before the commit and 1 right after it.
  EXPECT_EQ(b.Count("T_COMMIT"), 0);
  a.tr.Commit();
  EXPECT_FALSE(a.tr.InTransaction());
  EXPECT_EQ(b.Count("T_COMMIT"), 1);
}

TEST(TTransaction, CommitRetainingKeepsTheDatasetOpenCommitClosesIt) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  Connection b(fresh.Path(), kReadCommitted);
  db::TQuery list;
  list.SetDatabase(&a.database);
  list.SetSQL("select * from TBCODIGOS2 order by ID");
  list.Open();
  // Last moves the dataset to the final schema row, record 9, named FORNECEDORES.
  list.Last();
  Insert(a, "T_RETAIN");
  a.tr.CommitRetaining();
  EXPECT_TRUE(a.tr.InTransaction());
  EXPECT_TRUE(list.Active());
  // CommitRetaining keeps the transaction and its open cursor, so the position and current row
  // survive, and b already sees T_RETAIN. The plain Commit that follows closes the dataset.
  EXPECT_EQ(list.RecNo(), 9);
  EXPECT_EQ(list.FieldByName("TABELA").AsString(), "FORNECEDORES");
  EXPECT_EQ(b.Count("T_RETAIN"), 1);
  a.tr.Commit();
  EXPECT_FALSE(list.Active());
}

TEST(TTransaction, RollbackLosesNothingCommitted) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  Insert(a, "T_KEEP1");
  a.tr.Commit();
  Insert(a, "T_KEEP2");
  a.tr.CommitRetaining();
  Insert(a, "T_LOSE");
  // Rollback undoes only the work since the last commit or CommitRetaining. T_KEEP1 and T_KEEP2
  // survive, so "T_KEEP%" counts 2 and T_LOSE counts 0.
  a.tr.Rollback();
  EXPECT_EQ(a.Count("T_KEEP%"), 2);
  EXPECT_EQ(a.Count("T_LOSE"), 0);

  Insert(a, "T_LOSE2");
  // RollbackRetaining drops T_LOSE2 but leaves the transaction active, so the following Commit has
  // nothing of it left to keep.
  a.tr.RollbackRetaining();
  EXPECT_TRUE(a.tr.InTransaction());
  a.tr.Commit();
  EXPECT_EQ(a.Count("T_LOSE2"), 0);
}

TEST(TTransaction, SeveralTransactionsOnOneConnectionEndIndependently) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  db::TTransaction second;
  second.SetDefaultDatabase(&a.database);
  second.Params = kReadCommitted;
  db::TQuery q;
  q.SetDatabase(&a.database);
  // q runs in second while Insert uses a's default transaction. Committing one and rolling back
  // the other on the same connection keeps T_SECOND and drops T_FIRST.
  q.SetTransaction(&second);
  q.SetSQL("insert into TBCODIGOS2 (ID, TABELA) values (100, 'T_SECOND')");
  q.ExecSQL();
  Insert(a, "T_FIRST");
  second.Commit();
  a.tr.Rollback();
  EXPECT_EQ(a.Count("T_SECOND"), 1);
  EXPECT_EQ(a.Count("T_FIRST"), 0);
}

TEST(TTransaction, ClosingTheConnectionEndsEachWithItsDefaultAction) {
  dbtest::FreshDatabase fresh;
  {
    Connection a(fresh.Path(), kReadCommitted);
    db::TTransaction retaining, rollback;
    retaining.SetDefaultDatabase(&a.database);
    retaining.DefaultAction = db::TTransactionAction::taCommitRetaining;
    rollback.SetDefaultDatabase(&a.database);
    rollback.DefaultAction = db::TTransactionAction::taRollback;
    Insert(a, "T_DEFAULT");  // default transaction: commit
    // Neither extra transaction is started by hand; executing the query is what starts it, so both
    // hold a pending row when the connection closes.
    for (auto [tr, name] : {std::pair{&retaining, "T_RETAINING"}, std::pair{&rollback, "T_ROLLBACK"}}) {
      db::TQuery q;
      q.SetDatabase(&a.database);
      q.SetTransaction(tr);
      q.SetSQL("insert into TBCODIGOS2 (ID, TABELA) values (next value for GEN_TBCODIGOS2_ID, :T)");
      q.ParamByName("T").SetAsString(name);
      q.ExecSQL();
    }
    // Closing ends each transaction with its DefaultAction. The default transaction commits
    // T_DEFAULT, taCommitRetaining keeps T_RETAINING, and taRollback drops T_ROLLBACK.
    a.database.Close();
    EXPECT_FALSE(retaining.InTransaction());
    EXPECT_FALSE(rollback.InTransaction());
  }
  // A new connection checks the file after the first one has been destroyed.
  Connection check(fresh.Path());
  EXPECT_EQ(check.Count("T_DEFAULT"), 1);
  EXPECT_EQ(check.Count("T_RETAINING"), 1);
  EXPECT_EQ(check.Count("T_ROLLBACK"), 0);
}

TEST(TTransaction, DestroyingAnActiveTransactionAppliesItsDefaultAction) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  // tr is destroyed at the end of each pass while still active, so its DefaultAction decides:
  // taCommit keeps T_KEPT and taRollback drops T_DROPPED.
  for (auto action : {db::TTransactionAction::taCommit, db::TTransactionAction::taRollback}) {
    db::TTransaction tr;
    tr.SetDefaultDatabase(&a.database);
    tr.DefaultAction = action;
    db::TQuery q;
    q.SetDatabase(&a.database);
    q.SetTransaction(&tr);
    q.SetSQL("insert into TBCODIGOS2 (ID, TABELA) values (next value for GEN_TBCODIGOS2_ID, :T)");
    q.ParamByName("T").SetAsString(action == db::TTransactionAction::taCommit ? "T_KEPT" : "T_DROPPED");
    q.ExecSQL();
  }
  EXPECT_EQ(a.Count("T_KEPT"), 1);
  EXPECT_EQ(a.Count("T_DROPPED"), 0);
}

TEST(TTransaction, NowaitFailsAtOnceOnALockedRow) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  Connection b(fresh.Path(), kReadCommitted);
  // a's update locks the NFE row and stays uncommitted. With nowait, b's update of the same row
  // fails at once with UpdateConflict instead of waiting.
  a.Exec("update TBCODIGOS2 set COD = 1 where TABELA = 'NFE'");
  try {
    b.Exec("update TBCODIGOS2 set COD = 2 where TABELA = 'NFE'");
    FAIL();
  } catch (const db::EDatabaseError& e) {
    EXPECT_TRUE(e.HasCode(db::errcode::UpdateConflict)) << e.what();
  }
}

// A transaction that waits for a locked row gives up after its lock_timeout
// instead of waiting for as long as the holder keeps it.
TEST(TTransaction, AWaitGivesUpAfterItsLockTimeout) {
  dbtest::FreshDatabase fresh;
  Connection a(fresh.Path(), kReadCommitted);
  // b waits on conflicts, but lock_timeout=1 bounds the wait so the update fails while a still
  // holds the row.
  Connection b(fresh.Path(), {"read_committed", "rec_version", "wait", "lock_timeout=1"});
  a.Exec("update TBCODIGOS2 set COD = 1 where TABELA = 'NFE'");
  try {
    b.Exec("update TBCODIGOS2 set COD = 2 where TABELA = 'NFE'");
    FAIL();
  } catch (const db::EDatabaseError& e) {
    // The engine tells it as a conflict with the holder.
    EXPECT_TRUE(e.RowLocked()) << e.what();
  }
  // Committing a releases the lock it still holds.
  a.tr.Commit();
}

TEST(TTransaction, MisuseIsReported) {
  dbtest::FreshDatabase fresh;
  db::TDatabase database;
  dbtest::Setup(database, fresh.Path());
  db::TTransaction tr;
  // Each misuse throws EDatabaseError: starting with no database, starting while not connected,
  // and committing with nothing active. So do an unknown parameter, starting twice, writing in a
  // read-only transaction, and a commit sent as SQL text.
  EXPECT_THROW(tr.StartTransaction(), db::EDatabaseError);  // no database
  tr.SetDefaultDatabase(&database);
  EXPECT_THROW(tr.StartTransaction(), db::EDatabaseError);  // not connected
  database.Open();
  EXPECT_THROW(tr.Commit(), db::EDatabaseError);  // not active
  tr.Params = {"read_committed", "sem_sentido"};
  EXPECT_THROW(tr.StartTransaction(), db::EDatabaseError);
  tr.Params = {"read_committed", "rec_version", "nowait", "read"};
  tr.StartTransaction();
  EXPECT_THROW(tr.StartTransaction(), db::EDatabaseError);
  db::TQuery q;
  q.SetDatabase(&database);
  q.SetTransaction(&tr);
  q.SetSQL("update TBCODIGOS2 set COD = 1");
  EXPECT_THROW(q.ExecSQL(), db::EDatabaseError);  // read-only transaction
  q.SetSQL("commit");
  EXPECT_THROW(q.ExecSQL(), db::EDatabaseError);
}

}  // namespace
