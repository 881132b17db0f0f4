// The web-service template: the order of a call, the envelope's text, the
// request and answer files, the certificate's expiry, the UTF-8 declaration
// rule and the attempts with OnTransmit and OnTransmitError; the status call
// goes to the fake tax authority found through a replacement address file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "ArquivoAtomico_p.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "DateTime.h"
#include "ExcecaoTeste.h"
#include "ProcessosTeste.h"
#include "SefazFalsa.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeException.h"
#include "ZetaDFeWebService.h"
#include "ZetaUtilXml.h"

namespace {

// Default namespace of TServicoTeste: the status test expects it as the xmlns of nfeDadosMsg, and
// the default SoapAction is built from it.
constexpr const char* kNsStatus = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
// Default message data. Its xServ text STATUS is the spot the concurrent test overwrites with a
// mark for each call, so that every saved file can be matched to the post that made it.
constexpr const char* kConsStatServ =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
    "<xServ>STATUS</xServ></consStatServ>";
// The exact opening tag the template's envelope is expected to start with while PrefixoSoap and
// AtributosEnvelope keep their defaults. Two tests compare against it.
constexpr const char* kInicioEnvelope =
    "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">";

// A service of the template that records its steps; its answer handling
// reads retConsStatServ's cStat (or does what the test sets).
class TServicoTeste : public TDFeWebService {
 public:
  using TDFeWebService::TDFeWebService;
  // Calls the base MontarEnvelope directly and skips the recording override. A test can then build
  // an envelope without Processar and without adding to passos.
  void Envelopar() { TDFeWebService::MontarEnvelope(); }

  // Names of the overridden steps, in the order Processar reached them. The class never clears it,
  // so a reused service keeps appending; OnTransmitErrorRetentaOuTrata clears it by hand.
  std::vector<std::string> passos;
  // These four fields are copied into the base members by the Definir steps. PreparacaoRecusa
  // empties one of them through a member pointer and expects the call to be refused.
  std::string url = "https://sefaz.test/ws";
  std::string ns = kNsStatus;
  std::string acao = std::string(kNsStatus) + "/nfeStatusServicoNF";
  std::string dados = kConsStatServ;
  // Set only by TratarResposta. If tratar throws first, it keeps its earlier value, which is empty
  // on a fresh service; that is why FalhaAoTratarARespostaAindaGuardaEla logs "Resumo ".
  std::string cStat;
  // Runs at the start of TratarResposta, before anything is parsed. Tests use it to throw.
  std::function<void()> tratar;

 protected:
  // Each Definir step only copies its field. An empty value reaches the base unchanged, and the
  // base then raises the "não definida/definido" refusal.
  void DefinirURL() override {
    passos.push_back("DefinirURL");
    URL = url;
  }
  void DefinirServicoEAction() override {
    passos.push_back("DefinirServicoEAction");
    NamespaceServico = ns;
    SoapAction = acao;
  }
  void DefinirDadosMsg() override {
    passos.push_back("DefinirDadosMsg");
    MensagemDados = dados;
  }
  // Records the step, then delegates, so the envelope text is still the base template's.
  void MontarEnvelope() override {
    passos.push_back("MontarEnvelope");
    TDFeWebService::MontarEnvelope();
  }
  void GuardarRequisicao() override {
    passos.push_back("GuardarRequisicao");
    TDFeWebService::GuardarRequisicao();
  }
  void Transmitir() override {
    passos.push_back("Transmitir");
    TDFeWebService::Transmitir();
  }
  // Returns true only when cStat is "107". For example, ResponderCom("108") leaves cStat at "108",
  // and Processar then returns false.
  bool TratarResposta() override {
    passos.push_back("TratarResposta");
    if (tratar) tratar();
    // Takes the body of nfeResultMsg, then checks it. With an empty answer, the check raises "Erro
    // ao obter resposta do webservice.", as the handled-error test shows.
    RespostaExtraida = ExtractTagContent(RespostaBruta, "nfeResultMsg");
    ConferirRespostaVazia();
    cStat = ExtractTagContent(RespostaExtraida, "cStat");
    return cStat == "107";
  }
  std::string ResumoResposta() override {
    passos.push_back("ResumoResposta");
    return "Resumo " + cStat;
  }
  void GuardarResposta() override {
    passos.push_back("GuardarResposta");
    TDFeWebService::GuardarResposta();
  }
  // Records the step only and does not call the base. The tests look for this name to see whether
  // Processar ran its closing step.
  void EncerrarServico() override { passos.push_back("EncerrarServico"); }
  // The fixed versaoDados that appears inside nfeCabecMsg in EnvelopeComESemCabecalho.
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>4.00</versaoDados>"; }
  // The prefix of every raised text. The tests expect it followed by "\r\n" and the cause, as in
  // "WebService Teste:\r\nErro ao Transmitir".
  std::string TextoFalha(const std::exception&) override { return "WebService Teste:"; }
  // Named in the "Inicio TServicoTeste" log line and in the refusal texts of PreparacaoRecusa.
  const char* NomeClasse() const override { return "TServicoTeste"; }
};

class WebService : public ::testing::Test {
 protected:
  // servico_ gets the address of componente_. This is sound only because members initialise in
  // declaration order, and componente_ is declared before servico_.
  WebService() : servico_(&componente_) {
    TConfiguracoes& c = componente_.Configuracoes();
    // Every file these tests save goes into the per-test temporary folder, so each test starts
    // from an empty one and Arquivos() sees only that test's files.
    c.Arquivos().SetPathSalvar(pasta_.Path().string());
    c.WebServices().SetTimeOut(5000);
    // With the clock frozen, these roots give names such as 20260102030405-ped-sta.xml and
    // 20260102030405-sta.xml.
    servico_.RaizArquivoEnvio = "ped-sta";
    servico_.RaizArquivoResposta = "sta";
    // Collects every log line. OrdemDosPassosELog and the failure tests compare the whole list.
    componente_.OnGerarLog = [this](const std::string& m, bool&) { log_.push_back(m); };
  }
  // Undoes any Clock::SetNow a test made, so a frozen time does not reach the next test.
  ~WebService() override { Clock::ResetNow(); }

