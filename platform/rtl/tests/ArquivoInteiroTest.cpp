// Reading a file whole: the bytes as they are, and the failures named.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ArquivoAtomico.h"
#include "ArquivoAtomico_p.h"
#include "ArquivosTeste.h"
#include "ProcessosTeste.h"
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

// Files replaced together: each whole or not at all and, on a failure, no
// temporary file left behind.
TEST(SubstituicaoUmAUm, ReplacesEachFileOrLeavesNoTrace) {
  TempDir pasta{"grupo"};
  const auto nomes = [&] {
    std::set<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(pasta.Path())) n.insert(e.path().filename().string());
    return n;
  };
  std::ofstream(pasta.File("pedido.xml"), std::ios::binary) << "antigo";
  {
    SubstituicaoUmAUm grupo;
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
    SubstituicaoUmAUm grupo;
    grupo.Adicionar(pasta.File("pedido-soap.xml"), "<soap2/>");
    grupo.Renomear();
    EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido-soap.xml")), "<soap2/>");
  }
  EXPECT_EQ(nomes().size(), 2u);

  // Abandoned before Concluir: the targets stay as they were.
  {
    SubstituicaoUmAUm grupo;
    grupo.Adicionar(pasta.File("pedido.xml"), "<perdido/>");
  }
  EXPECT_EQ(LerArquivoInteiro(pasta.File("pedido.xml")), "<novo/>");
  EXPECT_EQ(nomes().size(), 2u);

  // A target that cannot be replaced (a folder with something in it) is named.
  std::filesystem::create_directories(pasta.File("ocupado/x"));
  SubstituicaoUmAUm grupo;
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

namespace {

std::set<std::string> Nomes(const TempDir& pasta) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(pasta.Path())) n.insert(e.path().filename().string());
  return n;
}

// A flush that fails as a broken disk's does, for the life of the object.
class FlushFalho {
 public:
  explicit FlushFalho(arquivo_atomico::Flush& flush) : flush_(flush), original_(flush) {
    flush_ = [](int) {
      errno = EIO;
      return -1;
    };
  }
  ~FlushFalho() { flush_ = original_; }
  FlushFalho(const FlushFalho&) = delete;
  FlushFalho& operator=(const FlushFalho&) = delete;

 private:
  arquivo_atomico::Flush& flush_;
  arquivo_atomico::Flush original_;
};

}  // namespace

// New files take the first number under which every one of their names is
// free; a file already there, even one of a pair, is never replaced.
TEST(SubstituicaoUmAUm, CriarNovosTakesTheFirstFreeNumber) {
  TempDir pasta{"novos"};
  std::ofstream(pasta.File("b-soap.xml"), std::ios::binary) << "de outro";
  std::ofstream(pasta.File("b-2.xml"), std::ios::binary) << "de outro 2";
  const auto nome = [&](int n) { return pasta.File(n == 1 ? "b" : "b-" + std::to_string(n)); };
  SubstituicaoUmAUm grupo;
  EXPECT_EQ(grupo.CriarNovos(nome, {{".xml", "<pedido/>"}, {"-soap.xml", "<soap/>"}}), pasta.File("b-3"));
  grupo.Concluir();
  EXPECT_EQ(Nomes(pasta), (std::set<std::string>{"b-soap.xml", "b-2.xml", "b-3.xml", "b-3-soap.xml"}));
  EXPECT_EQ(LerArquivoInteiro(pasta.File("b-soap.xml")), "de outro");
  EXPECT_EQ(LerArquivoInteiro(pasta.File("b-2.xml")), "de outro 2");
  EXPECT_EQ(LerArquivoInteiro(pasta.File("b-3.xml")), "<pedido/>");
  EXPECT_EQ(LerArquivoInteiro(pasta.File("b-3-soap.xml")), "<soap/>");
  EXPECT_EQ(grupo.CriarNovos(nome, {{".xml", "<outro/>"}}), pasta.File("b"));

  // A name that cannot be taken for another cause than being taken is named.
  std::filesystem::create_directories(pasta.File("ocupado"));
  std::filesystem::create_directories(pasta.File("c.xml"));
  const auto outra = [&](int) { return pasta.File("c"); };
  EXPECT_THROW(grupo.CriarNovos(outra, {{".xml", "<c/>"}}), EFCreateError) << "a folder, taken forever";
  EXPECT_EQ(Nomes(pasta).size(), 7u) << "no temporary file left";

  // Names kept free for files to come: a number under which one is held is
  // passed over, and those names are not taken.
  std::ofstream(pasta.File("d-resp.xml"), std::ios::binary) << "de outro";
  const auto d = [&](int n) { return pasta.File(n == 1 ? "d" : "d-" + std::to_string(n)); };
  EXPECT_EQ(grupo.CriarNovos(d, {{"-ped.xml", "<d/>"}}, {"-resp.xml"}), pasta.File("d-2"));
  EXPECT_TRUE(Nomes(pasta).count("d-2-ped.xml"));
  EXPECT_FALSE(Nomes(pasta).count("d-ped.xml"));
  EXPECT_FALSE(Nomes(pasta).count("d-2-resp.xml"));
}

