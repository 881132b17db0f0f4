/*
 * Tests TAppException's error log: the layout of each block, appending, the optional lines,
 * showing the error box, unwritable paths and relative paths. The fixture fixes the clock at
 * 05/03/2024 14:07:09, puts the log in a temporary folder, and restores the clock in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <Clock.h>
#include <DateTime.h>

#include "Appex.h"
#include "ArquivosTeste.h"
#include "DialogosRoteiro.h"
#include "Exception.h"

namespace {

namespace fs = std::filesystem;

// Each block ends with this line of 32 asterisks followed by an empty line.
const char* const kAsteriscos = "********************************";

class TratarErros : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = temp_.File("Valdrinerros.log");
    // Every block stamps this clock time as dd/mm/yyyy hh:nn:ss.
    Clock::SetNow(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  }
  void TearDown() override { Clock::ResetNow(); }

  std::string Conteudo() const { return ReadFile(log_); }

  TempDir temp_{"fiscora-appex"};
  const fs::path& pasta_ = temp_.Path();
  std::string log_;
};

TEST_F(TratarErros, FirstReportCreatesTheFileWithOneBlock) {
  TRoteiroDialogos caixas;
  TAppException erros;
  erros.SetErrorLog(log_);
  erros.SetFormAtual("CAD. PRODUTOS");
  erros.SetShowExcep(false);
  erros.LogException(nullptr, Exception("violation of PRIMARY or UNIQUE KEY"));
  // The lines appear in this order: window, date, message, asterisks. No "Usuário" line appears
  // when no user name is set.
  EXPECT_EQ(Conteudo(),
            "Janela Ativa: CAD. PRODUTOS\n"
            "Data e Hora: 05/03/2024 14:07:09\n"
            "Mensagem: violation of PRIMARY or UNIQUE KEY\n" +
                std::string(kAsteriscos) + "\n\n");
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST_F(TratarErros, BlocksAreAppendedAndOptionalLinesFollowTheProperties) {
  TRoteiroDialogos caixas;
  TAppException erros;
  erros.SetErrorLog(log_);
  erros.SetShowExcep(false);
  // The first block is written before any form or user is set, so it has only the date and message
  // lines. Setting the properties afterwards affects only later blocks.
  erros.LogException(nullptr, Exception("primeira"));
  erros.SetUserName("MARIA");
  erros.SetFormAtual("Principal");
  // The 999 ms are dropped, not rounded: the block shows 09:05:03.
  Clock::SetNow(EncodeDateTime(2024, 12, 31, 9, 5, 3, 999));
  // A CRLF inside the message is written as it is.
  erros.LogException(nullptr, Exception("linha 1\r\nlinha 2"));
  EXPECT_EQ(Conteudo(),
            "Data e Hora: 05/03/2024 14:07:09\n"
            "Mensagem: primeira\n" +
                std::string(kAsteriscos) + "\n\n" +
                "Janela Ativa: Principal\n"
                "Usuário: MARIA\n"
                "Data e Hora: 31/12/2024 09:05:03\n"
                "Mensagem: linha 1\r\nlinha 2\n" +
                kAsteriscos + "\n\n");
}

TEST_F(TratarErros, ShowsTheErrorAfterLoggingWhenAsked) {
  TRoteiroDialogos caixas;
  TAppException erros;
  // By default errors are shown and the log, form and user are empty.
  EXPECT_TRUE(erros.ShowExcep());
  EXPECT_TRUE(erros.ErrorLog().empty());
  EXPECT_TRUE(erros.FormAtual().empty());
  EXPECT_TRUE(erros.UserName().empty());
  erros.SetErrorLog(log_);
  erros.LogException(nullptr, Exception("Falha"));
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Excecao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Falha");
  EXPECT_NE(Conteudo().find("Mensagem: Falha\n"), std::string::npos);
}

TEST_F(TratarErros, UnwritableLogRaisesAndShowsNothing) {
  TRoteiroDialogos caixas;
  TAppException erros;
  erros.SetErrorLog((pasta_ / "sem-pasta" / "Valdrinerros.log").string());
  // Both a missing folder and a path that names a folder raise EInOutError, and no box is shown,
  // so the write is attempted before any dialog.
  EXPECT_THROW(erros.LogException(nullptr, Exception("x")), EInOutError);
  erros.SetErrorLog(pasta_.string());  // a folder, not a file
  EXPECT_THROW(erros.LogException(nullptr, Exception("x")), EInOutError);
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST_F(TratarErros, RelativePathResolvesAgainstTheCurrentFolder) {
  TRoteiroDialogos caixas;
  const fs::path antes = fs::current_path();
  fs::current_path(pasta_);
  TAppException erros;
  erros.SetErrorLog("./Valdrinerros.log");
  erros.SetShowExcep(false);
  erros.LogException(nullptr, Exception("relativo"));
  // The folder is restored before the log is read, because log_ is absolute and later tests rely
  // on the original working folder.
  fs::current_path(antes);
  EXPECT_NE(Conteudo().find("Mensagem: relativo\n"), std::string::npos);
}

}  // namespace