  // The business certificate, the test CA and the libcurl transport.
  void UsarCertificado() {
    TConfiguracoes& c = componente_.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    // StatusNoFalsoPelaTabelaDeEnderecos expects this certificate's subject to be the client
    // subject the fake authority sees.
    c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    c.Certificados().SetSenha(kSenhaCertificadosTeste);
    c.WebServices().SetArquivoCA(CertificadoTeste("ca.pem"));
    c.WebServices().SetSSLType(LT_TLSv1_2);
  }
  // Answers every post with a status reply of the code, keeping what was posted.
  void ResponderCom(const std::string& cStat) {
    // Replaces the transport, so no network is used. The code is captured by value, and a later
    // ResponderCom swaps the whole handler; postados_ and acoes_ keep growing across calls.
    componente_.OnTransmit = [this, cStat](const std::string& dados, const std::string&, const std::string& acao,
                                           const std::string&, std::string& resposta, int& http, int&) {
      postados_.push_back(dados);
      acoes_.push_back(acao);
      // Wraps the code in nfeResultMsg, the tag TratarResposta extracts.
      resposta = "<nfeResultMsg><retConsStatServ><cStat>" + cStat + "</cStat></retConsStatServ></nfeResultMsg>";
      http = 200;
    };
  }
  // Lists only the top level of the folder, sorted, by file name.
  std::set<std::string> Arquivos() const {
    std::set<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta_.Path())) nomes.insert(e.path().filename());
    return nomes;
  }

  TempDir pasta_{"webservice"};
  TZetaDFe componente_;
  TServicoTeste servico_;
  std::vector<std::string> log_, postados_, acoes_;
};

