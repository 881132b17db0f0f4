#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "ZetaIntegrador.h"

namespace fs = std::filesystem;

namespace {

// Stands for the Integrador: takes each command file from the input folder and
// writes the answer the test makes from it into the output folder.
class Responder {
 public:
  using Resposta = std::function<std::string(const std::string& comando, const std::string& sessao)>;
  Responder(const fs::path& entrada, const fs::path& saida, Resposta resposta)
      : thread_([=, this] {
          while (!parar_) {
            for (const auto& e : fs::directory_iterator(entrada)) {
              if (e.path().extension() != ".xml") continue;
              const std::string comando = ReadFile(e.path());
              fs::remove(e.path());
              comandos.push_back(comando);
              std::smatch m;
              std::regex_search(comando, m, std::regex("<Identificador><Valor>([0-9]+)</Valor>"));
              std::ofstream(saida / ("resp-" + m[1].str() + ".xml")) << resposta(comando, m[1].str());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~Responder() {
    parar_ = true;
    thread_.join();
  }
  std::vector<std::string> comandos;  // read after the exchange

 private:
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

std::string Resposta(const std::string& sessao, const std::string& codigo, const std::string& corpo) {
  return "<Integrador><Identificador><valor>" + sessao + "</valor></Identificador><IntegradorResposta><Codigo>" +
         codigo + "</Codigo><Valor>v</Valor></IntegradorResposta>" + corpo + "</Integrador>\n";
}

class Integrador : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(pasta.Path() / "in");
    fs::create_directories(pasta.Path() / "out");
    integrador.SetPastaInput((pasta.Path() / "in").string());
    integrador.SetPastaOutput((pasta.Path() / "out").string());
    TTemposIntegrador& t = integrador.ComandoIntegrador().Tempos;
    t.AntesDeConferir = t.AntesDeRenomear = std::chrono::milliseconds(10);
    t.EntreBuscas = t.AntesDeLer = std::chrono::milliseconds(5);
    t.TimeoutMinimo = 1;
    integrador.SetTimeout(2);
    integrador.OnGravarLog = [this](const std::string& linha, bool& tratado) {
      log += linha + "\n";
      tratado = true;
    };
    integrador.NomeComponente = "NFCE";
    integrador.DefinirMetodo("NfeAutorizacaoLote", true);
    integrador.Parametros = {"versaoDados=4.00", "cUF=35", "dados=SEGREDO<&>", "xml=<![CDATA[<a>&</a>]]>"};
  }
  TempDir pasta{"integrador"};
  TZetaIntegrador integrador;
  std::string log;
};

}  // namespace

TEST_F(Integrador, RoundTripReturnsThePayloadAndSplitsIt) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out", [](const std::string&, const std::string& s) {
    return Resposta(s, "AP", "<retorno>a|b|\"c|d\"|e</retorno>");
  });
  EXPECT_EQ(integrador.EnviarComando(), "a|b|\"c|d\"|e");
  EXPECT_EQ(integrador.Respostas, (std::vector<std::string>{"a", "b", "c|d", "e"}));
  ASSERT_EQ(r.comandos.size(), 1u);
  const std::string n = std::to_string(integrador.NumeroSessao);
  EXPECT_EQ(r.comandos[0],
            "<Integrador><Identificador><Valor>" + n +
                "</Valor></Identificador><Componente Nome=\"NFCE\"><Metodo Nome=\"HNfeAutorizacaoLote\"><Parametros>"
                "<Parametro><Nome>numeroSessao</Nome><Valor>" +
                n +
                "</Valor></Parametro><Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
                "<Parametro><Nome>cUF</Nome><Valor>35</Valor></Parametro>"
                "<Parametro><Nome>dados</Nome><Valor>SEGREDO&lt;&amp;&gt;</Valor></Parametro>"
                "<Parametro><Nome>xml</Nome><Valor><![CDATA[<a>&</a>]]></Valor></Parametro>"
                "</Parametros></Metodo></Componente></Integrador>");
  EXPECT_EQ(integrador.ComandoIntegrador().Resposta().Codigo, "AP");
  EXPECT_TRUE(fs::is_empty(pasta.Path() / "in"));
  EXPECT_TRUE(fs::is_empty(pasta.Path() / "out"));
  // The log follows the exchange without the data it carries.
  EXPECT_NE(log.find("Sessão: " + n + ", Dados: NFCE.HNfeAutorizacaoLote (numeroSessao, versaoDados, cUF, dados, xml)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Renomeando arquivo: "), std::string::npos);
  EXPECT_EQ(log.find("SEGREDO"), std::string::npos);
  EXPECT_EQ(log.find("a|b"), std::string::npos);
}

