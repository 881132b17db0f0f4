/*
 * Drives the Integrador file exchange end to end. A Responder thread stands in for the other side:
 * it picks up each command file from the input folder and writes an answer named after its session
 * into the output folder. The fixture points the component at a fresh pair of temporary folders,
 * shortens every wait so a round trip takes milliseconds, and collects the log through
 * OnGravarLog. The first group checks the command XML, the splitting of the answer, error codes,
 * backups, the no-answer timeout and settings. The second links an NFC-e component to the same
 * Integrador and checks that its web services go through the files instead of a post.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "ArquivosTeste.h"
#include "Base64.h"
#include "Currency.h"
#include "ExcecaoTeste.h"
#include "ZetaDFeException.h"
#include "ZetaIntegrador.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnNFe.h"

namespace fs = std::filesystem;

namespace {

// Stands for the Integrador: takes each command file from the input folder and
// writes the answer the test makes from it into the output folder.
class Responder {
 public:
  using Resposta = std::function<std::string(const std::string& comando, const std::string& sessao)>;
  Responder(const fs::path& entrada, const fs::path& saida, Resposta resposta)
      : thread_([=, this] {
          // The loop runs until the destructor sets parar_. Each pass sweeps the whole input
          // folder, so a command that appears during a pass is picked up on a later pass, about 20
          // ms on.
          while (!parar_) {
            for (const auto& e : fs::directory_iterator(entrada)) {
              // Only .xml files are taken, so a command still under its temporary name, which the
              // log shows ending in .tmp, is left alone until it is renamed.
              if (e.path().extension() != ".xml") continue;
              const std::string comando = ReadFile(e.path());
              // The command is removed before answering, as the Integrador consumes it; the tests
              // expect the input folder to end empty.
              fs::remove(e.path());
              comandos.push_back(comando);
              std::smatch m;
              // The answer file is named after the first Identificador value in the command. For
              // example, <Valor>42</Valor> gives resp-42.xml. Without a match, m[1] is empty and
              // the name is resp-.xml.
              std::regex_search(comando, m, std::regex("<Identificador><Valor>([0-9]+)</Valor>"));
              std::ofstream(saida / ("resp-" + m[1].str() + ".xml")) << resposta(comando, m[1].str());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  // Stopping and joining here means no answer is written after the test body ends and the
  // fixture's temporary folder is removed.
  ~Responder() {
    parar_ = true;
    thread_.join();
  }
  std::vector<std::string> comandos;  // read after the exchange

 private:
  // Atomic because the destructor writes it on one thread while the worker loop reads it on
  // another.
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

// Builds an answer as the Integrador would. The session is echoed in a lowercase valor element,
// unlike the command's Valor, and the exchange still pairs it with its session. The code sits in
// IntegradorResposta, followed by the body each test varies: retorno, Erro or Resposta.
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
    // The waits are cut to milliseconds. TimeoutMinimo 1 and a timeout of 2 make an unanswered
    // command fail within seconds; the defaults of 30 and 25 are checked in SettingsAndRefusals.
    t.AntesDeConferir = t.AntesDeRenomear = std::chrono::milliseconds(10);
    t.EntreBuscas = t.AntesDeLer = std::chrono::milliseconds(5);
    t.TimeoutMinimo = 1;
    integrador.SetTimeout(2);
    // Setting tratado keeps each line only in log. LogFileLinesCarryTheTime clears this handler so
    // that writing to the file is reached instead.
    integrador.OnGravarLog = [this](const std::string& linha, bool& tratado) {
      log += linha + "\n";
      tratado = true;
    };
    integrador.NomeComponente = "NFCE";
    // With true, the command names the method with a leading H, as in homologation. Defining "M"
    // with false later keeps the name exactly as given.
    integrador.DefinirMetodo("NfeAutorizacaoLote", true);
    // The parameters mix plain values, one with markup characters and one already in CDATA. The
    // round trip expects the first escaped as &lt;&amp;&gt; and the CDATA passed through
    // untouched. SEGREDO is the text that must never reach the log.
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
  // The retorno is split on '|', but a quoted field stays whole with its quotes removed, so
  // a|b|"c|d"|e gives four entries.
  EXPECT_EQ(integrador.Respostas, (std::vector<std::string>{"a", "b", "c|d", "e"}));
  ASSERT_EQ(r.comandos.size(), 1u);
  // The component picks the session number, so the expected command is built from whatever number
  // it took. numeroSessao comes first, before the configured parameters.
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
  // Both folders end empty: the responder consumed the command and the component removed the
  // answer after reading it.
  EXPECT_TRUE(fs::is_empty(pasta.Path() / "out"));
  // The log follows the exchange without the data it carries.
  EXPECT_NE(log.find("Sessão: " + n + ", Dados: NFCE.HNfeAutorizacaoLote (numeroSessao, versaoDados, cUF, dados, xml)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Renomeando arquivo: "), std::string::npos);
  // The log names the method and the parameter names only, never their values or the payload.
  EXPECT_EQ(log.find("SEGREDO"), std::string::npos);
  EXPECT_EQ(log.find("a|b"), std::string::npos);
}

TEST_F(Integrador, AnswerCodeEEReturnsTheWholeAnswer) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "EE", "<Erro>falhou</Erro>"); });
  const std::string resposta = integrador.EnviarComando();
  // With code EE the whole answer comes back rather than the retorno. It is compared with a prefix
  // of the built answer because the trailing newline is trimmed.
  EXPECT_EQ(resposta,
            Resposta(std::to_string(integrador.NumeroSessao), "EE", "<Erro>falhou</Erro>").substr(0, resposta.size()));
  EXPECT_EQ(resposta.back(), '>');  // trimmed
}

TEST_F(Integrador, AnErrorWithoutPayloadRaisesIt) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "AP", "<Erro>recusado</Erro>"); });
  // An AP answer with no retorno but with an Erro raises an exception carrying the Erro's text.
  EXPECT_EQ(MensagemDe<EIntegradorException>([&] { integrador.EnviarComando(); }), "recusado");
}

TEST_F(Integrador, AnswerOfAnotherExchangeStaysInTheOutputFolder) {
  // A stale answer for another session already sits in the output folder. With the session forced
  // to 42, the component must wait for its own answer, return the Resposta body, and leave the
  // other file in place.
  std::ofstream(pasta.File("out/outra.xml")) << Resposta("1000000", "AP", "<retorno>x</retorno>");
  integrador.OnGetNumeroSessao = [](int& n) { n = 42; };
  Responder r(pasta.Path() / "in", pasta.Path() / "out",
              [](const std::string&, const std::string& s) { return Resposta(s, "AP", "<Resposta>ok</Resposta>"); });
  EXPECT_EQ(integrador.EnviarComando(), "ok");
  EXPECT_EQ(integrador.NumeroSessao, 42);
  EXPECT_TRUE(fs::exists(pasta.File("out/outra.xml")));
}

TEST_F(Integrador, NoResponderMeansNoAnswerAndRecreatesTheCommand) {
  // With no responder, after Recriar the unprocessed command is deleted and written again, as the
  // log shows, until the 2 s timeout ends with the error.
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
  // Passing false leaves numeroSessao out of the parameters, which the last check confirms.
  integrador.EnviarComando(false);
  std::vector<std::string> nomes;
  for (const auto& e : fs::recursive_directory_iterator(pasta.File("bak")))
    if (e.is_regular_file()) nomes.push_back(e.path().filename().string());
  // Sorting puts the command first: its stamp is never later than the answer's, and at the same
  // stamp a digit sorts before the 'r' of resposta.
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
  // A trailing slash is added to the folder path.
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
  // Without a handler, each line is appended to ArqLOG with the date and the time to the
  // millisecond, and ends in CRLF.
  EXPECT_TRUE(
      std::regex_match(ReadFile(pasta.File("integrador.log")),
                       std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} - linha\r\n")));
}

// ------------------------------------------- the web services through it

namespace {

constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// Wraps a service answer in a SOAP 1.2 envelope under nfeResultMsg. The tests Base64-encode it
// into the seventh retorno entry.
std::string RespostaSoap(const std::string& conteudo) {
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>" + conteudo +
         "</nfeResultMsg></soap:Body></soap:Envelope>";
}

std::string StatusEmOperacao() {
  return RespostaSoap(std::string("<retConsStatServ versao=\"4.00\" xmlns=\"") + kNamespaceNFe +
                      "\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_1</verAplic><cStat>107</cStat>"
                      "<xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
                      "<dhRecbto>2026-12-12T10:31:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>");
}

// The parameters of a command, in order, as name=value.
std::vector<std::string> Parametros(const std::string& comando) {
  std::vector<std::string> lista;
  // The value must hold no '<'. Escaped and Base64 values match, but a CDATA value is not listed.
  const std::regex parametro("<Parametro><Nome>([^<]*)</Nome><Valor>([^<]*)</Valor></Parametro>");
  for (auto it = std::sregex_iterator(comando.begin(), comando.end(), parametro); it != std::sregex_iterator(); ++it)
    lista.push_back((*it)[1].str() + "=" + (*it)[2].str());
  return lista;
}

std::string Valor(const std::vector<std::string>& parametros, const std::string& nome) {
  for (const std::string& p : parametros)
    if (p.starts_with(nome + "=")) return p.substr(nome.size() + 1);
  return "(ausente)";
}

// An NFC-e component in homologation in São Paulo linked to the Integrador.
class IntegradorNFCe : public Integrador {
 protected:
  void SetUp() override {
    Integrador::SetUp();
    auto& c = nfe.Configuracoes();
    // The URL table holds NFC-e homologation entries and one model-55 status URL, which the NFe
    // test expects its post to use. Saving is turned off so no files are written.
    c.WebServices().SetParamsTexto(
        "[NFCe_SP_H]\nNfeStatusServico_4.00=https://sp.example/status\nNfeAutorizacao_4.00=https://sp.example/aut\n"
        "[NFe_SP_H]\nNfeStatusServico_4.00=https://sp.example/status55\n");
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().Salvar = false;
    c.WebServices().Salvar = false;
    // Once linked, the NFC-e services send their envelopes through the Integrador instead of
    // posting them.
    nfe.SetIntegrador(&integrador);
  }
  TZetaNFe nfe;
};

}  // namespace

TEST_F(IntegradorNFCe, StatusServiceGoesThroughTheFileExchangeAndItsAnswerIsRead) {
  Responder r(pasta.Path() / "in", pasta.Path() / "out", [](const std::string&, const std::string& s) {
    // Entries 0 to 5 are placeholders; the service answer is the seventh entry, in Base64.
    return Resposta(s, "AP", "<retorno>0|1|2|3|4|5|" + crypto::EncodeBase64(StatusEmOperacao()) + "</retorno>");
  });
  TNFeStatusServico& status = nfe.Servicos().ServicoStatus();
  ASSERT_TRUE(status.Processar());
  EXPECT_EQ(status.cStat, 107);
  EXPECT_EQ(status.xMotivo, "Servico em Operacao");
  EXPECT_EQ(status.verAplic, "SP_NFCE_1");
  EXPECT_EQ(status.TMed, 1);
  // The decoded seventh entry becomes the raw answer the status fields were read from.
  EXPECT_EQ(status.RespostaBruta, StatusEmOperacao());

  ASSERT_EQ(r.comandos.size(), 1u);
  const std::string& comando = r.comandos[0];
  EXPECT_NE(comando.find("<Componente Nome=\"NFCE\"><Metodo Nome=\"HNfeStatusServico2Soap12\">"), std::string::npos)
      << comando;
  const std::vector<std::string> p = Parametros(comando);
  // Exactly four parameters: numeroSessao, versaoDados, cUF and the Base64 envelope in dados.
  ASSERT_EQ(p.size(), 4u) << comando;
  EXPECT_EQ(p[0], "numeroSessao=" + std::to_string(integrador.NumeroSessao));
  EXPECT_EQ(p[1], "versaoDados=4.00");
  EXPECT_EQ(p[2], "cUF=35");
  // The envelope itself, in Base64, as it would have been posted.
  const std::string envelope = crypto::DecodeBase64(Valor(p, "dados"));
  EXPECT_EQ(envelope, status.Envelope);
  EXPECT_NE(envelope.find("<consStatServ"), std::string::npos) << envelope;
  EXPECT_NE(
      envelope.find("<soap12:Body><nfeDadosMsg xmlns=\"" + std::string(kNamespaceNFe) + "/wsdl/NFeStatusServico4\">"),
      std::string::npos)
      << envelope;
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST_F(IntegradorNFCe, AnswerWithoutTheSeventhEntryIsRefused) {
  struct Caso {
    std::string retorno;
    std::string erro;
  };
  // An answer with fewer than seven entries is refused. If a third entry is present it gives the
  // reason, and otherwise a generic message is used.
  const Caso casos[] = {
      {"1", "Resposta do Integrador inválida"},
      {"1|2", "Resposta do Integrador inválida"},  // no third entry to tell why
      {"1|2|Certificado não encontrado", "Certificado não encontrado"},
      {"1|2|Sessão expirada|4|5|6", "Sessão expirada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.retorno);
    // A new responder per case answers with that case's retorno and is stopped at the end of each
    // iteration.
    Responder r(pasta.Path() / "in", pasta.Path() / "out", [&](const std::string&, const std::string& s) {
      return Resposta(s, "AP", "<retorno>" + c.retorno + "</retorno>");
    });
    const std::string erro = MensagemDe<EZetaDFeException>([&] { nfe.Servicos().ServicoStatus().Processar(); });
    EXPECT_EQ(erro, "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n" + c.erro);
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST_F(IntegradorNFCe, BatchReceptionCarriesTheFirstNotesData) {
  NotaFiscal& nota = nfe.ListaNotas().NovaNota();
  TNFe& m = nota.NFe();
  // NumeroNFCe is expected to be this Id without its NFe prefix.
  m.infNFe.Id = "NFe35261211222333000181650010000020031202612125";
  m.infNFe.Versao = 4.0;
  m.Ide.mod = 65;
  m.Ide.cUF = 35;
  m.Ide.tpAmb = taHomologacao;
  // DataHoraNFCeGerado is expected to be this moment as year, month, day, hour, minute and second
  // digits with no separators.
  m.Ide.dEmi = EncodeDateTime(2026, 12, 12, 10, 30, 5, 0);
  // ValorNFCe is expected with two decimals: 30.5 gives 30.50.
  m.Total.ICMSTot.vNF = Currency::FromText("30.5");
  nota.DefinirXMLOriginal(std::string("<NFe xmlns=\"") + kNamespaceNFe +
                          "\"><infNFe/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFe>");
  // Production swaps in a production URL table and drops the leading H, giving
  // NfeAutorizacaoLote12.
  nfe.Configuracoes().WebServices().Ambiente = taProducao;  // the method loses its "H"
  m.Ide.tpAmb = taProducao;
  nfe.Configuracoes().WebServices().SetParamsTexto("[NFCe_SP_P]\nNfeAutorizacao_4.00=https://sp.example/aut\n");
  Responder r(pasta.Path() / "in", pasta.Path() / "out", [](const std::string&, const std::string& s) {
    const std::string recibo = RespostaSoap(std::string("<retEnviNFe versao=\"4.00\" xmlns=\"") + kNamespaceNFe +
                                            "\"><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
                                            "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                                            "<dhRecbto>2026-12-12T10:31:00-03:00</dhRecbto><infRec>"
                                            "<nRec>351000000000001</nRec><tMed>1</tMed></infRec></retEnviNFe>");
    return Resposta(s, "AP", "<retorno>0|1|2|3|4|5|" + crypto::EncodeBase64(recibo) + "</retorno>");
  });
  TNFeRecepcao& recepcao = nfe.Servicos().ServicoRecepcao();
  recepcao.NumeroLote = "7";
  ASSERT_TRUE(recepcao.Processar());
  EXPECT_EQ(recepcao.NumeroRecibo, "351000000000001");
  ASSERT_EQ(r.comandos.size(), 1u);
  EXPECT_NE(r.comandos[0].find("<Metodo Nome=\"NfeAutorizacaoLote12\">"), std::string::npos) << r.comandos[0];
  const std::vector<std::string> p = Parametros(r.comandos[0]);
  EXPECT_EQ(Valor(p, "versaoDados"), "4.00");
  EXPECT_EQ(Valor(p, "cUF"), "35");
  EXPECT_EQ(Valor(p, "NumeroNFCe"), "35261211222333000181650010000020031202612125");
  EXPECT_EQ(Valor(p, "DataHoraNFCeGerado"), "20261212103005");
  EXPECT_EQ(Valor(p, "ValorNFCe"), "30.50");
  // The lot number set below travels inside the Base64 envelope.
  EXPECT_NE(crypto::DecodeBase64(Valor(p, "dados")).find("<idLote>7</idLote>"), std::string::npos);
}

TEST_F(IntegradorNFCe, AnNFeIsPostedWithTheIntegradorSetAside) {
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  // It starts non-null, so reading nullptr afterwards proves the handler ran while the Integrador
  // was unlinked.
  TZetaIntegrador* durante = &integrador;
  nfe.OnTransmit = [&](const std::string&, const std::string& url, const std::string&, const std::string&,
                       std::string& resposta, int&, int&) {
    durante = nfe.Integrador();
    EXPECT_EQ(url, "https://sp.example/status55");
    resposta = StatusEmOperacao();
  };
  EXPECT_TRUE(nfe.Servicos().ServicoStatus().Processar());
  EXPECT_EQ(durante, nullptr);
  EXPECT_EQ(nfe.Integrador(), &integrador);
  EXPECT_TRUE(fs::is_empty(pasta.Path() / "in"));

  // Linked again also when the post fails.
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&, std::string&,
                       int&, int& interno) { interno = 1; };
  EXPECT_NE(
      MensagemDe<EZetaDFeException>([&] { nfe.Servicos().ServicoStatus().Processar(); }).find("Erro ao Transmitir"),
      std::string::npos);
  EXPECT_EQ(nfe.Integrador(), &integrador);
}

TEST_F(IntegradorNFCe, EachServiceNamesItsMethodAndClearingResetsTheIntegrador) {
  integrador.Parametros = {"resto=de antes"};
  // Clearing a service also clears the linked Integrador's method and parameters; once unlinked,
  // they stay as they were.
  nfe.Servicos().ServicoConsulta().Limpar();
  EXPECT_TRUE(integrador.Parametros.empty());
  EXPECT_TRUE(integrador.NomeMetodo.empty());
  nfe.SetIntegrador(nullptr);
  integrador.Parametros = {"resto=de antes"};
  nfe.Servicos().ServicoConsulta().Limpar();
  EXPECT_EQ(integrador.Parametros.size(), 1u);  // not linked: untouched
}