TEST_F(WebService, StatusNoFalsoPelaTabelaDeEnderecos) {
  SefazFalsa sefaz;
  UsarCertificado();
  // Writes a services table that points at the fake authority and makes the configuration use it.
  // LocalizarServico then resolves the status address to the fake one.
  const std::string tabela = pasta_.File("ZetaNFeServicos.ini");
  sefaz.GravarTabelaServicos(tabela);
  componente_.Configuracoes().Arquivos().SetIniServicos(tabela);
  double versao = 4.0;
  std::string url, ns, acao;
  componente_.LocalizarServico("NFe", "SP", taHomologacao, "NfeStatusServico", versao, url, ns, acao);
  ASSERT_EQ(url, sefaz.URL("/ws/nfestatusservico4.asmx"));
  servico_.url = url;
  servico_.ElementoCabecalho = "";  // 4.00 envelopes carry no header

  EXPECT_TRUE(servico_.Processar());
  EXPECT_EQ(servico_.cStat, "107");
  const auto requisicoes = sefaz.Requisicoes();
  ASSERT_EQ(requisicoes.size(), 1u);
  const RequisicaoFalsa& r = requisicoes[0];
  // The posted body is the UTF-8 declaration, then the envelope without a header, then the data
  // inside nfeDadosMsg.
  EXPECT_EQ(r.corpo, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kInicioEnvelope +
                         "<soap12:Body><nfeDadosMsg xmlns=\"" + kNsStatus + "\">" + kConsStatServ +
                         "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
  EXPECT_NE(r.sujeito.find("commonName=EMPRESA TESTE LTDA:11222333000181"), std::string::npos) << r.sujeito;
  // The SoapAction header is expected quoted.
  EXPECT_EQ(r.Cabecalho("soapaction"), "\"" + servico_.acao + "\"");
  // rfind with position 0 is a prefix test: the content-type must begin with the SOAP type and
  // charset.
  EXPECT_EQ(r.Cabecalho("content-type").rfind("application/soap+xml; charset=utf-8", 0), 0u);
  // Geral.Salvar is on and WebServices.Salvar off: the two data messages only.
  std::set<std::string> sufixos;
  // Strips the timestamp by keeping the text from the first '-'. For example,
  // "20260102030405-ped-sta.xml" becomes "-ped-sta.xml". The table file is skipped.
  for (const std::string& nome : Arquivos())
    if (nome != "ZetaNFeServicos.ini") sufixos.insert(nome.substr(nome.find('-')));
  EXPECT_EQ(sufixos, (std::set<std::string>{"-ped-sta.xml", "-sta.xml"}));
}

TEST_F(WebService, EnvelopeComESemCabecalho) {
  servico_.NamespaceServico = "urn:ns";
  servico_.MensagemDados = "<dados/>";
  servico_.Envelopar();
  // The default ElementoCabecalho adds a header holding cUF 35 and versaoDados, in the service's
  // namespace.
  EXPECT_EQ(servico_.Envelope, std::string(kInicioEnvelope) +
                                   "<soap12:Header><nfeCabecMsg xmlns=\"urn:ns\"><cUF>35</cUF><versaoDados>4.00"
                                   "</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg "
                                   "xmlns=\"urn:ns\"><dados/></nfeDadosMsg></soap12:Body></soap12:Envelope>");
  // With no header element, the Header part is dropped. A prefix and attributes replace the whole
  // default opening tag, including its xmlns declarations.
  servico_.ElementoCabecalho = "";
  servico_.PrefixoSoap = "s";
  servico_.AtributosEnvelope = "a=\"1\"";
  servico_.Envelopar();
  EXPECT_EQ(servico_.Envelope,
            "<s:Envelope a=\"1\"><s:Body><nfeDadosMsg xmlns=\"urn:ns\"><dados/></nfeDadosMsg></s:Body></s:Envelope>");
}

TEST_F(WebService, OrdemDosPassosELog) {
  ResponderCom("107");
  EXPECT_TRUE(servico_.Processar());
  EXPECT_EQ(servico_.passos,
            (std::vector<std::string>{"DefinirURL", "DefinirServicoEAction", "DefinirDadosMsg", "MontarEnvelope",
                                      "GuardarRequisicao", "Transmitir", "TratarResposta", "ResumoResposta",
                                      "GuardarResposta", "EncerrarServico"}));
  // Exactly two log lines for a successful call: the start line and the summary from
  // ResumoResposta.
  EXPECT_EQ(log_, (std::vector<std::string>{"Inicio TServicoTeste", "Resumo 107"}));
  // Another call starts clean.
  ResponderCom("108");
  // The same service, called again, reports the new code and the new result.
  EXPECT_FALSE(servico_.Processar());
  EXPECT_EQ(servico_.cStat, "108");
}

TEST_F(WebService, PreparacaoRecusa) {
  ResponderCom("107");
  struct Caso {
    std::string TServicoTeste::*campo;
    std::string texto;
  };
  for (const Caso& c : {Caso{&TServicoTeste::url, "URL não definida para: TServicoTeste"},
                        Caso{&TServicoTeste::ns, "Servico não definido para: TServicoTeste"},
                        Caso{&TServicoTeste::acao, "SoapAction não definido para: TServicoTeste"}}) {
    // Each case uses a new service on the shared component, so only the one emptied field differs
    // from a working call.
    TServicoTeste servico(&componente_);
    servico.*c.campo = "";
    EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { servico.Processar(); }), c.texto);
    // A refused call never reaches EncerrarServico.
    EXPECT_TRUE(std::find(servico.passos.begin(), servico.passos.end(), "EncerrarServico") == servico.passos.end());
  }
  // None of the three refused calls reached the transport.
  EXPECT_TRUE(postados_.empty());
  // "*" posts without an action.
  servico_.acao = "*";
  EXPECT_TRUE(servico_.Processar());
  // acoes_ holds one entry because only this call posted, and "*" reached the transport as an
  // empty action.
  EXPECT_EQ(acoes_, std::vector<std::string>{""});
}

