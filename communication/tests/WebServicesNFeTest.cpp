// The NF-e services against the fake tax authority: the status query, the
// batch reception (asynchronous and synchronous) and the receipt polling with
// its protocol merge. The merged file is judged by xmlsec1 (the note's
// signature still verifies) and by xmllint against the published procNFe
// schema; no test sleeps: the services' waits are recorded instead.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "ComponenteSefazTeste.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "ProcessosTeste.h"
#include "RepositorioTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilXml.h"
#include "pcnNFe.h"

namespace {

using ::testing::HasSubstr;

// The procNFe schema that xmllint checks merged notes against.
const std::string kEsquemaProc = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procNFe_v4.00.xsd";
// Request paths of the fake authority. Postagens counts posts by comparing with these.
constexpr const char* kRecibo = "/ws/nferetautorizacao4.asmx";
constexpr const char* kAutorizacao = "/ws/nfeautorizacao4.asmx";
constexpr const char* kStatus = "/ws/nfestatusservico4.asmx";
constexpr const char* kConsulta = "/ws/nfeconsultaprotocolo4.asmx";
// The protocol number the fake's replies carry when a scenario sets no nProt.
constexpr const char* kProtocoloFalso = "135000000000001";
// State 35, May 2024, CNPJ 11222333000181, model 55; check digit 5 by modulo 11.
constexpr const char* kChave = "35240511222333000181550010000001231123456785";

class WebServicesNFe : public TesteSefazFalsa {
 protected:
  WebServicesNFe() : TesteSefazFalsa("webservices-nfe") {}

  // A reference note, signed (and so saved at its standard place).
  NotaFiscal& NotaAssinada(int numero = 1) {
    // Each call adds a note to the component's list and returns it by reference. Clearing the list
    // makes the reference dangle, so the tests clear before taking new ones.
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    // Different numbers give different keys, so several notes can be told apart.
    nota.NFe().Ide.nNF = numero;
    if (!cnpjEmitente_.empty()) nota.NFe().Emit.CNPJCPF = cnpjEmitente_;
    nota.AssinarNota();
    return nota;
  }
  // The note's standard file path, with empty arguments; it is where the merged nfeProc is read.
  std::string ArquivoPadrao(NotaFiscal& nota) { return nota.MontarCaminhoArquivo("", ""); }
  // Every post gets the query reply of the note cancelled.
  void ResponderCancelada(NotaFiscal& nota);
  // The asynchronous road: reception, two "in process" receipts, then the
  // authorisation merged into an nfeProc that xmlsec1 and the schema accept.
  void PercorrerEstradaAssincrona() {
    NotaFiscal& nota = NotaAssinada();
    const std::string chave = nota.NumeroChave();
    // Two "in process" replies, then one with the key and the note's digest. That makes three
    // receipt posts and two waits of 1000 ms between them.
    sefaz_.Cenario(kRecibo, {"cStat=105", "cStat=105", "cStat=104,chNFe=" + chave + ",digVal=" + Digest(nota)});
    std::vector<int> estados;
    // Records each status the component passes through while the batch runs.
    nfe_.OnStatusChange = [&](TZetaNFe& n) { estados.push_back(n.Status()); };

    EXPECT_TRUE(nfe_.Servicos().ProcessarLote("42"));

    EXPECT_EQ(Postagens(kAutorizacao), 1);
    EXPECT_EQ(Postagens(kRecibo), 3);
    // One wait before each receipt query after the first, so the number of waits is the number of
    // posts less one.
    EXPECT_EQ(esperas_, (std::vector<std::uint32_t>{1000, 1000}));
    TNFeRetRecepcao& ret = nfe_.Servicos().ServicoRetRecepcao();
    EXPECT_EQ(ret.NumeroProtocolo, kProtocoloFalso);
    EXPECT_EQ(ret.ChaveNFe, chave);
    EXPECT_EQ(ret.Mensagem, "Autorizado o uso da NF-e");
    EXPECT_TRUE(nota.FoiAutorizada());
    EXPECT_EQ(nfe_.Status(), stIdle);
    EXPECT_EQ(estados, (std::vector<int>{stNFeRecepcao, stIdle, stNFeRetRecepcao, stIdle}));

    // The batch carried the signed note with indSinc 0 right after idLote.
    const std::string lote = sefaz_.Requisicoes().front().corpo;
    EXPECT_THAT(lote, HasSubstr("<idLote>42</idLote><indSinc>0</indSinc><NFe xmlns="));
    EXPECT_EQ(lote.find("<soap12:Header"), std::string::npos);

    const std::string arquivo = ArquivoPadrao(nota);
    const std::string salvo = ReadFile(arquivo);
    // After merging, the saved root is nfeProc.
    EXPECT_EQ(TextoXPath(salvo, "local-name(/*)"), "nfeProc");
    EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]"), kProtocoloFalso);
    // xmllint exits 0 only when the file matches the schema; its output is shown on failure.
    const ResultadoComando esquema = Executar("xmllint --noout --schema '" + kEsquemaProc + "' '" + arquivo + "' 2>&1");
    EXPECT_EQ(esquema.status, 0) << esquema.saida;
    const ResultadoComando assinatura = Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" +
                                                 CertificadoTeste("ca.pem") + "' '" + arquivo + "' 2>&1");
    EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
  }
  // Counts the requests whose path equals caminho exactly.
  int Postagens(const std::string& caminho) const {
    int n = 0;
    for (const RequisicaoFalsa& r : sefaz_.Requisicoes()) n += r.caminho == caminho ? 1 : 0;
    return n;
  }

  std::string cnpjEmitente_;  // the signing certificate's, when not the reference note's
};

