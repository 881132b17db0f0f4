// The first start on a register whose customers have no phonetic key yet, on
// a Firebird server reached through a slow link: the login box comes up
// without waiting for the keys, which are written meanwhile in a few
// exchanges per batch of rows; a workstation starting while another holds
// those rows is not held up by them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoNaRede.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untPrincipal.h"
#include "untSenha.h"

namespace {

// FISCORA_INICIO_CLIENTES sets another volume, to measure a business's size.
const int kClientes = [] {
  const char* n = std::getenv("FISCORA_INICIO_CLIENTES");
  return n != nullptr && *n != '\0' ? std::atoi(n) : 3000;
}();


class InicioRede : public ::testing::Test {
 protected:
  static inline std::unique_ptr<TBancoNaRede> rede;
  TRoteiroDialogos caixas;

  static void SetUpTestSuite() { rede = std::make_unique<TBancoNaRede>(kClientes, 0); }
  static void TearDownTestSuite() { rede.reset(); }
  void SetUp() override { FISCORA_EXIGE_SERVIDOR(rede->servidor); }

  // A connection of another workstation, straight to the server (its
  // exchanges are not counted on the link).
  static void Conectar(db::TDatabase& base, db::TTransaction& tr) {
    base.DatabaseName = rede->servidor.Conexao((rede->servidor.Pasta() / "BDVALDRIN.FDB").string());
    base.Params = ServidorFirebird::Params();
    tr.SetDefaultDatabase(&base);
    tr.Params = {"read_committed", "rec_version", "nowait"};
    base.SetDefaultTransaction(&tr);
  }
  static int SemChave() {
    db::TDatabase base;
    db::TTransaction tr;
    Conectar(base, tr);
    db::TQuery q;
    q.SetDatabase(&base);
    q.SetSQL("select count(*) from TBCLIENTES where FONEMA is null");
    q.Open();
    const int n = q.Fields(0).AsInteger();
    q.Close();
    base.Close();
    return n;
  }

  // Runs the program up to its login box, where `noLogin` runs, then gives up.
  static int AteOLogin(const std::function<void()>& noLogin) {
    AoAbrirCaixa([noLogin](QWidget* caixa) {
      auto* senha = qobject_cast<TfrmSenha*>(caixa);
      ASSERT_NE(senha, nullptr);
      noLogin();
      senha->BitBtn1->click();
    });
    return ExecutarFiscora();
  }
};

// Another workstation is writing the first rows (filling their keys, or
// saving a customer): this one starts all the same, and leaves the keys alone.
TEST_F(InicioRede, AWorkstationStartsWhileAnotherHoldsTheRowsToFill) {
  db::TDatabase outra;
  db::TTransaction tr;
  Conectar(outra, tr);
  db::TQuery trava;
  trava.SetDatabase(&outra);
  trava.SetSQL("update TBCLIENTES set BAIRRO = BAIRRO where COD = '00000001'");
  trava.ExecSQL();
  bool login = false;
  const std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(
      AteOLogin([&] {
        login = true;
        std::cout
            << "[ start ] login box with the rows held elsewhere after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count()
            << " ms\n";
      }),
      0);
  EXPECT_TRUE(login);
  EXPECT_EQ(frmPrincipal, nullptr);
  tr.Rollback();
  outra.Close();
  EXPECT_EQ(SemChave(), kClientes);
}

// The login box comes up while the keys are being written; they are all
// written while it waits, in far fewer exchanges than one per customer.
TEST_F(InicioRede, TheLoginBoxComesUpAndTheKeysAreWrittenMeanwhile) {
  rede->enlace->Zerar();
  EnlaceLento::Contagem noLogin, preenchido;
  bool todas = false;
  // Times are reported for the record, never checked.
  using Relogio = std::chrono::steady_clock;
  const Relogio::time_point inicio = Relogio::now();
  Relogio::time_point login, fim;
  EXPECT_EQ(AteOLogin([&] {
              login = Relogio::now();
              noLogin = rede->enlace->Contado();
              todas = Esperar([] { return SemChave() == 0; });
              fim = Relogio::now();
              preenchido = rede->enlace->Contado();
            }),
            0);
  EXPECT_TRUE(todas);
  EXPECT_LT(preenchido.IdasEVoltas, static_cast<std::uint64_t>(kClientes) / 5);
  const auto ms = [](Relogio::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  std::cout << "[ start ] " << kClientes << " customers without a key; login box after " << ms(login - inicio)
            << " ms and " << noLogin.IdasEVoltas << " round trips; every key written after " << ms(fim - inicio)
            << " ms and " << preenchido.IdasEVoltas << " round trips\n";

  // The next start has nothing to write.
  rede->enlace->Zerar();
  EXPECT_EQ(AteOLogin([] {}), 0);
  EXPECT_EQ(SemChave(), 0);
}

}  // namespace