TEST_F(WebService, ArquivosDeRequisicaoEResposta) {
  // A frozen clock gives every call in this test the same prefix, "20260102030405-".
  Clock::SetNow(EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  ResponderCom("107");
  struct Caso {
    bool geral, ws;
    std::string envio, resposta;
    std::set<std::string> arquivos;
  };
  const std::string s = "20260102030405-";
  // Geral.Salvar controls the plain .xml copies and WebServices.Salvar the -soap.xml copies. An
  // empty root saves nothing for that side; with both switches off, no file is written.
  const Caso casos[] = {
      {true, false, "ped-sta", "sta", {s + "ped-sta.xml", s + "sta.xml"}},
      {false, true, "ped-sta", "sta", {s + "ped-sta-soap.xml", s + "sta-soap.xml"}},
      {false, false, "ped-sta", "sta", {}},
      {true, true, "", "sta", {s + "sta.xml", s + "sta-soap.xml"}},
      {true, true, "ped-sta", "", {s + "ped-sta.xml", s + "ped-sta-soap.xml"}},
      {true, true, "ped-sta", "sta", {s + "ped-sta.xml", s + "ped-sta-soap.xml", s + "sta.xml", s + "sta-soap.xml"}},
  };
  for (const Caso& c : casos) {
    // Empties the folder between cases. Every case runs in the same frozen second, so the expected
    // sets can name exact files without numbered suffixes.
    for (const auto& e : std::filesystem::directory_iterator(pasta_.Path())) std::filesystem::remove(e.path());
    componente_.Configuracoes().Geral().Salvar = c.geral;
    componente_.Configuracoes().WebServices().Salvar = c.ws;
    servico_.RaizArquivoEnvio = c.envio;
    servico_.RaizArquivoResposta = c.resposta;
    EXPECT_TRUE(servico_.Processar());
    EXPECT_EQ(Arquivos(), c.arquivos) << c.geral << c.ws << c.envio << c.resposta;
  }
  // The answer's message and the raw answer, each as a UTF-8 document.
  EXPECT_EQ(ReadFile(pasta_.File(s + "sta-soap.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeResultMsg><retConsStatServ><cStat>107</cStat>"
            "</retConsStatServ></nfeResultMsg>");
}

TEST_F(WebService, CertificadoVencidoEhRecusadoAntesDoPost) {
  UsarCertificado();
  ResponderCom("107");
  int erros = 0;
  componente_.OnTransmitError = [&](int, int, const std::string&, const std::string&, const std::string&, bool&,
                                    bool&) { ++erros; };
  // Reads the certificate's end date before moving the clock; the refusal message must quote it.
  const std::string validade = ValidadeOpenssl("empresa.pem");
  // Moves the clock 60 days on, past the validity the message reports.
  Clock::SetNow(IncDay(Clock::Now(), 60));
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { servico_.Processar(); }),
            "WebService Teste:\r\nData de Validade do Certificado já expirou: " + validade);
  EXPECT_TRUE(postados_.empty());
  // The refusal comes before any post, so OnTransmitError is never called.
  EXPECT_EQ(erros, 0);
  // Not checked: it goes.
  componente_.Configuracoes().Certificados().VerificarValidade = false;
  EXPECT_TRUE(servico_.Processar());
  EXPECT_EQ(postados_.size(), 1u);
}

TEST_F(WebService, DeclaracaoUTF8) {
  ResponderCom("107");
  struct Caso {
    std::string mime, dados;
    bool declarado;
  };
  // The declaration is added when MimeType is empty or is the SOAP type in any letter case. It is
  // not added for text/plain, or when the data holds a Signature element, even with the default
  // type.
  for (const Caso& c :
       {Caso{"", kConsStatServ, true}, Caso{"application/soap+XML", kConsStatServ, true},
        Caso{"text/plain", kConsStatServ, false}, Caso{"", "<x><Signature xmlns=\"urn:d\"/></x>", false}}) {
    servico_.MimeType = c.mime;
    servico_.dados = c.dados;
    postados_.clear();
    EXPECT_TRUE(servico_.Processar());
    ASSERT_EQ(postados_.size(), 1u);
    // rfind at 0 checks that the post begins with the declaration directly followed by the
    // envelope.
    EXPECT_EQ(postados_[0].rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope ", 0) == 0, c.declarado)
        << c.mime << " " << c.dados;
  }
}

TEST_F(WebService, OnTransmitErrorRetentaOuTrata) {
  SefazFalsa sefaz;
  UsarCertificado();
  // The fake authority answers 500 at /ws; the test then sees 500 on every post.
  sefaz.Cenario("/ws", {"tipo=500"});
  servico_.url = sefaz.URL("/ws");
  int chamadas = 0;
  std::vector<int> codigos;
  componente_.OnTransmitError = [&](int http, int, const std::string& url, const std::string& dados, const std::string&,
                                    bool& retentar, bool&) {
    codigos.push_back(http);
    EXPECT_EQ(url, servico_.url);
    EXPECT_EQ(dados, servico_.Envelope);
    // chamadas goes 1, 2, 3, 4: the first three calls ask for a retry, the fourth does not. That
    // gives four posts, one plus three retries.
    retentar = ++chamadas <= 3;
  };
  const std::string falha = MensagemDe<EZetaDFeException>([&] { servico_.Processar(); });
  // The raised text gives the internal code, the HTTP status and the URL, in that order.
  EXPECT_EQ(falha.rfind("WebService Teste:\r\nErro Interno: 0\r\nErro HTTP: 500\r\nURL: " + servico_.url, 0), 0u)
      << falha;
  EXPECT_EQ(sefaz.Requisicoes().size(), 4u);
  EXPECT_EQ(codigos, (std::vector<int>{500, 500, 500, 500}));

  // Handled only: the call goes on with empty answers, which the service refuses.
  componente_.OnTransmitError = [](int, int, const std::string&, const std::string&, const std::string&, bool&,
                                   bool& tratado) { tratado = true; };
  servico_.passos.clear();
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { servico_.Processar(); }),
            "WebService Teste:\r\nErro ao obter resposta do webservice.");
  EXPECT_EQ(sefaz.Requisicoes().size(), 5u);
  // Even when the answer is refused, Processar still ends with EncerrarServico.
  EXPECT_EQ(servico_.passos.back(), "EncerrarServico");
}