// The same road with the certificate taken from the NSS store by its serial
// number: NSS signs the note and the store's key makes the TLS handshake.
class WebServicesNFeRepositorio : public WebServicesNFe {
 protected:
  // Runs once for the suite, before its first test.
  static void SetUpTestSuite() { RepositorioDoProcesso(); }
  void SetUp() override {
    WebServicesNFe::SetUp();
    auto& c = nfe_.Configuracoes();
    // With no PFX or password, the certificate has to come from the store, by the serial number
    // set next.
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Certificados().SetArquivoPFX("");
    c.Certificados().SetSenha("");
  }
  void PercorrerComOCertificado(const std::string& pem, const std::string& pin, TTipoChaveCertificado tipo,
                                const std::string& titular) {
    // The serial number is read from the PEM file, so the store lookup matches that certificate.
    nfe_.Configuracoes().Certificados().SetNumeroSerie(SerieOpenssl(pem));
    nfe_.Configuracoes().Certificados().SetSenha(pin);

    PercorrerEstradaAssincrona();

    EXPECT_EQ(nfe_.SSL()->DadosCertificado().TipoChave(), tipo);
    // Every post went with the store's certificate as the client's.
    ASSERT_EQ(sefaz_.Requisicoes().size(), 4u);
    for (const RequisicaoFalsa& r : sefaz_.Requisicoes()) EXPECT_THAT(r.sujeito, HasSubstr(titular)) << r.caminho;
  }
};

}  // namespace

TEST_F(WebServicesNFe, AsyncBatchIsPolledUntilProcessedAndMergedIntoAValidNfeProc) { PercorrerEstradaAssincrona(); }

TEST_F(WebServicesNFeRepositorio, AsyncRoadWithADatabaseKeyTakenBySerialNumber) {
  PercorrerComOCertificado("empresa.pem", "", tkcSoftware, "EMPRESA TESTE LTDA");
}

// The token's key (its PIN given) signs the note and the handshakes there,
// never leaving it.
TEST_F(WebServicesNFeRepositorio, AsyncRoadWithATokenKeyTakenBySerialNumber) {
  // The token certificate's CNPJ becomes the issuer's.
  cnpjEmitente_ = kCnpjOutraTeste;
  PercorrerComOCertificado("outra.pem", kPinTeste, tkcHardware, "OUTRA EMPRESA SA");
}