TEST_F(Integrador, AnswerCodeEEReturnsTheWholeAnswer) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "EE", "<Erro>falhou</Erro>"); });
  const std::string resposta = integrador.EnviarComando();
  EXPECT_EQ(resposta,
            Resposta(std::to_string(integrador.NumeroSessao), "EE", "<Erro>falhou</Erro>").substr(0, resposta.size()));
  EXPECT_EQ(resposta.back(), '>');  // trimmed
}

TEST_F(Integrador, AnErrorWithoutPayloadRaisesIt) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "AP", "<Erro>recusado</Erro>"); });
  EXPECT_EQ(MensagemDe<EIntegradorException>([&] { integrador.EnviarComando(); }), "recusado");
}

TEST_F(Integrador, AnswerOfAnotherExchangeStaysInTheOutputFolder) {
  std::ofstream(pasta.File("out/outra.xml")) << Resposta("1000000", "AP", "<retorno>x</retorno>");
  integrador.OnGetNumeroSessao = [](int& n) { n = 42; };
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "AP", "<Resposta>ok</Resposta>"); });
  EXPECT_EQ(integrador.EnviarComando(), "ok");
  EXPECT_EQ(integrador.NumeroSessao, 42);
  EXPECT_TRUE(fs::exists(pasta.File("out/outra.xml")));
}

TEST_F(Integrador, NoResponderMeansNoAnswerAndRecreatesTheCommand) {
  integrador.ComandoIntegrador().Tempos.Recriar = std::chrono::milliseconds(300);
  EXPECT_EQ(MensagemDe<EComandoIntegradorException>([&] { integrador.EnviarComando(); }), "Sem Resposta do Integrador");
  EXPECT_TRUE(integrador.ErroTimeout());
  EXPECT_NE(log.find("Apagando arquivo não processado: "), std::string::npos);
  EXPECT_TRUE(
      std::regex_search(log, std::regex("Criando arquivo: .*/hnfeautorizacaolote-[0-9]{14}-[0-9]+-[0-9]{6}\\.tmp")))
      << log;
  EXPECT_NE(log.find("EComandoIntegradorException: Sem Resposta do Integrador"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(pasta.Path() / "in"));  // the last command is taken back
}

TEST_F(Integrador, BackupCopiesOfCommandAndAnswer) {
  integrador.SetPastaBackup(pasta.File("bak"));
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "AP", "<retorno>x</retorno>"); });
  integrador.EnviarComando(false);
  std::vector<std::string> nomes;
  for (const auto& e : fs::recursive_directory_iterator(pasta.File("bak")))
    if (e.is_regular_file()) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  ASSERT_EQ(nomes.size(), 2u);
  const std::string n = std::to_string(integrador.NumeroSessao);
  EXPECT_TRUE(std::regex_match(nomes[0], std::regex("hnfeautorizacaolote-[0-9]{14}-" + n + "\\.xml"))) << nomes[0];
  EXPECT_TRUE(std::regex_match(nomes[1], std::regex("hnfeautorizacaolote-[0-9]{14}-resposta-" + n + "\\.xml")))
      << nomes[1];
  EXPECT_EQ(r.comandos[0].find("numeroSessao"), std::string::npos);  // not asked for
}

TEST_F(Integrador, SettingsAndRefusals) {
  integrador.NomeMetodo.clear();
  EXPECT_EQ(MensagemDe<EIntegradorException>([&] { integrador.EnviarComando(); }), "NomeMetodo não definido");
  EXPECT_NE(log.find("EIntegradorException: NomeMetodo não definido"), std::string::npos);
  integrador.DefinirMetodo("M", false);
  EXPECT_EQ(integrador.NomeMetodo, "M");
  integrador.SetPastaInput("/x/y");
  EXPECT_EQ(integrador.PastaInput(), "/x/y/");
  integrador.Limpar();
  EXPECT_TRUE(integrador.NomeMetodo.empty());
  EXPECT_TRUE(integrador.Parametros.empty());
  EXPECT_EQ(integrador.NumeroSessao, 0);
  TZetaIntegrador padrao;
  EXPECT_EQ(padrao.Timeout(), 30);
  EXPECT_EQ(padrao.ComandoIntegrador().Tempos.TimeoutMinimo, 25);
  EXPECT_TRUE(padrao.PastaInput().ends_with("Integrador/Input/"));
}

TEST_F(Integrador, LogFileLinesCarryTheTime) {
  integrador.OnGravarLog = nullptr;
  integrador.ArqLOG = pasta.File("integrador.log");
  integrador.GravarLog("linha");
  EXPECT_TRUE(
      std::regex_match(ReadFile(pasta.File("integrador.log")),
                       std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} - linha\r\n")));
}