TEST_F(WebService, SemOnTransmitErrorNadaSeRetentaEOnTransmitFalho) {
  // Sets an internal error code without an HTTP status or answer. With no OnTransmitError handler,
  // there is no retry.
  componente_.OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&,
                              std::string&, int&, int& interno) { interno = 12002; };
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { servico_.Processar(); }), "WebService Teste:\r\nErro ao Transmitir");
  // The same text also goes to the log with an "ERRO: " prefix.
  EXPECT_EQ(log_.back(), "ERRO: WebService Teste:\r\nErro ao Transmitir");
}

TEST_F(WebService, FalhaAoTratarARespostaAindaGuardaEla) {
  Clock::SetNow(EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  componente_.Configuracoes().WebServices().Salvar = true;
  ResponderCom("107");
  // Throws inside TratarResposta, before cStat is read.
  servico_.tratar = [] { throw EZetaDFeException("resposta estranha"); };
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { servico_.Processar(); }), "WebService Teste:\r\nresposta estranha");
  // The raw answer is saved even though handling it failed.
  EXPECT_TRUE(Arquivos().count("20260102030405-sta-soap.xml"));
  EXPECT_EQ(log_, (std::vector<std::string>{"Inicio TServicoTeste", "Resumo ",
                                            "ERRO: WebService Teste:\r\nresposta estranha"}));
  EXPECT_EQ(servico_.passos.back(), "EncerrarServico");
}