TEST_F(WebServicesNFe, ReceiptOutcomesThatConfirmNothing) {
  struct Caso {
    const char* nome;
    std::vector<std::string> passos;  // of the receipt path; "{d}" is the note's digest
    int consultas;
    std::string mensagem;  // the raised text holds it
  };
  // "still processing" gives up after 6 receipt posts and 5 waits. The rejection and "not found"
  // cases stop after one post.
  const std::vector<Caso> casos = {
      {"rejected",
       {"cStat=104,cStatProt=539,digVal={d}"},
       1,
       "Nota(s) não confirmadas:\r\n1->539-Rejeicao: codigo 539 do teste\r\n"},
      {"still processing", {"cStat=105"}, 6, "Lote em processamento"},
      {"batch not found", {"cStat=106"}, 1, "Rejeicao: codigo 106 do teste"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    nfe_.ListaNotas().Clear();
    esperas_.clear();
    NotaFiscal& nota = NotaAssinada();
    const std::string assinado = nota.XMLOriginal();
    std::vector<std::string> passos;
    // Copies each step so that "{d}" (3 characters) can be replaced by the digest, then appends
    // the note's key.
    for (std::string p : caso.passos) {
      const auto d = p.find("{d}");
      if (d != std::string::npos) p.replace(d, 3, Digest(nota));
      passos.push_back(p + ",chNFe=" + nota.NumeroChave());
    }
    sefaz_.Cenario(kRecibo, passos);
    // Counts from this point, since the fake keeps the requests of earlier cases.
    const int antes = Postagens(kRecibo);

    EXPECT_THAT(MensagemDe<EZetaDFeException>([&] { nfe_.Servicos().ProcessarLote("1"); }), HasSubstr(caso.mensagem));
    EXPECT_EQ(Postagens(kRecibo) - antes, caso.consultas);
    EXPECT_EQ(esperas_.size(), static_cast<std::size_t>(caso.consultas - 1));
    // No outcome here may change the signed note.
    EXPECT_EQ(nota.XMLOriginal(), assinado);
  }
}

// A batch after an authorised one: whatever became of it, the polling holds
// only what this batch got, never the receipt or protocol of the one before.
TEST_F(WebServicesNFe, ABatchAfterAnAuthorisedOneHoldsOnlyItsOwnReceiptAndProtocol) {
  const std::string reciboAnterior = "351000000000011", protocoloAnterior = "135000000000011";
  struct Caso {
    const char* nome;
    std::vector<std::string> autorizacao, recibo;  // the second batch's steps
    std::string numeroRecibo;
    int cStat;
  };
  // Each case leaves the second batch failing: no reception answer, no receipt answer, or still in
  // process.
  const std::vector<Caso> casos = {
      {"reception unanswered", {"tipo=derrubar"}, {}, "", 0},
      {"receipt query unanswered", {"nRec=351000000000022"}, {"tipo=derrubar"}, "351000000000022", 0},
      {"still processing", {"nRec=351000000000022"}, {"cStat=105"}, "351000000000022", 105},
  };
  TNFeRetRecepcao& ret = nfe_.Servicos().ServicoRetRecepcao();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    nfe_.ListaNotas().Clear();
    NotaFiscal& anterior = NotaAssinada(1);
    sefaz_.Cenario(kAutorizacao, {"nRec=" + reciboAnterior});
    sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + anterior.NumeroChave() + ",digVal=" + Digest(anterior) +
                             ",nProt=" + protocoloAnterior});
    // The first batch is authorised, leaving the earlier receipt and protocol in ret.
    ASSERT_TRUE(nfe_.TransmitirLote("1", false, false, false));
    ASSERT_EQ(ret.NumeroRecibo + "/" + ret.NumeroProtocolo, reciboAnterior + "/" + protocoloAnterior);

    nfe_.ListaNotas().Clear();
    (void)NotaAssinada(2);
    sefaz_.Cenario(kAutorizacao, caso.autorizacao);
    sefaz_.Cenario(kRecibo, caso.recibo);
    EXPECT_THROW(nfe_.TransmitirLote("2", false, false, false), EZetaDFeException);

    // The receipt is the second batch's own, or empty when its reception got no answer.
    EXPECT_EQ(ret.NumeroRecibo, caso.numeroRecibo);
    // The protocol, key and status of the earlier batch must all be gone.
    EXPECT_EQ(ret.NumeroProtocolo, "");
    EXPECT_EQ(ret.ChaveNFe, "");
    EXPECT_EQ(ret.cStat, caso.cStat);
  }
}

