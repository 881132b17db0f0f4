#include <gtest/gtest.h>

#include <string>

#include "Database.h"
#include "DbError.h"
#include "EnlaceCortavel.h"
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

// Where the link goes decides what the failure says. Lost with the commit on
// its way (its answer, or the request itself), the commit is "unconfirmed":
// the server may hold the row or not. Lost before, at a statement, the
// failure is a plain lost link, and the row is not there.
TEST_F(ServidorRede, OnlyALinkLostDuringTheCommitLeavesItUnconfirmed) {
  struct {
    const char* nome;
    bool noCommit;                 // the cut comes with the commit, else with the insert
    EnlaceCortavel::TPerda perda;
    int linhas;                    // rows the server holds afterwards
  } const casos[] = {
      {"answer of the commit lost", true, EnlaceCortavel::TPerda::Resposta, 1},
      {"commit request lost", true, EnlaceCortavel::TPerda::Pedido, 0},
      {"request of the insert lost", false, EnlaceCortavel::TPerda::Pedido, 0},
      {"answer of the insert lost", false, EnlaceCortavel::TPerda::Resposta, 0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    db::TDatabase direto;
    direto.DatabaseName = servidor_->Conexao(servidor_->NovoBanco(std::string("corte") + (caso.noCommit ? "c" : "i") +
                                                                  std::to_string(caso.linhas) + ".fdb"));
    direto.Params = ServidorFirebird::Params();
    db::TTransaction td;
    td.SetDefaultDatabase(&direto);
    direto.SetDefaultTransaction(&td);
    EnlaceCortavel enlace(servidor_->Porta());
    db::TDatabase banco;
    db::TTransaction t;
    banco.DatabaseName =
        "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + direto.DatabaseName.substr(direto.DatabaseName.find(':') + 1);
    banco.Params = ServidorFirebird::Params();
    t.SetDefaultDatabase(&banco);
    banco.SetDefaultTransaction(&t);
    banco.Open();
    db::TQuery q;
    q.SetDatabase(&banco);
    q.SetSQL("insert into TBCLIENTES (COD, NOME) values ('00000001', 'ANA')");
    q.ExecSQL();  // prepared and run once, so only the cut statement travels next
    t.Rollback();
    t.StartTransaction();
    if (!caso.noCommit) caso.perda == EnlaceCortavel::TPerda::Resposta ? enlace.PerderResposta() : enlace.PerderPedido();
    try {
      q.ExecSQL();
      if (caso.noCommit) caso.perda == EnlaceCortavel::TPerda::Resposta ? enlace.PerderResposta() : enlace.PerderPedido();
      t.Commit();
      FAIL() << "no failure with the link cut";
    } catch (const db::EDatabaseError& e) {
      EXPECT_TRUE(e.LinkLost()) << e.what();
      EXPECT_EQ(dynamic_cast<const db::ECommitUnconfirmed*>(&e) != nullptr, caso.noCommit) << e.what();
    }
    EXPECT_TRUE(enlace.Cortou());
    EXPECT_FALSE(banco.Connected());
    EXPECT_EQ(Contar(direto), caso.linhas);
    direto.Close();
  }
}

}  // namespace
