/*
 * Tests the TZetaDFe component built with NFe configuration. Settings made through Configuracoes
 * reach its SSL facade. LocalizarSchema picks a schema file by name and version, from the shipped
 * folder or from one set on disk. SalvarArquivo writes into PathSalvar or into another folder.
 * LancarErro throws, or only logs once OnGerarLog marks the message handled. Each test makes its
 * own component with NovoComponente, and the tests that touch disk use temporary folders.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFeConfiguracoes.h"

namespace {

// The factory passed to the constructor receives the component being built, so TConfiguracoesNFe
// is made with a pointer to it.
std::unique_ptr<TZetaDFe> NovoComponente() {
  return std::make_unique<TZetaDFe>([](TZetaDFe& d) { return std::make_unique<TConfiguracoesNFe>(&d); });
}

// Writes a minimal schema text, since these tests only check which file name is picked.
void Tocar(const std::filesystem::path& arquivo) { std::ofstream(arquivo) << "<xs:schema/>"; }

}  // namespace

TEST(Componente, ConfigurationReachesTheFacade) {
  auto dfe = NovoComponente();
  auto& c = dfe->Configuracoes();
  // The serial is given with a space and lower-case letters; the facade reports "AB12", with the
  // space dropped and the letters upper-cased.
  c.Certificados().SetNumeroSerie("ab 12");
  c.WebServices().SetTimeOut(7000);
  c.WebServices().SetProxyHost("p");
  c.Certificados().SetSenha("x");
  c.WebServices().SetSSLType(LT_TLSv1_2);
  EXPECT_EQ(dfe->SSL()->NumeroSerie(), "AB12");
  EXPECT_EQ(dfe->SSL()->TimeOut(), 7000);
  EXPECT_EQ(dfe->SSL()->ProxyHost(), "p");
  EXPECT_EQ(dfe->SSL()->Senha(), "x");
  EXPECT_EQ(dfe->SSL()->SSLType(), LT_TLSv1_2);
}

TEST(Componente, SchemasShippedWithTheProgram) {
  auto dfe = NovoComponente();
  struct Caso {
    const char* nome;
    double pedida;
    const char* arquivo;
    double achada;
  };
  // Version 4.50 falls back to the 4.00 file, and the found version is written back. No shipped
  // nfe file is at or below 3.00, so that case, like an unknown name, gives an empty path and
  // version 0.
  const Caso casos[] = {
      {"nfe", 4.00, "nfe_v4.00.xsd", 4.00},
      {"nfe", 4.50, "nfe_v4.00.xsd", 4.00},
      {"envEvento", 1.00, "envEvento_v1.00.xsd", 1.00},
      {"envevento", 1.00, "envEvento_v1.00.xsd", 1.00},  // exact name ignores case; the disk spelling comes back
      {"nfe", 3.00, "", 0},
      {"naoexiste", 4.00, "", 0},
  };
  for (const Caso& caso : casos) {
    double versao = caso.pedida;
    // Pre-filled with junk, so a miss is seen to clear it rather than keep the old value.
    std::string arquivo = "lixo";
    dfe->LocalizarSchema(caso.nome, versao, arquivo);
    const std::string esperado = *caso.arquivo ? dfe->Configuracoes().Arquivos().PathSchemas() + caso.arquivo : "";
    EXPECT_EQ(arquivo, esperado) << caso.nome << " " << caso.pedida;
    EXPECT_DOUBLE_EQ(versao, caso.achada) << caso.nome;
    if (!esperado.empty()) {
      EXPECT_TRUE(std::filesystem::exists(esperado));
    }
  }
}

TEST(Componente, SchemaVersionsAndSpellingOnDisk) {
  TempDir dir;
  Tocar(dir.Path() / "NFe_v3.10.XSD");
  Tocar(dir.Path() / "NFe_v4.00.xsd");
  Tocar(dir.Path() / "leiaute.xsd");
  auto dfe = NovoComponente();
  dfe->Configuracoes().Arquivos().SetPathSchemas(dir.Path().string());
  const std::string pasta = dir.Path().string() + "/";
  // 3.50 picks NFe_v3.10.XSD, the highest version not above it. Name and extension match whatever
  // their case, and the spelling on disk is returned. Version 0 finds leiaute.xsd, which has no
  // version suffix.
  double v = 3.50;
  std::string arquivo;
  dfe->LocalizarSchema("NFe", v, arquivo);
  EXPECT_EQ(arquivo, pasta + "NFe_v3.10.XSD");
  EXPECT_DOUBLE_EQ(v, 3.10);
  v = 4.00;
  dfe->LocalizarSchema("nfe", v, arquivo);
  EXPECT_EQ(arquivo, pasta + "NFe_v4.00.xsd");
  v = 0;
  dfe->LocalizarSchema("LEIAUTE", v, arquivo);
  EXPECT_EQ(arquivo, pasta + "leiaute.xsd");

  TempDir vazia;
  dfe->Configuracoes().Arquivos().SetPathSchemas(vazia.Path().string());
  // An empty folder throws, unlike an unknown name, which only yields an empty path.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { dfe->LocalizarSchema("nfe", v, arquivo); }),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia.Path().string() + "/");
}

TEST(Componente, SavingFiles) {
  TempDir dir, outra;
  auto dfe = NovoComponente();
  dfe->Configuracoes().Arquivos().SetPathSalvar(dir.Path().string());
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // By default a UTF-8 declaration is prepended and each "<->" is dropped from the content. With
  // the fourth argument false (b.xml), the text is written exactly as given, declaration included.
  EXPECT_TRUE(dfe->SalvarArquivo("a.xml", "<a>ção<-><-></a>"));
  EXPECT_EQ(ReadFile(dir.Path() / "a.xml"), declaracao + "<a>ção</a>");
  const std::string comDeclaracao = "<?xml version=\"1.0\" encoding=\"utf-8\"?><b/>";
  EXPECT_TRUE(dfe->SalvarArquivo("b.xml", comDeclaracao, "", false));
  EXPECT_EQ(ReadFile(dir.Path() / "b.xml"), comDeclaracao);
  // A name with its own folder ignores the folder argument and PathSalvar.
  EXPECT_TRUE(dfe->SalvarArquivo((outra.Path() / "sub" / "c.xml").string(), "<c/>", dir.Path().string()));
  EXPECT_TRUE(std::filesystem::exists(outra.Path() / "sub" / "c.xml"));
  EXPECT_TRUE(dfe->SalvarArquivo("d.xml", "<d/>", outra.Path().string()));
  EXPECT_TRUE(std::filesystem::exists(outra.Path() / "d.xml"));

  // A name ending in a slash has no file part, so the save fails; with no handler set, that
  // failure throws.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { (void)dfe->SalvarArquivo(dir.File("pasta/"), "<x/>"); }),
            "Erro ao salvar.\r\nNome de arquivo não informado");
}

TEST(Componente, ErrorRoad) {
  auto dfe = NovoComponente();
  const std::runtime_error causa("disco cheio");
  // Without a handler (as this program runs) every error is raised.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { dfe->LancarErro("Falhou", &causa); }), "Falhou\r\ndisco cheio");
  std::vector<std::string> vistos;
  // The handler receives messages prefixed with "ERRO: ". Setting tratado stops LancarErro from
  // throwing, and SalvarArquivo then reports its failure by returning false.
  dfe->OnGerarLog = [&](const std::string& m, bool& tratado) {
    vistos.push_back(m);
    tratado = true;
  };
  EXPECT_NO_THROW(dfe->LancarErro("Falhou"));
  EXPECT_FALSE(dfe->SalvarArquivo("", "<x/>"));
  EXPECT_EQ(vistos,
            (std::vector<std::string>{"ERRO: Falhou", "ERRO: Erro ao salvar.\r\nNome de arquivo não informado"}));

  // With no mail component attached this call throws, even though the handler is set and marks
  // errors handled.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { dfe->EnviarPorEmail("a@b.c", "s", {"m"}); }),
            "Componente ZetaMail não associado");
}