TEST_F(WebServicesNFe, DigestThatDiffersOrIsMissingMergesNothing) {
  // A digest that is not the note's, and an empty one.
  for (const char* digVal : {"AAAAAAAAAAAAAAAAAAAAAAAAAAA=", ""}) {
    SCOPED_TRACE(digVal);
    nfe_.ListaNotas().Clear();
    NotaFiscal& a = NotaAssinada(1);
    NotaFiscal& b = NotaAssinada(2);
    const std::string assinadoA = a.XMLOriginal(), assinadoB = b.XMLOriginal();
    // A wrong or missing digest for the second note: neither note changes.
    sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + b.NumeroChave() + ",digVal=" + std::string(digVal)});
    const std::string chave = b.NumeroChave();
    // The mismatch is raised naming the key, before either note is merged.
    EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nfe_.Servicos().ProcessarLote("1"); }),
              "DigestValue do documento " + chave + " não confere.");
    EXPECT_EQ(a.XMLOriginal(), assinadoA);
    EXPECT_EQ(b.XMLOriginal(), assinadoB);
    EXPECT_EQ(b.CodigoStatus(), 0);
  }
}

TEST_F(WebServicesNFe, SynchronousAuthorisationMergesWithoutPolling) {
  NotaFiscal& nota = NotaAssinada();
  // The reception reply itself carries the authorisation and the digest.
  sefaz_.Cenario(kAutorizacao, {"cStat=104,digVal=" + Digest(nota)});

  // true asks for synchronous processing: the batch carries indSinc 1.
  EXPECT_TRUE(nfe_.Servicos().ProcessarLote("7", true));

  EXPECT_EQ(Postagens(kRecibo), 0);
  EXPECT_TRUE(esperas_.empty());
  // The protocol is read from the reception service, since no receipt query ran.
  EXPECT_EQ(nfe_.Servicos().ServicoRecepcao().NumeroProtocolo, kProtocoloFalso);
  const std::string salvo = ReadFile(ArquivoPadrao(nota));
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*)"), "nfeProc");
  EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]"), kProtocoloFalso);
  EXPECT_THAT(sefaz_.Requisicoes().front().corpo, HasSubstr("<indSinc>1</indSinc>"));
  // The reception's answer is saved under the batch number, as 7-pro-lot.xml.
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/7-pro-lot.xml"));
}

TEST_F(WebServicesNFe, SynchronousRejectionIsRaisedWithTheReason) {
  NotaFiscal& nota = NotaAssinada();
  const std::string assinado = nota.XMLOriginal();
  sefaz_.Cenario(kAutorizacao, {"cStat=104,cStatProt=539,digVal=" + Digest(nota)});
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.Servicos().ProcessarLote("7", true); }),
            "Rejeicao: codigo 539 do teste");
  // A synchronous rejection leaves the signed note unchanged.
  EXPECT_EQ(nota.XMLOriginal(), assinado);
}

TEST_F(WebServicesNFe, BatchOverTheSizeLimitIsRefusedBeforeAnythingIsPosted) {
  // Each reference note is a few kilobytes: enough of them pass 500 KB.
  NotaFiscal& primeira = NotaAssinada(1);
  const std::size_t tamanho = primeira.XMLAssinado().size();
  // Enough notes to pass 500 KB. For example, notes of 6000 bytes give 512000/6000 = 85, plus 2,
  // so 87 notes; 87 × 6000 = 522000 is over 512000.
  const int notas = static_cast<int>(500 * 1024 / tamanho) + 2;
  for (int n = 2; n <= notas; ++n) NotaAssinada(n);
  EXPECT_THAT(MensagemDe<EZetaDFeException>([&] { nfe_.Servicos().ProcessarLote("1"); }),
              HasSubstr("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: "));
  // The size check stops the call before anything reaches the fake authority.
  EXPECT_TRUE(sefaz_.Requisicoes().empty());
}

