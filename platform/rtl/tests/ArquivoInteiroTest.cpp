// Reading a file whole: the bytes as they are, and the failures named.

#include <gtest/gtest.h>

#include <fstream>

#include "ArquivoAtomico.h"
#include "ArquivosTeste.h"
#include "StreamErrors.h"

TEST(LerArquivoInteiro, BytesComeBackUnchangedAndFailuresRaise) {
  TempDir pasta{"inteiro"};
  std::string bytes = "a\r\nb\n\xC3\xA7\xE9";
  bytes += '\0';
  bytes += "fim";
  const std::string arquivo = pasta.File("dados.bin");
  std::ofstream(arquivo, std::ios::binary) << bytes;
  EXPECT_EQ(LerArquivoInteiro(arquivo), bytes);
  std::ofstream(pasta.File("vazio.txt"), std::ios::binary).flush();
  EXPECT_EQ(LerArquivoInteiro(pasta.File("vazio.txt")), "");
  EXPECT_THROW(LerArquivoInteiro(pasta.File("falta.txt")), EFOpenError);
  EXPECT_THROW(LerArquivoInteiro(pasta.File("")), EFOpenError);
}
