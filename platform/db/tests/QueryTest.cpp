/*
 * Checks the query dataset against a fresh database: moving and locating rows, named parameters,
 * writing through the update statements of a TUpdateSQL, master-detail, data link events, post
 * checks, reading rows by number and fetching in chunks on demand. Before each test the fixture
 * binds its query q to the fixture's database and to update statements for TBCODIGOS2. The helper
 * Cod reads a value back through a separate query, so a test can compare what the dataset shows
 * with what reached the database. A few tests also use a second connection or the monitoring
 * tables to see the engine's side.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

class Queries : public dbtest::ConnectedDatabase {
 protected:
  db::TUpdateSQL upCodigos;
  db::TQuery q;

  void SetUp() override {
    // Every column is set and the row is found by :OLD_ID, the ID as read before the edit, so an
    // edit that changes ID still reaches its original row.
    upCodigos.ModifySQL = "update TBCODIGOS2 set ID = :ID, TABELA = :TABELA, COD = :COD where ID = :OLD_ID";
    upCodigos.InsertSQL = "insert into TBCODIGOS2 (ID, TABELA, COD) values (:ID, :TABELA, :COD)";
    upCodigos.DeleteSQL = "delete from TBCODIGOS2 where ID = :OLD_ID";
    q.SetDatabase(&database);
    q.SetUpdateObject(&upCodigos);
  }

  // Reads COD for one TABELA through its own query. Gives -1 when no row matches and 0 when COD is
  // null, so a missing row differs from an empty one, though a stored 0 and a null look alike.
  int Cod(const std::string& tabela) {
    db::TQuery s;
    s.SetDatabase(&database);
    s.SetSQL("select COD from TBCODIGOS2 where TABELA = :T");
    s.ParamByName("T").SetAsString(tabela);
    s.Open();
    return s.IsEmpty() ? -1 : (s.Fields(0).IsNull() ? 0 : s.Fields(0).AsInteger());
  }
};

TEST_F(Queries, NavigatesAndLocates) {
  q.SetSQL("select * from TBCODIGOS2 order by ID");
  int scrolls = 0;
  q.AfterScroll = [&](db::TQuery&) { ++scrolls; };
  q.Open();
  // The fresh schema holds nine rows in TBCODIGOS2.
  EXPECT_EQ(q.RecordCount(), 9);
  EXPECT_TRUE(q.Bof());
  EXPECT_FALSE(q.Eof());
  std::vector<std::string> names;
  // Field names match without regard to case, as "tabela" shows.
  for (; !q.Eof(); q.Next()) names.push_back(q.FieldByName("tabela").AsString());
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "NFE");
  // Next past the last row sets Eof but leaves RecNo on row 9.
  EXPECT_EQ(q.RecNo(), 9);
  q.Prior();
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), "CLIENTES");
  EXPECT_TRUE(q.Locate("TABELA", "PRODUTOS"));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 6);
  // A plain Locate compares case and the whole value; when it fails, the current row (6) stays.
  EXPECT_FALSE(q.Locate("TABELA", "produtos"));
  EXPECT_EQ(q.RecNo(), 6);
  // "prod" only matches "PRODUTOS" when both case-insensitive and partial matching are on, so the
  // two flags relax both.
  EXPECT_TRUE(q.Locate("TABELA", "prod", true, true));
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), "PRODUTOS");
  // Every move fires AfterScroll: nine Nexts, a Prior and the locates give more than ten.
  EXPECT_GT(scrolls, 10);
  EXPECT_THROW(q.FieldByName("NADA"), db::EDatabaseError);
  q.Close();
  EXPECT_THROW(q.FieldByName("ID"), db::EDatabaseError);
}

TEST_F(Queries, RepeatedAndUnknownParameters) {
  q.SetSQL("select * from TBCODIGOS2 where TABELA = :T or (ID = :N and TABELA <> :t)");
  // :T and :t name one parameter, so three markers give two parameters.
  EXPECT_EQ(q.Params().Count(), 2);
  q.ParamByName("t").SetAsString("VENDAS");
  q.ParamByName("N").SetAsInteger(1);
  q.Open();
  // The VENDAS row plus the row with ID 1, whose TABELA is not VENDAS.
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_THROW(q.ParamByName("X"), db::EDatabaseError);
  // Values survive a change of SQL that keeps the name.
  q.SetSQL("select * from TBCODIGOS2 where TABELA = :T");
  // The value set through "t" is read back through "T" after the SQL changes.
  EXPECT_EQ(q.ParamByName("T").AsString(), "VENDAS");
}

TEST_F(Queries, EditsInsertsAndDeletesThroughTheUpdateStatements) {
  q.SetSQL("select * from TBCODIGOS2 where TABELA = :CAMPO");
  q.ParamByName("CAMPO").SetAsString("VENDAS");
  q.Open();
  q.Edit();
  q.FieldByName("COD").SetAsInteger(41);
  q.Post();
  EXPECT_EQ(q.FieldByName("COD").AsInteger(), 41);
  q.Close();

  // Edit on an empty result appends.
  q.ParamByName("CAMPO").SetAsString("NOVO");
  q.Open();
  ASSERT_TRUE(q.IsEmpty());
  q.Edit();
  // On an empty result, Edit goes to insert state rather than failing.
  EXPECT_EQ(q.State(), db::TDataSetState::dsInsert);
  q.FieldByName("ID").SetAsInteger(50);
  q.FieldByName("TABELA").SetAsString("NOVO");
  q.FieldByName("COD").SetAsInteger(1);
  q.Post();
  EXPECT_EQ(q.RecordCount(), 1);
  tr.Commit();
  EXPECT_EQ(Cod("VENDAS"), 41);
  EXPECT_EQ(Cod("NOVO"), 1);

  // CAMPO is still "NOVO", so the reopen finds the one row just inserted, and Delete empties the
  // result.
  q.Open();
  q.Delete();
  EXPECT_TRUE(q.IsEmpty());
  tr.Commit();
  EXPECT_EQ(Cod("NOVO"), -1);
}

TEST_F(Queries, CancelDiscardsAndReadOnlyDatasetsRefuseToPost) {
  q.SetSQL("select * from TBCODIGOS2 where TABELA = 'NFE'");
  q.Open();
  q.Edit();
  q.FieldByName("COD").SetAsInteger(9);
  q.Cancel();
  // Cancel brings back the row as read; NFE's COD is null.
  EXPECT_TRUE(q.FieldByName("COD").IsNull());
  EXPECT_THROW(q.FieldByName("COD").SetAsInteger(1), db::EDatabaseError);  // not editing
  // Without an update object Edit is still allowed, but Post has no statement to write with and
  // throws.
  q.SetUpdateObject(nullptr);
  q.Edit();
  EXPECT_THROW(q.Post(), db::EDatabaseError);
}

TEST_F(Queries, AnEditOfARowRemovedMeanwhileIsNotLostSilently) {
  q.SetSQL("select * from TBCODIGOS2 where TABELA = 'SERIENFE'");
  q.Open();
  {
    // A second connection deletes the row and commits, so q's ModifySQL, which matches on :OLD_ID,
    // finds no row.
    db::TDatabase other;
    dbtest::Setup(other, fresh.Path());
    db::TTransaction otr;
    otr.SetDefaultDatabase(&other);
    db::TQuery del;
    del.SetDatabase(&other);
    del.SetTransaction(&otr);
    del.SetSQL("delete from TBCODIGOS2 where TABELA = 'SERIENFE'");
    del.ExecSQL();
    otr.Commit();
  }
  q.Edit();
  q.FieldByName("COD").SetAsInteger(3);
  EXPECT_THROW(q.Post(), db::EDatabaseError);
  // The failed post leaves the row in edit state with the typed value, so nothing is dropped
  // without notice.
  EXPECT_EQ(q.State(), db::TDataSetState::dsEdit);
}

TEST_F(Queries, RefreshReadsBackWhatTheDatabaseAssigned) {
  db::TUpdateSQL upRef;
  upRef.InsertSQL = "insert into TBNFE_REF (NUMNFE, TIPO, CHAVE) values (:NUMNFE, :TIPO, :CHAVE)";
  // After the insert, RefreshSQL reads the row back by NUMNFE and TIPO, which brings in ID, a
  // column InsertSQL never sets.
  upRef.RefreshSQL = "select * from TBNFE_REF where NUMNFE = :NUMNFE and TIPO = :TIPO";
  q.SetUpdateObject(&upRef);
  q.SetSQL("select * from TBNFE_REF where NUMNFE = :IDNFE");
  q.ParamByName("IDNFE").SetAsInteger(7);
  q.Open();
  q.Append();
  q.FieldByName("NUMNFE").SetAsInteger(7);
  q.FieldByName("TIPO").SetAsInteger(1);
  q.FieldByName("CHAVE").SetAsString(std::string(44, '3'));
  q.Post();
  EXPECT_FALSE(q.FieldByName("ID").IsNull());
  EXPECT_GE(q.FieldByName("ID").AsInteger(), 1);
}

TEST_F(Queries, DetailFollowsItsMaster) {
  db::TQuery upd;
  upd.SetDatabase(&database);
  upd.SetSQL("insert into TBNFE (ID, NUMERO, MODELO) values (:ID, :N, '55')");
  for (int id : {1, 2}) {
    upd.ParamByName("ID").SetAsInteger(id);
    upd.ParamByName("N").SetAsInteger(100 + id);
    upd.ExecSQL();
  }
  upd.SetSQL("insert into TBNFEDETS (ID, IDNFE, DESCRICAO) values (:ID, :IDNFE, :D)");
  for (int id : {10, 11, 20}) {
    upd.ParamByName("ID").SetAsInteger(id);
    // id / 10 sends details 10 and 11 to master 1 and detail 20 to master 2.
    upd.ParamByName("IDNFE").SetAsInteger(id / 10);
    upd.ParamByName("D").SetAsString("Item " + std::to_string(id));
    upd.ExecSQL();
  }
  db::TQuery master, detail;
  master.SetDatabase(&database);
  master.SetSQL("select * from TBNFE order by ID");
  detail.SetDatabase(&database);
  detail.SetSQL(db::SqlLines({"select * from TBNFEDETS", "where IDNFE=:ID", "order by ID"}));
  // The detail's :ID is filled from the master's ID field each time the master moves, so opening
  // the master opens the detail.
  detail.SetMasterSource(&master);
  master.Open();
  EXPECT_TRUE(detail.Active());
  EXPECT_EQ(detail.RecordCount(), 2);
  master.Next();
  EXPECT_EQ(detail.RecordCount(), 1);
  EXPECT_EQ(detail.FieldByName("DESCRICAO").AsString(), "Item 20");
  master.Close();
  EXPECT_FALSE(detail.Active());
}

TEST_F(Queries, OpenNeedsASelectAndConnectsOnDemand) {
  // The fixture leaves the database unconnected; Open connects and starts the transaction even
  // though it then refuses a statement that is not a select.
  EXPECT_FALSE(database.Connected());
  q.SetSQL("update TBCODIGOS2 set COD = COD");
  EXPECT_THROW(q.Open(), db::EDatabaseError);
  EXPECT_TRUE(database.Connected());
  EXPECT_TRUE(tr.InTransaction());
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 9);
  q.SetSQL("select * from TABELA_INEXISTENTE");
  EXPECT_THROW(q.Open(), db::EDatabaseError);
  EXPECT_FALSE(q.Active());
}

}  // namespace

// The engine lists the statements each connection holds prepared, with an
// identity of their own: a dataset keeps one for its text and for each update
// statement it ran, across opens, executions and commits, and lets it go when
// its text changes.
TEST_F(Queries, StatementsArePreparedOncePerText) {
  // Lists the ids of statements this connection holds prepared whose text equals sql. It uses its
  // own transaction so that each call sees a new snapshot of the monitoring tables.
  auto prepared = [&](const std::string& sql) {
    db::TTransaction mon;  // the monitoring tables are a snapshot per transaction
    mon.SetDefaultDatabase(&database);
    db::TQuery s;
    s.SetDatabase(&database);
    s.SetTransaction(&mon);
    s.SetSQL(
        "select MON$STATEMENT_ID from MON$STATEMENTS where MON$ATTACHMENT_ID = current_connection"
        " and cast(MON$SQL_TEXT as varchar(500)) = :T");
    s.ParamByName("T").SetAsString(sql);
    s.Open();
    std::vector<std::int64_t> ids;
    for (; !s.Eof(); s.Next()) ids.push_back(s.Fields(0).AsInt64());
    return ids;
  };
  // The engine holds the text with each named parameter replaced by ?.
  const std::string select = "select * from TBCODIGOS2 where TABELA = ?";
  const std::string modify = "update TBCODIGOS2 set ID = ?, TABELA = ?, COD = ? where ID = ?";
  std::vector<std::int64_t> first;
  q.SetSQL("select * from TBCODIGOS2 where TABELA = :CAMPO");
  for (int i = 1; i <= 3; ++i) {
    q.ParamByName("CAMPO").SetAsString("VENDAS");
    q.Open();
    q.Edit();
    q.FieldByName("COD").SetAsInteger(i);
    q.Post();
    tr.Commit();
    if (i == 1) {
      first = prepared(select);
      for (std::int64_t id : prepared(modify)) first.push_back(id);
      ASSERT_EQ(first.size(), 2u);
    }
  }
  EXPECT_EQ(Cod("VENDAS"), 3);
  // After three open, post and commit cycles there is still one statement per text, with the id
  // seen after the first cycle.
  EXPECT_EQ(prepared(select), std::vector<std::int64_t>{first[0]});
  EXPECT_EQ(prepared(modify), std::vector<std::int64_t>{first[1]});

  q.SetSQL("select * from TBCODIGOS2");
  // Changing the SQL text releases the statement prepared for the old text before the next open.
  EXPECT_TRUE(prepared(select).empty());
  q.Open();
  EXPECT_EQ(prepared("select * from TBCODIGOS2").size(), 1u);

  // A new connection prepares anew.
  database.Close();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 9);
  EXPECT_EQ(prepared("select * from TBCODIGOS2").size(), 1u);
}

namespace {

TEST_F(Queries, DataLinksHearEveryChangeInOrderAndMayLeaveWhileHearing) {
  using E = db::TDataEvent;
  q.SetSQL("select * from TBCODIGOS2 order by ID");
  std::vector<E> ouvidos;
  const int link = q.AddDataLink([&](E e) { ouvidos.push_back(e); });
  int outro = 0;
  // outro is captured by reference and set once AddDataLink returns, so the link can remove itself
  // while an event is being sent.
  outro = q.AddDataLink([&](E) { q.RemoveDataLink(outro); });  // hears once, then leaves
  q.Open();
  q.Next();
  q.Edit();
  q.FieldByName("COD").SetAsInteger(7);
  q.Post();
  q.Insert();
  q.Cancel();
  q.Close();
  EXPECT_EQ(ouvidos, (std::vector<E>{E::Opened, E::Scrolled, E::Scrolled, E::StateChanged, E::FieldChanged,
                                     E::RowsChanged, E::StateChanged, E::StateChanged, E::Closed}));
  q.RemoveDataLink(link);
  q.Open();
  // With its link removed, the second open adds no events to the nine.
  EXPECT_EQ(ouvidos.size(), 9u);
}

TEST_F(Queries, PostChecksRunBeforeWritingAndARaisingOneStopsThePost) {
  q.SetSQL("select * from TBCODIGOS2 order by ID");
  q.Open();
  const std::string tabela = q.FieldByName("TABELA").AsString();
  const int antes = Cod(tabela);
  std::vector<std::string> vistos;
  bool recusar = true;
  // The check runs before any write: it records the typed COD and the stored value, which is still
  // antes.
  const int primeira = q.AddPostCheck([&] {
    // The check sees the row as typed, before anything is written.
    vistos.push_back(std::to_string(q.FieldByName("COD").AsInteger()) + "|" + std::to_string(Cod(tabela)));
    if (recusar) throw db::EPostRefused("recusado");
  });
  int segunda = 0;
  segunda = q.AddPostCheck([&] { q.RemovePostCheck(segunda); });  // asked once, then leaves
  q.Edit();
  q.FieldByName("COD").SetAsInteger(antes + 5);
  EXPECT_THROW(q.Post(), db::EPostRefused);
  EXPECT_EQ(q.State(), db::TDataSetState::dsEdit);
  EXPECT_EQ(q.FieldByName("COD").AsInteger(), antes + 5);
  EXPECT_EQ(Cod(tabela), antes);
  // A move posts too: refused the same, the row stays where it is.
  EXPECT_THROW(q.Next(), db::EPostRefused);
  EXPECT_EQ(q.RecNo(), 1);

  recusar = false;
  q.Post();
  EXPECT_EQ(q.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Cod(tabela), antes + 5);
  const std::string a = std::to_string(antes + 5) + "|" + std::to_string(antes);
  // Three calls saw the same row as typed: the refused Post, the refused Next, and the Post that
  // went through.
  EXPECT_EQ(vistos, (std::vector<std::string>{a, a, a}));

  q.RemovePostCheck(primeira);
  q.Edit();
  q.FieldByName("COD").SetAsInteger(antes);
  q.Post();
  // Once primeira is removed, it is no longer called and vistos stays at three.
  EXPECT_EQ(vistos.size(), 3u);
  EXPECT_EQ(Cod(tabela), antes);
}

TEST_F(Queries, RowValueReadsAnyRowWithoutMovingTheCurrentOne) {
  q.SetSQL("select TABELA from TBCODIGOS2 order by ID");
  q.Open();
  ASSERT_GE(q.RecordCount(), 2);
  q.Last();
  const std::string ultima = q.Fields(0).AsString();
  q.First();
  const std::string primeira = q.Fields(0).AsString();
  q.Next();
  // Rows count from 1 and columns from 0; row 0, row RecordCount()+1 and column 1 of this
  // one-column result all throw.
  EXPECT_EQ(q.RowValue(1, 0).ToText("TABELA"), primeira);
  EXPECT_EQ(q.RowValue(q.RecordCount(), 0).ToText("TABELA"), ultima);
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_THROW(q.RowValue(0, 0), db::EDatabaseError);
  EXPECT_THROW(q.RowValue(q.RecordCount() + 1, 0), db::EDatabaseError);
  EXPECT_THROW(q.RowValue(1, 1), db::EDatabaseError);

  // By field: the same values; a field of another dataset is not one of its columns.
  const db::TField& tabela = q.FieldByName("TABELA");
  EXPECT_EQ(q.RowValue(1, tabela).ToText("TABELA"), primeira);
  EXPECT_EQ(q.RowValue(q.RecordCount(), tabela).ToText("TABELA"), ultima);
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_THROW(q.RowValue(q.RecordCount() + 1, tabela), db::EDatabaseError);
  db::TQuery outra;
  outra.SetDatabase(&database);
  outra.SetSQL("select TABELA from TBCODIGOS2 order by ID");
  outra.Open();
  // A field counts only for the dataset it belongs to; one from another query is refused even when
  // its name and position match.
  EXPECT_THROW(q.RowValue(1, outra.FieldByName("TABELA")), db::EDatabaseError);
}

// The nine counters, in ID order, as an independent full read gives them.
std::vector<std::string> TodasAsTabelas(db::TDatabase& database) {
  db::TQuery todas;
  todas.SetDatabase(&database);
  todas.SetSQL("select TABELA from TBCODIGOS2 order by ID");
  todas.Open();
  std::vector<std::string> nomes;
  for (; !todas.Eof(); todas.Next()) nomes.push_back(todas.Fields(0).AsString());
  return nomes;
}

// Chunk of 2: Open reads rows 1–2, moving to row 3 reads 3–4, SetRecNo(5) reads 5–6, and FetchMore
// reads 7–8. That is three RowsFetched events, so the first chunk read by Open raises none.
TEST_F(Queries, OnDemandReadsAChunkAtOpenAndMoreOnlyWhenMovedPastIt) {
  using E = db::TDataEvent;
  const std::vector<std::string> todas = TodasAsTabelas(database);
  ASSERT_EQ(todas.size(), 9u);
  q.SetSQL("select * from TBCODIGOS2 order by ID");
  q.SetFetchChunk(2);
  int lidas = 0;
  q.AddDataLink([&](E e) {
    if (e == E::RowsFetched) ++lidas;
  });
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(q.CanFetchMore());
  q.Next();
  EXPECT_EQ(q.RecordCount(), 2);
  q.Next();  // past the chunk: one more chunk
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), todas[2]);
  q.SetRecNo(5);
  EXPECT_EQ(q.RecordCount(), 6);
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), todas[4]);
  EXPECT_EQ(q.FetchMore(), 2);
  EXPECT_EQ(q.RecordCount(), 8);
  EXPECT_EQ(lidas, 3);
  // A locate reads on until it finds the row, or to the end.
  EXPECT_TRUE(q.Locate("TABELA", todas[8]));
  EXPECT_EQ(q.RecNo(), 9);
  EXPECT_FALSE(q.CanFetchMore());
  EXPECT_FALSE(q.Locate("TABELA", "NENHUMA"));
  EXPECT_EQ(q.RecNo(), 9);
  EXPECT_EQ(q.FetchMore(), 0);
  // Column 1 is TABELA in select *, which gives ID, TABELA, COD.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(q.RowValue(i, 1).ToText("TABELA"), todas[static_cast<std::size_t>(i - 1)]);

  // Walking to the end reads every row, and Last reads the rest at once.
  q.Close();
  q.Open();
  std::vector<std::string> vistas;
  for (; !q.Eof(); q.Next()) vistas.push_back(q.FieldByName("TABELA").AsString());
  EXPECT_EQ(vistas, todas);
  q.Close();
  q.Open();
  q.Last();
  EXPECT_EQ(q.RecordCount(), 9);
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), todas[8]);
}

TEST_F(Queries, OnDemandKeepsItsCursorAcrossARetainingCommitAndEditsAsBefore) {
  const std::vector<std::string> todas = TodasAsTabelas(database);
  q.SetSQL("select * from TBCODIGOS2 order by ID");
  q.SetFetchChunk(3);
  q.Open();
  q.Edit();
  q.FieldByName("COD").SetAsInteger(41);
  q.Post();
  // A retaining commit keeps the cursor open, so Last can still read all nine rows afterwards.
  tr.CommitRetaining();
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(Cod(todas[0]), 41);
  q.Last();
  EXPECT_EQ(q.RecordCount(), 9);
  // Removing the last row read brings the next one in as the current row.
  q.Close();
  q.Open();
  // With a chunk of 3, row 3 is the last row read. Deleting it brings in row 4 as the current row.
  q.SetRecNo(3);
  ASSERT_EQ(q.RecordCount(), 3);
  q.Delete();
  EXPECT_EQ(q.FieldByName("TABELA").AsString(), todas[3]);
  EXPECT_EQ(Cod(todas[2]), -1);
  // A plain commit ends the transaction, and the dataset with its cursor.
  tr.Commit();
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.CanFetchMore());
  q.Open();
  q.Last();
  // The delete was committed, so eight rows remain.
  EXPECT_EQ(q.RecordCount(), 8);
}

}  // namespace