TEST_F(WebServicesNFe, StatusInOperationSetsTheNextFirstWait) {
  // With this set, a status reply's tMed becomes the first wait of the next receipt polling.
  nfe_.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  sefaz_.Cenario(kStatus, {"tMed=3"});
  TNFeStatusServico& status = nfe_.Servicos().ServicoStatus();
  EXPECT_TRUE(status.Processar());
  EXPECT_EQ(status.cStat, 107);
  EXPECT_EQ(status.TMed, 3);
  EXPECT_EQ(status.Mensagem, "Servico em Operacao\r\n");
  // tMed 3 becomes a wait of 3000 ms.
  EXPECT_EQ(nfe_.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
  // The status service sends the nfeCabecMsg header.
  EXPECT_EQ(status.ElementoCabecalho, "nfeCabecMsg");
  EXPECT_EQ(nfe_.Status(), stIdle);
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/20261212103100-sta.xml"));

  // The first wait of the next polling is the one just set.
  NotaFiscal& nota = NotaAssinada();
  sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + nota.NumeroChave() + ",digVal=" + Digest(nota)});
  EXPECT_TRUE(nfe_.Servicos().ProcessarLote("1"));
  // A single receipt reply means a single wait before it, the 3000 ms set above.
  EXPECT_EQ(esperas_, (std::vector<std::uint32_t>{3000}));

  sefaz_.Cenario(kStatus, {"cStat=108"});
  // A stopped-service reply makes Processar return false.
  EXPECT_FALSE(status.Processar());
  EXPECT_EQ(status.Mensagem, "Servico Paralisado Momentaneamente\r\n");
  // A stopped service states no mean time: the wait set before stays.
  EXPECT_EQ(status.TMed, 0);
  EXPECT_EQ(nfe_.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
}

// Calls within one second keep every request and answer: the later ones take
// the next free number.
TEST_F(WebServicesNFe, FilesOfCallsWithinOneSecondDoNotOverwriteEachOther) {
  TNFeStatusServico& status = nfe_.Servicos().ServicoStatus();
  // Three status calls, expected within one second, since the file checks below rely on the same
  // prefix for all three.
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(status.Processar());
  const std::string pasta = pasta_.File("salvar") + "/20261212103100";
  // The first call keeps the plain name; the later ones take "-2" and "-3".
  for (const char* sufixo : {"", "-2", "-3"}) {
    SCOPED_TRACE(sufixo);
    for (const char* raiz : {"-ped-sta.xml", "-sta.xml"})
      EXPECT_TRUE(std::filesystem::exists(pasta + sufixo + raiz)) << raiz;
  }
  // No fourth pair exists.
  EXPECT_FALSE(std::filesystem::exists(pasta + "-4-sta.xml"));
}

// Programs sharing the folder query the registry in the same second: the
// answer saved beside each request names the CNPJ that request asked for.
TEST_F(WebServicesNFe, RegistryQueriesOfProcessesInOneSecondKeepEachRequestWithItsAnswer) {
  constexpr int kProcessos = 3;
  constexpr int kConsultas = 8;
  // Each child process runs its own 8 registry queries and returns true only if all of them
  // succeeded.
  const std::vector<bool> resultados = EmProcessos(kProcessos, [&](int p) {
    TNFeConsultaCadastro& cad = nfe_.Servicos().ServicoConsultaCadastro();
    for (int i = 0; i < kConsultas; ++i) {
      // A distinct CNPJ for each process and query. For example, p=1 and i=0 give "112223330" +
      // "1" + "00" + "10" + "0", which is "112223330100100".
      cad.AtribuirCNPJ("112223330" + std::to_string(p) + "00" + std::to_string(10 + i) + "0");
      if (!cad.Processar()) return false;
    }
    return true;
  });
  EXPECT_EQ(resultados, std::vector<bool>(kProcessos, true));
  const std::string pasta = pasta_.File("salvar");
  std::set<std::string> perguntados;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    const std::string nome = e.path().filename();
    const std::size_t fim = nome.rfind("-ped-cad.xml");
    // Keeps names that end exactly in "-ped-cad.xml" (12 characters) and reads the asked CNPJ from
    // each.
    if (fim == std::string::npos || fim + 12 != nome.size()) continue;
    const std::string cnpj = TextoXPath(ReadFile(e.path()), "//*[local-name()=\"CNPJ\"]");
    perguntados.insert(cnpj);
    // The answer under the same base must name the CNPJ its request asked for.
    EXPECT_EQ(TextoXPath(ReadFile(pasta + "/" + nome.substr(0, fim) + "-cad.xml"),
                         "//*[local-name()=\"infCad\"]/*[local-name()=\"CNPJ\"]"),
              cnpj)
        << nome;
  }
  // 3 × 8 = 24 distinct CNPJs means no request file was lost or overwritten.
  EXPECT_EQ(perguntados.size(), static_cast<std::size_t>(kProcessos * kConsultas));
}