// Posts in one second from several processes and threads into one folder:
// each request keeps its name, and the answer saved under that name is the
// one its own post got (the fake authority says back the request's xServ).
TEST_F(WebService, ChamadasNoMesmoSegundoGuardamCadaPedidoComSuaResposta) {
  // The clock is frozen so every call, in every process and thread, falls in one second and
  // competes for the same names.
  Clock::SetNow(EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  struct Caso {
    int processos, linhas;
  };
  constexpr int kChamadas = 12;
  // Per case, the calls come to processes × lines × 12. Worked through: 2×1×12 = 24, 1×4×12 = 48
  // and 3×2×12 = 72.
  for (const Caso c : {Caso{2, 1}, Caso{1, 4}, Caso{3, 2}}) {
    SCOPED_TRACE(std::to_string(c.processos) + " processos, " + std::to_string(c.linhas) + " linhas");
    for (const auto& e : std::filesystem::directory_iterator(pasta_.Path())) std::filesystem::remove(e.path());
    // Each line of work its own component, as each window's worker has.
    const auto trabalho = [&](int p) {
      std::vector<std::unique_ptr<TZetaDFe>> componentes;
      std::vector<std::unique_ptr<TServicoTeste>> servicos;
      for (int l = 0; l < c.linhas; ++l) {
        componentes.push_back(std::make_unique<TZetaDFe>());
        TConfiguracoes& conf = componentes.back()->Configuracoes();
        conf.Arquivos().SetPathSalvar(pasta_.Path().string());
        conf.Geral().Salvar = true;
        conf.WebServices().Salvar = true;
        // Echoes the request's xServ into xMotivo, so each answer file shows which post it belongs
        // to.
        componentes.back()->OnTransmit = [](const std::string& dados, const std::string&, const std::string&,
                                            const std::string&, std::string& resposta, int& http, int&) {
          resposta = "<nfeResultMsg><retConsStatServ><cStat>107</cStat><xMotivo>" +
                     ExtractTagContent(dados, "xServ") + "</xMotivo></retConsStatServ></nfeResultMsg>";
          http = 200;
        };
        servicos.push_back(std::make_unique<TServicoTeste>(componentes.back().get()));
        servicos.back()->RaizArquivoEnvio = "ped-sta";
        servicos.back()->RaizArquivoResposta = "sta";
      }
      std::vector<int> certas(static_cast<std::size_t>(c.linhas), 0);
      std::vector<std::thread> linhas;
      for (int l = 0; l < c.linhas; ++l)
        linhas.emplace_back([&, l] {
          TServicoTeste& servico = *servicos[static_cast<std::size_t>(l)];
          for (int i = 0; i < kChamadas; ++i) {
            servico.dados = kConsStatServ;
            servico.dados.replace(servico.dados.find("STATUS"), 6,
                                  "P" + std::to_string(p) + "L" + std::to_string(l) + "C" + std::to_string(i));
            // A line stops at its first false result. Its count then stays below 12, and trabalho
            // reports false.
            if (!servico.Processar()) return;
            ++certas[static_cast<std::size_t>(l)];
          }
        });
      for (std::thread& t : linhas) t.join();
      // True only when every line finished all 12 calls.
      return std::count(certas.begin(), certas.end(), kChamadas) == c.linhas;
    };
    if (c.processos == 1)
      EXPECT_TRUE(trabalho(0));
    else
      EXPECT_EQ(EmProcessos(c.processos, trabalho), std::vector<bool>(static_cast<std::size_t>(c.processos), true));

    const std::size_t chamadas = static_cast<std::size_t>(c.processos * c.linhas * kChamadas);
    std::set<std::string> marcas;
    for (const std::string& nome : Arquivos()) {
      ASSERT_EQ(nome.rfind("20260102030405", 0), 0u) << nome;
      const std::size_t fim = nome.rfind("-ped-sta.xml");
      // Keeps only names that end exactly in "-ped-sta.xml"; 12 is that suffix's length. These
      // request files are the anchors for checking the other three files of each call.
      if (fim == std::string::npos || fim + 12 != nome.size()) continue;
      const std::string base = nome.substr(0, fim);
      const std::string marca = ExtractTagContent(ReadFile(pasta_.File(nome)), "xServ");
      marcas.insert(marca);
      // The envelope saved under the same base must carry the same mark.
      EXPECT_NE(ReadFile(pasta_.File(base + "-ped-sta-soap.xml")).find("<xServ>" + marca + "</xServ>"),
                std::string::npos)
          << base << " holds another's envelope";
      for (const char* resposta : {"-sta.xml", "-sta-soap.xml"})
        EXPECT_NE(ReadFile(pasta_.File(base + resposta)).find("<xMotivo>" + marca + "</xMotivo>"), std::string::npos)
            << base << resposta << " holds another post's answer";
    }
    // One distinct mark per call means no request file was overwritten by another.
    EXPECT_EQ(marcas.size(), chamadas) << "a request replaced by another's";
    // Each call leaves four files: the request and answer, each as data and as SOAP.
    EXPECT_EQ(Arquivos().size(), 4 * chamadas);
  }
}

// The answer's name was free when its request took the number; a file that
// appears under it meanwhile is not replaced: the answer goes beside it.
TEST_F(WebService, RespostaNaoSubstituiArquivoQueSurgiuComONomeDela) {
  Clock::SetNow(EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  const std::string s = "20260102030405-";
  // Creates the answer's name under the plain number before the call, so the first request and
  // answer must move to "-2-".
  std::ofstream(pasta_.File(s + "sta.xml")) << "antigo";
  ResponderCom("107");
  EXPECT_TRUE(servico_.Processar());
  EXPECT_EQ(Arquivos(), (std::set<std::string>{s + "sta.xml", s + "2-ped-sta.xml", s + "2-sta.xml"}))
      << "the pair takes the first number under which both names are free";

  // Wraps the saved handler so that "3-sta.xml" appears during the post. That is after this call
  // took number 3 for its pair.
  const auto transmitir = componente_.OnTransmit;
  componente_.OnTransmit = [&](const std::string& dados, const std::string& url, const std::string& acao,
                               const std::string& tipo, std::string& resposta, int& http, int& erro) {
    std::ofstream(pasta_.File(s + "3-sta.xml")) << "de fora";
    transmitir(dados, url, acao, tipo, resposta, http, erro);
  };
  EXPECT_TRUE(servico_.Processar());
  EXPECT_EQ(ReadFile(pasta_.File(s + "3-sta.xml")), "de fora");
  // The answer goes beside the outside file as "3-sta-2.xml" and does not replace it.
  EXPECT_NE(ReadFile(pasta_.File(s + "3-sta-2.xml")).find("<cStat>107</cStat>"), std::string::npos);
  EXPECT_TRUE(Arquivos().count(s + "3-ped-sta.xml"));
  EXPECT_EQ(ReadFile(pasta_.File(s + "sta.xml")), "antigo");
}

// The request's name is on disk (its folder flushed) before the post leaves;
// a folder that cannot be flushed stops the call before the post.
TEST_F(WebService, PedidoNoDiscoAntesDoPost) {
  // Static so the replacement flush can count without capturing anything.
  static int flushesDePasta;
  flushesDePasta = 0;
  arquivo_atomico::Flush& flush = arquivo_atomico::FlushPasta();
  const arquivo_atomico::Flush original = flush;
  // Puts back the original folder flush when the test leaves, even after a failed ASSERT.
  struct Volta {
    arquivo_atomico::Flush& f;
    arquivo_atomico::Flush o;
    ~Volta() { f = o; }
  } volta{flush, original};
  flush = [](int fd) {
    ++flushesDePasta;
    return ::fsync(fd);
  };
  ResponderCom("107");
  const auto transmitir = componente_.OnTransmit;
  int flushesAntesDoPost = -1;
  componente_.OnTransmit = [&](const std::string& dados, const std::string& url, const std::string& acao,
                               const std::string& tipo, std::string& resposta, int& http, int& erro) {
    // Records how many folder flushes had happened when the post began.
    flushesAntesDoPost = flushesDePasta;
    transmitir(dados, url, acao, tipo, resposta, http, erro);
  };
  EXPECT_TRUE(servico_.Processar());
  // One flush before the post: the request's name was on disk first.
  EXPECT_EQ(flushesAntesDoPost, 1);
  EXPECT_EQ(flushesDePasta, 2) << "the answer's name once the call ends";

  // A folder flush that fails with EIO.
  flush = [](int) {
    errno = EIO;
    return -1;
  };
  postados_.clear();
  const std::string erro = MensagemDe<EZetaDFeException>([&] { servico_.Processar(); });
  // The raised text starts with "Erro ao salvar." and names the folder.
  EXPECT_EQ(erro.rfind("Erro ao salvar.\r\n", 0), 0u) << erro;
  EXPECT_NE(erro.find(pasta_.Path().string()), std::string::npos) << erro;
  EXPECT_TRUE(postados_.empty()) << "posted without its request on disk";
}

}  // namespace
