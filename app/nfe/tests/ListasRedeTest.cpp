// The long lists over a network: the customer and recipient searches and the
// management window, on a Firebird server reached through a slow link, read
// one chunk of rows before they are shown (not the whole register) and the
// rest as the operator scrolls or searches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoNaRede.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "untPesCli.h"
#include "untPesDestinatario.h"

namespace {

constexpr int kClientes = 10000;
constexpr int kNotas = 6000;
// Attaching, the statement and its first rows, and the detail lists of the
// first note: a handful of exchanges, whatever the size of the register.
constexpr std::uint64_t kIdasEVoltasAoMostrar = 20;


class ListasRede : public ::testing::Test {
 protected:
  static inline std::unique_ptr<TBancoNaRede> rede;
  TRoteiroDialogos caixas;

  static void SetUpTestSuite() { rede = std::make_unique<TBancoNaRede>(kClientes, kNotas); }
  static void TearDownTestSuite() { rede.reset(); }

  void SetUp() override {
    FISCORA_EXIGE_SERVIDOR(rede->servidor);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override { dmDados.reset(); }

  bool SemErros() {
    return std::none_of(caixas->Chamadas.begin(), caixas->Chamadas.end(),
                        [](const TChamadaDialogo& c) { return c.Tipo == TTipoDialogo::Excecao; });
  }

  // Shows a search as the program does, its input box cancelled.
  void Mostrar(TfrmPesquisa& janela) {
    caixas->Responder(2);
    rede->enlace->Zerar();
    janela.show();
    ASSERT_TRUE(Esperar([&] { return !caixas->Chamadas.empty(); }));
  }

  // Opened again, the rest of the list costs far more than what was read to
  // show it: showing costs what one screen needs, not the register.
  static void RestoCustaMais(db::TQuery& q, int total, const EnlaceLento::Contagem& aoMostrar) {
    q.Close();
    q.Open();
    rede->enlace->Zerar();
    q.Last();
    EXPECT_EQ(q.RecordCount(), total);
    const EnlaceLento::Contagem resto = rede->enlace->Contado();
    EXPECT_GT(resto.BytesRecebidos, 5 * aoMostrar.BytesRecebidos);
  }
};

TEST_F(ListasRede, CustomerSearchReadsOneChunkBeforeItIsShownAndFindsRowsPastIt) {
  TfrmPesCli janela;
  Mostrar(janela);
  const EnlaceLento::Contagem aoMostrar = rede->enlace->Contado();
  EXPECT_EQ(janela.qrPadrao.RecordCount(), kLinhasPorLeitura);
  EXPECT_EQ(janela.DBGrid1->model()->rowCount(), kLinhasPorLeitura);
  EXPECT_LE(aoMostrar.IdasEVoltas, kIdasEVoltasAoMostrar);
  EXPECT_GT(aoMostrar.IdasEVoltas, 0u);

  // A name far past the rows read is found, and the grid shows it.
  caixas->Responder(1, "CLIENTE 002500");
  QTest::keyClick(janela.DBGrid1, 'c');
  EXPECT_EQ(janela.qrPadrao.FieldByName("COD").AsString(), "00002500");
  EXPECT_EQ(janela.DBGrid1->currentIndex().row(), 2499);
  EXPECT_EQ(janela.DBGrid1->model()->rowCount(), janela.qrPadrao.RecordCount());
  // F3 searches on past the rows read, to the end when nothing matches.
  janela.qrPadrao.Close();
  janela.qrPadrao.Open();
  caixas->Responder(1, "CLIENTE 000050");
  QTest::keyClick(janela.DBGrid1, 'c');
  EXPECT_EQ(janela.qrPadrao.RecNo(), 50);
  EXPECT_EQ(janela.qrPadrao.RecordCount(), kLinhasPorLeitura);
  QTest::keyClick(janela.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(janela.qrPadrao.RecordCount(), kClientes);
  EXPECT_EQ(janela.qrPadrao.RecNo(), 1);
  EXPECT_TRUE(SemErros());
  RestoCustaMais(janela.qrPadrao, kClientes, aoMostrar);
}

TEST_F(ListasRede, RecipientSearchReadsOneChunkBeforeItIsShown) {
  TfrmPesDestinatarios janela;
  Mostrar(janela);
  const EnlaceLento::Contagem aoMostrar = rede->enlace->Contado();
  EXPECT_EQ(janela.qrPadrao.RecordCount(), kLinhasPorLeitura);
  EXPECT_LE(aoMostrar.IdasEVoltas, kIdasEVoltasAoMostrar);
  // The issuer, last in name order among the customers here, is found.
  caixas->Responder(1, TBancoTeste::kCnpj);
  QTest::keyClick(janela.DBGrid1, '1');
  EXPECT_EQ(janela.qrPadrao.FieldByName("CLIFORN").AsString(), "E");
  EXPECT_TRUE(SemErros());
  RestoCustaMais(janela.qrPadrao, kClientes + 1, aoMostrar);
}

TEST_F(ListasRede, ManagementWindowReadsOneChunkOfNotesBeforeItIsShown) {
  rede->enlace->Zerar();
  auto janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  janela->show();
  QApplication::processEvents();
  const EnlaceLento::Contagem aoMostrar = rede->enlace->Contado();
  ASSERT_TRUE(janela->Conectada());
  EXPECT_EQ(janela->qrNFe.RecordCount(), kLinhasPorLeitura);
  EXPECT_EQ(janela->RxDBGrid1->model()->rowCount(), kLinhasPorLeitura);
  EXPECT_LE(aoMostrar.IdasEVoltas, kIdasEVoltasAoMostrar);
  // Scrolling to the end of what was read brings the next chunk in.
  janela->RxDBGrid1->scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(janela->RxDBGrid1->model()->rowCount(), 2 * kLinhasPorLeitura);
  // A note far down the list is found by the commands as before.
  ASSERT_TRUE(janela->qrNFe.Locate("ID", "1900"));
  EXPECT_EQ(janela->qrNFe.FieldByName("NUMERO").AsInteger(), 1900);
  RestoCustaMais(janela->qrNFe, kNotas, aoMostrar);
  EXPECT_TRUE(SemErros());
}

}  // namespace