// A synchronous batch the authority keeps for later (103) is followed by its
// receipt, as an asynchronous one.
TEST_F(WebServicesNFe, SynchronousBatchReceivedForLaterIsPolled) {
  NotaFiscal& nota = NotaAssinada();
  // The synchronous reception reply has cStat 103, with no authorisation inside.
  sefaz_.Cenario(kAutorizacao, {"cStat=103"});
  sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + nota.NumeroChave() + ",digVal=" + Digest(nota)});

  EXPECT_TRUE(nfe_.Servicos().ProcessarLote("7", true));

  EXPECT_EQ(Postagens(kRecibo), 1);
  // The receipt query carries the receipt number from the reception reply.
  EXPECT_THAT(sefaz_.Requisicoes().back().corpo, HasSubstr("<nRec>351000000000001</nRec>"));
  EXPECT_TRUE(nota.FoiAutorizada());
  EXPECT_EQ(nfe_.Servicos().ServicoRetRecepcao().NumeroProtocolo, kProtocoloFalso);
  EXPECT_EQ(TextoXPath(ReadFile(ArquivoPadrao(nota)), "local-name(/*)"), "nfeProc");
}

TEST_F(WebServicesNFe, ElementsAreRenamedNotTheirText) {
  std::string xml = "<ns:retEnviNFe a=\"1\"><x>retEnviNFe</x><RETENVINFE/></ns:retEnviNFe>";
  // Only element names are renamed: with a prefix, in any letter case, and self-closed. Attributes
  // and text content stay as they were.
  EXPECT_TRUE(RenomearElemento(xml, "retEnviNFe", "retConsSitNFe"));
  EXPECT_EQ(xml, "<ns:retConsSitNFe a=\"1\"><x>retEnviNFe</x><retConsSitNFe/></ns:retConsSitNFe>");
}

TEST_F(WebServicesNFe, KeyIsTakenByItsDigitsAndRefusedAsTyped) {
  TNFeConsulta& consulta = nfe_.Servicos().ServicoConsulta();
  const std::string chave = kChave;
  std::string agrupada;
  // Groups the key in fours with spaces between, for example "3524 0511 ...".
  for (std::size_t i = 0; i < chave.size(); i += 4) agrupada += (i ? " " : "") + chave.substr(i, 4);
  // The spaces are dropped and the digits kept.
  consulta.AtribuirChave(agrupada);
  EXPECT_EQ(consulta.ChaveAcesso(), chave);

  std::string errada = agrupada;
  // Index 5 is the first digit of the second group. Changing it to 9, or to 8 when it already is
  // 9, breaks the check digit.
  errada[5] = errada[5] == '9' ? '8' : '9';
  // The refusal quotes the key as it was typed, spaces included.
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { consulta.AtribuirChave(errada); }),
            "Chave \"" + errada + "\" inválida.");
  // The key set before stays after the refusal.
  EXPECT_EQ(consulta.ChaveAcesso(), chave);
}

TEST_F(WebServicesNFe, QueryOfAnAuthorisedLoadedNoteMergesItsProtocol) {
  NotaFiscal& nota = NotaAssinada();
  // The query reply carries the note's digest, so its protocol can be merged.
  sefaz_.Cenario(kConsulta, {"digVal=" + Digest(nota)});
  TNFeConsulta& consulta = nfe_.Servicos().ServicoConsulta();
  consulta.AtribuirChave(nota.NumeroChave());
  EXPECT_TRUE(consulta.Processar());
  EXPECT_EQ(consulta.NumeroProtocolo, kProtocoloFalso);
  // The merge sets the note's status to 100.
  EXPECT_EQ(nota.CodigoStatus(), 100);
  const std::string salvo = ReadFile(ArquivoPadrao(nota));
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*)"), "nfeProc");
  const ResultadoComando esquema =
      Executar("xmllint --noout --schema '" + kEsquemaProc + "' '" + ArquivoPadrao(nota) + "' 2>&1");
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  // The query answer is saved under the key, with "-sit".
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/" + nota.NumeroChave() + "-sit.xml"));

  // Not found: false with the reason, nothing merged.
  nfe_.ListaNotas().Clear();
  NotaFiscal& outra = NotaAssinada(2);
  const std::string assinado = outra.XMLOriginal();
  // A cStat 217 reply makes Processar return false, with the reason in Mensagem.
  sefaz_.Cenario(kConsulta, {"cStat=217"});
  consulta.AtribuirChave(outra.NumeroChave());
  EXPECT_FALSE(consulta.Processar());
  EXPECT_EQ(consulta.Mensagem, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
  EXPECT_EQ(outra.XMLOriginal(), assinado);
  EXPECT_EQ(outra.CodigoStatus(), 0);
}

