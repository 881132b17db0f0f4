// Reading a file whole: the bytes as they are, and the failures named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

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

// Files replaced together: all of them or, on a failure, none half-made and
// no temporary file left behind.
TEST(SubstituicaoAtomica, ReplacesTheGroupOrLeavesNoTrace) {
  TempDir pasta{"grupo"};
  const auto nomes = [&] {
    std::set<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(pasta.Path())) n.insert(e.path().filename().string());
    return n;
  };
  std::ofstream(pasta.File("pedido.xml"), std::ios::binary) << "antigo";
  {
    SubstituicaoAtomica grupo;
    grupo.Adicionar(pasta.File("pedido.xml"), "<novo/>");
    grupo.Adicionar(pasta.File("pedido-soap.xml"), "<soap/>");
    EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido.xml")), "antigo") << "nothing replaced before Concluir";
    grupo.Concluir();
  }
  EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido.xml")), "<novo/>");
  EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido-soap.xml")), "<soap/>");
  EXPECT_EQ(nomes(), (std::set<std::string>{"pedido.xml", "pedido-soap.xml"}));

  // Renomear puts what was added in place at once; Concluir later only flushes.
  {
    SubstituicaoAtomica grupo;
    grupo.Adicionar(pasta.File("pedido-soap.xml"), "<soap2/>");
    grupo.Renomear();
    EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido-soap.xml")), "<soap2/>");
  }
  EXPECT_EQ(nomes().size(), 2u);

  // Abandoned before Concluir: the targets stay as they were.
  {
    SubstituicaoAtomica grupo;
    grupo.Adicionar(pasta.File("pedido.xml"), "<perdido/>");
  }
  EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido.xml")), "<novo/>");
  EXPECT_EQ(nomes().size(), 2u);

  // A target that cannot be replaced (a folder with something in it) is named.
  std::filesystem::create_directories(pasta.File("ocupado/x"));
  SubstituicaoAtomica grupo;
  grupo.Adicionar(pasta.File("resposta.xml"), "<r/>");
  grupo.Adicionar(pasta.File("ocupado"), "<o/>");
  try {
    grupo.Concluir();
    ADD_FAILURE() << "replacing a folder must fail";
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find("ocupado"), std::string::npos) << e.what();
  }
  EXPECT_EQ(nomes(), (std::set<std::string>{"pedido.xml", "pedido-soap.xml", "ocupado", "resposta.xml"}));
  EXPECT_THROW(grupo.Adicionar(pasta.File("falta/x.xml"), "<x/>"), EFCreateError);
}