// Processes that create files under the same names at the same instant each
// keep their own: none is replaced, none lost.
TEST(SubstituicaoUmAUm, CriarNovosAcrossProcessesLosesNothing) {
  TempDir pasta{"processos"};
  constexpr int kProcessos = 4;
  constexpr int kArquivos = 30;
  const std::vector<bool> resultados = EmProcessos(kProcessos, [&](int p) {
    for (int i = 0; i < kArquivos; ++i) {
      const std::string marca = std::to_string(p) + "/" + std::to_string(i);
      SubstituicaoUmAUm grupo;
      grupo.CriarNovos([&](int n) { return pasta.File("20260102030405-" + std::to_string(n) + "-ped"); },
                       {{".xml", marca}, {"-soap.xml", marca}});
      grupo.Concluir();
    }
    return true;
  });
  EXPECT_EQ(resultados, std::vector<bool>(kProcessos, true));
  std::set<std::string> marcas;
  for (const std::string& nome : Nomes(pasta)) {
    if (nome.size() < 8 || nome.compare(nome.size() - 8, 8, "-ped.xml") != 0) continue;
    const std::string marca = LerArquivoInteiro(pasta.File(nome));
    marcas.insert(marca);
    EXPECT_EQ(LerArquivoInteiro(pasta.File(nome.substr(0, nome.size() - 4) + "-soap.xml")), marca) << nome;
  }
  EXPECT_EQ(marcas.size(), static_cast<std::size_t>(kProcessos * kArquivos));
  EXPECT_EQ(Nomes(pasta).size(), static_cast<std::size_t>(2 * kProcessos * kArquivos));
}

// A flush that fails is raised, never reported as done; a file whose bytes
// were not flushed never takes its target's place.
TEST(SubstituicaoUmAUm, FailedFlushIsRaised) {
  TempDir pasta{"flush"};
  std::ofstream(pasta.File("nota.xml"), std::ios::binary) << "antiga";
  {
    const FlushFalho falho(arquivo_atomico::FlushArquivo());
    try {
      ReplaceAtomically(pasta.File("nota.xml"), "<nova/>");
      ADD_FAILURE() << "a failed flush of the bytes must raise";
    } catch (const EWriteError& e) {
      EXPECT_NE(std::string(e.what()).find("nota.xml"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(std::strerror(EIO)), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(LerArquivoInteiro(pasta.File("nota.xml")), "antiga");
  EXPECT_EQ(Nomes(pasta), std::set<std::string>{"nota.xml"});

  const FlushFalho falho(arquivo_atomico::FlushPasta());
  SubstituicaoUmAUm grupo;
  grupo.Adicionar(pasta.File("nota.xml"), "<nova/>");
  try {
    grupo.Concluir();
    ADD_FAILURE() << "a failed flush of the folder must raise";
  } catch (const EWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(pasta.Path().string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(ReplaceAtomically(pasta.File("outra.xml"), "<o/>"), EWriteError);
}

// The first write to a folder removes the temporary files a crashed writer
// left there long ago, and nothing else.
TEST(SubstituicaoUmAUm, FirstWriteSweepsOldTemporaryFiles) {
  TempDir pasta{"varrer"};
  const auto antigo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  const struct {
    const char* nome;
    bool velho;
    bool fica;
  } casos[] = {
      {".pedido.xml.tmp123-0-456789", true, false},
      {".pedido.xml.tmp123-0-456789x", true, true},  // not our pattern
      {"pedido.xml.tmp123-0-456789", true, true},    // not hidden: not ours
      {".nota.xml.tmp", true, true},
      {".nota.xml.tmp77-1-2", false, true},  // a writer at work
      {"antigo.xml", true, true},
  };
  for (const auto& c : casos) {
    std::ofstream(pasta.File(c.nome), std::ios::binary) << "x";
    if (c.velho) std::filesystem::last_write_time(pasta.File(c.nome), antigo);
  }
  ReplaceAtomically(pasta.File("novo.xml"), "<n/>");
  const std::set<std::string> nomes = Nomes(pasta);
  for (const auto& c : casos) EXPECT_EQ(nomes.count(c.nome), c.fica ? 1u : 0u) << c.nome;
  EXPECT_EQ(nomes.count("novo.xml"), 1u);
}