namespace {

std::string EventoProcessado(const std::string& chave, const std::string& tipo, const std::string& nProt) {
  // Builds one processed event for the key. Its Id is "ID" + type + key + "01" with sequence 1,
  // and its return has cStat 135 and the given protocol.
  return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID" + tipo + chave +
         "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + chave +
         "</chNFe><dhEvento>2026-12-12T11:00:00-03:00</dhEvento><tpEvento>" + tipo +
         "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento></infEvento></evento>"
         "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>T</verAplic><cOrgao>35</cOrgao>"
         "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
         chave + "</chNFe><tpEvento>" + tipo +
         "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-12-12T11:00:05-03:00</dhRegEvento><nProt>" + nProt +
         "</nProt></infEvento></retEvento></procEventoNFe>";
}

// The query reply for a cancelled note: its authorisation and both events.
std::string RespostaCancelada(const std::string& chave, const std::string& digest) {
  // A cStat 101 query reply. It holds the authorisation (cStat 100, protocol ...001, the given
  // digest), then the 110111 event followed by the 110110 one.
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
      "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
      "<verAplic>T</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2026-12-12T11:00:06-03:00</dhRecbto><chNFe>" +
      chave + "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>T</verAplic><chNFe>" + chave +
      "</chNFe><dhRecbto>2026-12-12T10:40:00-03:00</dhRecbto><nProt>135000000000001</nProt><digVal>" + digest +
      "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>" +
      EventoProcessado(chave, "110111", "135000000000009") + EventoProcessado(chave, "110110", "135000000000008") +
      "</retConsSitNFe></nfeResultMsg></soap:Body></soap:Envelope>";
}

}  // namespace

void WebServicesNFe::ResponderCancelada(NotaFiscal& nota) {
  // The reply is built once and captured by value. Every post gets the same text, whatever it
  // asks.
  nfe_.OnTransmit = [resposta = RespostaCancelada(nota.NumeroChave(), Digest(nota))](
                        const std::string&, const std::string&, const std::string&, const std::string&, std::string& r,
                        int& http, int&) {
    r = resposta;
    http = 200;
  };
}

// With the cancellation written into the stored note, its time goes in as the
// authority gave it (not re-stamped at this machine's offset) and the signed
// note is not rebuilt.
TEST_F(WebServicesNFe, CancellationWrittenIntoTheNoteKeepsTheAuthoritysTime) {
  NotaFiscal& nota = NotaAssinada();
  const std::string chave = nota.NumeroChave();
  ResponderCancelada(nota);
  // Asks for the stored note to be rewritten in its cancelled form.
  nfe_.Configuracoes().Geral().AtualizarXMLCancelado = true;
  TNFeConsulta& consulta = nfe_.Servicos().ServicoConsulta();
  consulta.AtribuirChave(chave);

  EXPECT_TRUE(consulta.Processar());

  const std::string arquivo = ArquivoPadrao(nota);
  const std::string salvo = ReadFile(arquivo);
  const std::string prot = "//*[local-name()=\"protNFe\"]//*[local-name()=\"";
  // The expected time equals the dhRegEvento of the 110111 event, offset included. The protocol
  // expected next (...009) is that event's too.
  EXPECT_EQ(TextoXPath(salvo, prot + "dhRecbto\"]"), "2026-12-12T11:00:05-03:00");
  EXPECT_EQ(TextoXPath(salvo, prot + "nProt\"]"), "135000000000009");
  EXPECT_EQ(TextoXPath(salvo, prot + "cStat\"]"), "101");
  const ResultadoComando assinatura = Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" +
                                               CertificadoTeste("ca.pem") + "' '" + arquivo + "' 2>&1");
  // The signature must still verify after the rewrite.
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
}

