#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "ServidorFirebird.h"
#include "Transaction.h"

namespace {

// One server for the suite: starting one takes about a second.
class ServidorRede : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { servidor_ = new ServidorFirebird; }
  static void TearDownTestSuite() {
    delete servidor_;
    servidor_ = nullptr;
  }
  void SetUp() override {
    FISCORA_EXIGE_SERVIDOR(*servidor_);
    if (!servidor_->Rodando()) servidor_->Iniciar();
    database.DatabaseName = servidor_->Conexao(servidor_->NovoBanco());
    database.Params = ServidorFirebird::Params();
    tr.SetDefaultDatabase(&database);
    tr.Params = {"read_committed", "rec_version", "nowait"};
    database.SetDefaultTransaction(&tr);
  }

  static int Contar(db::TDatabase& banco) {
    db::TQuery q;
    q.SetDatabase(&banco);
    q.SetSQL("select count(*) from TBCLIENTES");
    q.Open();
    return q.Fields(0).AsInteger();
  }

  static inline ServidorFirebird* servidor_ = nullptr;
  db::TDatabase database;
  db::TTransaction tr;
};

TEST_F(ServidorRede, AttachesThroughTheServer) {
  EXPECT_FALSE(db::TDatabase::IsLocalPath(database.DatabaseName));
  database.Open();
  EXPECT_EQ(Contar(database), 0);
}

// The server stops under an open connection: the next statement fails with a
// lost link, the connection says it is closed, and once the server is back the
// same object attaches again.
TEST_F(ServidorRede, ServerStopLosesTheLinkAndReopenRecovers) {
  database.Open();
  Contar(database);
  tr.Commit();
  servidor_->Parar();
  try {
    Contar(database);
    FAIL() << "no failure with the server stopped";
  } catch (const db::EDatabaseError& e) {
    EXPECT_TRUE(e.LinkLost()) << e.what();
  }
  EXPECT_FALSE(database.Connected());
  EXPECT_THROW(database.Open(), db::EDatabaseError);
  servidor_->Iniciar();
  database.Open();
  EXPECT_EQ(Contar(database), 0);
}

}  // namespace