TEST_F(WebServicesNFe, QueryOfACancelledNoteKeepsTheAuthorisationAndSavesEachEvent) {
  NotaFiscal& nota = NotaAssinada();
  const std::string chave = nota.NumeroChave();
  ResponderCancelada(nota);
  TNFeConsulta& consulta = nfe_.Servicos().ServicoConsulta();
  // Asks for each event to be saved in its own file as well.
  consulta.SepararEventos = true;
  consulta.AtribuirChave(chave);

  EXPECT_TRUE(consulta.Processar());

  // The query reports the cancellation protocol, while the stored nfeProc keeps the
  // authorisation's ...001, since AtualizarXMLCancelado is not set here.
  EXPECT_EQ(consulta.NumeroProtocolo, "135000000000009");
  EXPECT_EQ(nota.CodigoStatus(), 101);
  const std::string salvo = ReadFile(ArquivoPadrao(nota));
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*)"), "nfeProc");
  EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]"), "135000000000001");
  // A file beside the note, named key + "-NFeDFe.xml". The XPath counts the children of its
  // procEventoNFe elements and expects 2.
  const std::string dfe = ReadFile(nota.PastaArquivoPadrao() + chave + "-NFeDFe.xml");
  EXPECT_EQ(TextoXPath(dfe, "count(/*[local-name()=\"NFeDFe\"]/*[local-name()=\"procEventoNFe\"]/*)"), "2");

  std::set<std::string> eventos;
  // Searches every subfolder. Each event file is named type + key + "01" + "-procEventoNFe.xml".
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta_.Path()))
    if (e.path().filename().string().ends_with("-procEventoNFe.xml")) eventos.insert(e.path().filename().string());
  EXPECT_EQ(eventos, (std::set<std::string>{"110110" + chave + "01-procEventoNFe.xml",
                                            "110111" + chave + "01-procEventoNFe.xml"}));
}

// Updated to its cancelled form, the stored note gets the cancellation's
// protocol beside its signed bytes, which are not written anew.
TEST_F(WebServicesNFe, CancelledFormKeepsTheSignedBytes) {
  nfe_.Configuracoes().Geral().AtualizarXMLCancelado = true;
  NotaFiscal& nota = NotaAssinada();
  const std::string chave = nota.NumeroChave();
  // The signed infNFe, tags included, taken before the query.
  const std::string assinada = TextBetween(nota.XMLOriginal(), "<infNFe", "</infNFe>", true);
  ResponderCancelada(nota);
  TNFeConsulta& consulta = nfe_.Servicos().ServicoConsulta();
  consulta.AtribuirChave(chave);
  EXPECT_TRUE(consulta.Processar());

  const std::string arquivo = ArquivoPadrao(nota);
  const std::string salvo = ReadFile(arquivo);
  // The signed part is byte for byte the same after the rewrite.
  EXPECT_EQ(TextBetween(salvo, "<infNFe", "</infNFe>", true), assinada);
  EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"protNFe\"]//*[local-name()=\"cStat\"]"), "101");
  EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]"), "135000000000009");
  const ResultadoComando esquema = Executar("xmllint --noout --schema '" + kEsquemaProc + "' '" + arquivo + "' 2>&1");
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  const ResultadoComando verificacao = Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" +
                                                CertificadoTeste("ca.pem") + "' '" + arquivo + "' 2>&1");
  EXPECT_EQ(verificacao.status, 0) << verificacao.saida;
}

TEST_F(WebServicesNFe, ClearingThePollingUndoesItsMergeAndTheReceiptQueryChangesNothing) {
  NotaFiscal& nota = NotaAssinada();
  sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + nota.NumeroChave() + ",digVal=" + Digest(nota)});
  // The batch polling merges the authorisation into the note.
  ASSERT_TRUE(nfe_.Servicos().ProcessarLote("1"));
  ASSERT_EQ(nota.NFe().procNFe.nProt, kProtocoloFalso);

  // Limpar removes the merged protocol: status 0 and empty nProt and digVal.
  nfe_.Servicos().ServicoRetRecepcao().Limpar();
  EXPECT_EQ(nota.CodigoStatus(), 0);
  EXPECT_EQ(nota.NFe().procNFe.nProt, "");
  EXPECT_EQ(nota.NFe().procNFe.digVal, "");

  const std::string antes = nota.XMLOriginal();
  TNFeRecibo& recibo = nfe_.Servicos().ServicoRecibo();
  // A receipt query by number returns 104 but merges nothing into the note.
  recibo.NumeroRecibo = "351000000000001";
  EXPECT_TRUE(recibo.Processar());
  EXPECT_EQ(recibo.cStat, 104);
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_EQ(nota.CodigoStatus(), 0);
  // The receipt query's answer is saved with "-pro-rec".
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/20261212103100-pro-rec.xml"));
}
