// Event sending against the fake tax authority: each event of the batch is
// signed on its own (xmlsec1 verifies every one), each result goes to its own
// event, and every registered event is saved as a procEventoNFe that the
// published schema accepts. The refusals stop before anything is posted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "ComponenteSefazTeste.h"
#include "ExcecaoTeste.h"
#include "Exception.h"
#include "NotasReferenciaTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaUtilXml.h"
#include "pcnConversaoNFe.h"
#include "pcnNFe.h"

namespace {

using ::testing::HasSubstr;

const std::string kEsquemaProc = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procEventoNFe_v1.00.xsd";
constexpr const char* kEventoSP = "/ws/nferecepcaoevento4.asmx";
constexpr const char* kEventoAN = "/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx";
constexpr const char* kConsulta = "/ws/nfeconsultaprotocolo4.asmx";
// State 35, May 2024, CNPJ 11222333000181, model 55; check digit 5 by modulo 11.
constexpr const char* kChave = "35240511222333000181550010000001231123456785";
constexpr const char* kProtocoloNota = "135240000000077";
// Ten digits, past what 32 bits hold: a correction letter's date-time batch.
constexpr std::int64_t kLote = 2612121031;

class EnvEvento : public TesteSefazFalsa {
 protected:
  EnvEvento() : TesteSefazFalsa("env-evento") {}
  void SetUp() override {
    TesteSefazFalsa::SetUp();
    nfe_.Configuracoes().Arquivos().PathEvento = pasta_.File("eventos");
  }

  TInfEvento& NovoEvento(const std::string& tipo, const std::string& chave = kChave) {
    TInfEvento& e = nfe_.ListaEventos().Evento.NovoItem().InfEvento;
    bool ok = false;
    e.tpEvento = TextoParaTpEvento(ok, tipo);
    e.chNFe = chave;
    e.CNPJ = "11222333000181";
    e.dhEvento = EncodeDateTime(2026, 12, 12, 10, 30, 0, 0);
    return e;
  }
  TInfEvento& Cancelamento(const std::string& nProt = kProtocoloNota, const std::string& chave = kChave) {
    TInfEvento& e = NovoEvento("110111", chave);
    e.detEvento.nProt = nProt;
    e.detEvento.xJust = "Cancelamento por erro de digitacao";
    return e;
  }
  TInfEvento& CartaCorrecao(const std::string& texto) {
    TInfEvento& e = NovoEvento("110110");
    e.detEvento.xCorrecao = texto;
    return e;
  }
  std::vector<std::string> Caminhos() const {
    std::vector<std::string> caminhos;
    for (const RequisicaoFalsa& r : sefaz_.Requisicoes()) caminhos.push_back(r.caminho);
    return caminhos;
  }
  std::set<std::string> ArquivosProc() const {
    std::set<std::string> nomes;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pasta_.Path()))
      if (e.path().filename().string().ends_with("-procEventoNFe.xml")) nomes.insert(e.path().string());
    return nomes;
  }
  // xmlsec1's verdict on the document's (first) signature.
  static ResultadoComando Verificar(const std::string& arquivo) {
    return Executar("xmlsec1 --verify --id-attr:Id infEvento --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                    arquivo + "' 2>&1");
  }
};

// Every evento element of the text, whole.
std::vector<std::string> ElementosEvento(const std::string& xml) {
  std::vector<std::string> eventos;
  const std::string fim = "</evento>";
  for (std::size_t p = xml.find("<evento "); p != std::string::npos; p = xml.find("<evento ", p + 1)) {
    const std::size_t f = xml.find(fim, p);
    eventos.push_back(xml.substr(p, f + fim.size() - p));
  }
  return eventos;
}

}  // namespace

// A cancellation and a correction letter of one note in one batch, the
// answers in reverse order: each event takes its own result (the key alone
// would give both the first), and each is saved with its own signature.
TEST_F(EnvEvento, CancellationAndCorrectionInOneBatchEachSignedAndFiled) {
  Cancelamento();
  // A text that looks like the end of an event must stay a text.
  CartaCorrecao("Onde se le </evento> leia-se o endereco correto");
  sefaz_.Cenario(kEventoSP, {"inverter=1"});

  ASSERT_TRUE(nfe_.TransmitirEventos(kLote));

  const auto requisicoes = sefaz_.Requisicoes();
  ASSERT_EQ(requisicoes.size(), 1u);
  EXPECT_EQ(requisicoes[0].caminho, kEventoSP);
  const std::string corpo = requisicoes[0].corpo;
  EXPECT_THAT(corpo, HasSubstr("<idLote>2612121031</idLote><evento "));
  EXPECT_THAT(corpo, HasSubstr("Onde se le &lt;/evento&gt; leia-se"));
  const std::string lote = ExtractTagContent(corpo, "envEvento", true);
  const ResultadoXmllint esquemaLote =
      Xmllint("--noout --schema '" FISCORA_SOURCE_DIR "/resources/schemas/envEvento_v1.00.xsd'", lote);
  EXPECT_EQ(esquemaLote.status, 0) << esquemaLote.saida;
  const std::vector<std::string> enviados = ElementosEvento(lote);
  ASSERT_EQ(TextoXPath(lote, "count(//*[local-name()=\"Signature\"])"), "2");
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string arquivo = pasta_.File("enviado" + std::to_string(i) + ".xml");
    // Each evento element of the batch (the escaped text holds no closing
    // tag), verified on its own.
    std::ofstream(arquivo, std::ios::binary) << enviados.at(i);
    const ResultadoComando r = Verificar(arquivo);
    EXPECT_EQ(r.status, 0) << r.saida;
  }

  TEventoNFe& eventos = nfe_.ListaEventos();
  EXPECT_EQ(eventos.idLote, kLote);
  EXPECT_EQ(nfe_.Servicos().ServicoEvento().cStat, 128);
  // The fake numbers its results by the order of the request.
  const TRetInfEvento& cancelamento = eventos.Evento[0].RetInfEvento;
  const TRetInfEvento& carta = eventos.Evento[1].RetInfEvento;
  EXPECT_EQ(cancelamento.nProt, "135240000000001");
  EXPECT_EQ(carta.nProt, "135240000000002");
  EXPECT_EQ(cancelamento.cStat, 135);
  EXPECT_EQ(eventos.Evento[0].InfEvento.Id, std::string("ID110111") + kChave + "01");
  EXPECT_EQ(eventos.Evento[1].InfEvento.Id, std::string("ID110110") + kChave + "01");

  const std::set<std::string> arquivos = ArquivosProc();
  ASSERT_EQ(arquivos.size(), 2u);
  EXPECT_EQ(arquivos, (std::set<std::string>{cancelamento.NomeArquivo, carta.NomeArquivo}));
  for (const TRetInfEvento* r : {&cancelamento, &carta}) {
    SCOPED_TRACE(r->NomeArquivo);
    const std::string nome = std::filesystem::path(r->NomeArquivo).filename().string();
    EXPECT_THAT(nome, ::testing::EndsWith(kChave + std::string("01-procEventoNFe.xml")));
    const std::string salvo = ReadFile(r->NomeArquivo);
    const ResultadoComando esquema =
        Executar("xmllint --noout --schema '" + kEsquemaProc + "' '" + r->NomeArquivo + "' 2>&1");
    EXPECT_EQ(esquema.status, 0) << esquema.saida;
    // The saved event still carries a signature that verifies, and the
    // result of its own event.
    const ResultadoComando assinatura = Verificar(r->NomeArquivo);
    EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
    EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"retEvento\"]//*[local-name()=\"nProt\"]"), r->nProt);
    EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"retEvento\"]//*[local-name()=\"tpEvento\"]"),
              TextoXPath(salvo, "//*[local-name()=\"evento\"]//*[local-name()=\"tpEvento\"]"));
    EXPECT_EQ(ProblemaDeFormacao(r->XML), "");
  }
}

TEST_F(EnvEvento, ARejectedEventInAProcessedBatchIsTrueWithNoFile) {
  Cancelamento();
  sefaz_.Cenario(kEventoSP, {"cStatEvento=573"});

  EXPECT_TRUE(nfe_.TransmitirEventos(1));

  const TRetInfEvento& r = nfe_.ListaEventos().Evento[0].RetInfEvento;
  EXPECT_EQ(r.cStat, 573);
  EXPECT_EQ(r.xMotivo, "Rejeicao: Duplicidade de Evento");
  EXPECT_EQ(r.XML, "");
  EXPECT_EQ(r.NomeArquivo, "");
  EXPECT_TRUE(ArquivosProc().empty());
}

TEST_F(EnvEvento, ARejectedBatchIsRaisedWithTheReason) {
  Cancelamento();
  sefaz_.Cenario(kEventoSP, {"cStat=215"});

  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirEventos(1); }), "Rejeicao: codigo 215 do teste");
  EXPECT_EQ(nfe_.ListaEventos().Evento[0].RetInfEvento.cStat, 0);
  EXPECT_TRUE(ArquivosProc().empty());
}

// A note loaded without its protocol: the protocol query runs first and the
// cancellation carries the number it returned.
TEST_F(EnvEvento, ACancellationOfANoteWithoutProtocolQueriesItFirst) {
  NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  nota.AssinarNota();
  ASSERT_EQ(nota.NFe().procNFe.nProt, "");
  sefaz_.Cenario(kConsulta, {"digVal=" + Digest(nota)});
  TInfEvento& evento = Cancelamento("", "");

  ASSERT_TRUE(nfe_.TransmitirEventos(1));

  EXPECT_EQ(Caminhos(), (std::vector<std::string>{kConsulta, kEventoSP}));
  const std::string corpo = sefaz_.Requisicoes()[1].corpo;
  EXPECT_EQ(TextoXPath(ExtractTagContent(corpo, "envEvento", true), "//*[local-name()=\"nProt\"]"), "135000000000001");
  // The empty key and author came from the note.
  EXPECT_EQ(evento.chNFe, nota.NumeroChave());
  EXPECT_EQ(evento.CNPJ, nota.NFe().Emit.CNPJCPF);
  EXPECT_EQ(evento.nSeqEvento, 1);
}

TEST_F(EnvEvento, TheNoteProtocolIsUsedWhenTheEventHasNone) {
  NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  nota.AssinarNota();
  nota.NFe().procNFe.nProt = kProtocoloNota;
  Cancelamento("", nota.NumeroChave());

  ASSERT_TRUE(nfe_.TransmitirEventos(1));

  EXPECT_EQ(Caminhos(), (std::vector<std::string>{kEventoSP}));
  EXPECT_EQ(nfe_.ListaEventos().Evento[0].InfEvento.detEvento.nProt, kProtocoloNota);
}

TEST_F(EnvEvento, RefusalsBeforeAnythingIsPosted) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"no event", [] {}, "ERRO: Nenhum Evento adicionado ao Lote"},
      {"21 events",
       [this] {
         for (int i = 0; i < 21; ++i) Cancelamento();
       },
       "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"},
      {"key of no loaded note",
       [this] {
         NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
         notas_referencia::NotaResponsavelTecnico(nota.NFe());
         Cancelamento(kProtocoloNota, "35-2405-11222333000181-550010000001231123456785");
       },
       std::string("Não existe NFe com a chave [") + kChave + "] carregada"},
      {"type without a detail schema", [this] { NovoEvento("610600"); },
       "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"},
      {"detail its schema refuses", [this] { Cancelamento().detEvento.xJust = "Curta"; },
       "Falha na validação dos dados do Evento: 1831 - Elemento xJust: o texto tem 5 caracteres; o mínimo é 15."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    nfe_.ListaEventos().Evento.Clear();
    nfe_.ListaNotas().Clear();
    caso.preparar();
    std::string mensagem;
    try {
      nfe_.TransmitirEventos(1);
      mensagem = "(nada levantado)";
    } catch (const EZetaDFeException& e) {
      mensagem = e.what();
    }
    EXPECT_THAT(mensagem, ::testing::StartsWith(caso.mensagem));
    EXPECT_TRUE(sefaz_.Requisicoes().empty());
    EXPECT_EQ(nfe_.Status(), stIdle);
  }
  // 20 events are sent.
  nfe_.ListaEventos().Evento.Clear();
  nfe_.ListaNotas().Clear();
  for (int i = 0; i < 20; ++i) Cancelamento().nSeqEvento = i + 1;
  EXPECT_TRUE(nfe_.TransmitirEventos(1));
  EXPECT_EQ(sefaz_.Requisicoes().size(), 1u);
}

// The note's authoriser receives cancellations; recipient manifestations go
// to the national environment.
TEST_F(EnvEvento, EachTypeGoesToItsSection) {
  struct Caso {
    const char* tipo;
    const char* caminho;
  };
  for (const Caso& caso : {Caso{"110111", kEventoSP}, Caso{"210200", kEventoAN}, Caso{"210240", kEventoAN}}) {
    SCOPED_TRACE(caso.tipo);
    nfe_.ListaEventos().Evento.Clear();
    TInfEvento& e = caso.tipo == std::string("110111") ? Cancelamento() : NovoEvento(caso.tipo);
    if (caso.tipo == std::string("210240")) e.detEvento.xJust = "Operacao nao realizada por desistencia";
    if (caso.tipo != std::string("110111")) e.cOrgao = 91;
    const std::size_t antes = sefaz_.Requisicoes().size();
    EXPECT_TRUE(nfe_.TransmitirEventos(1));
    ASSERT_EQ(sefaz_.Requisicoes().size(), antes + 1);
    EXPECT_EQ(sefaz_.Requisicoes().back().caminho, caso.caminho);
  }
}

// A signing failure: raised with its prefix; when the log handler marks it
// handled, the batch check still refuses the empty message and nothing goes.
TEST_F(EnvEvento, ASigningFailureSendsNothing) {
  Cancelamento();
  CartaCorrecao("Onde se le rua A leia-se rua B");
  int assinados = 0;
  nfe_.SSL()->SetAntesDeAssinar([&](std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string&, const std::string&) {
    if (++assinados == 2) throw Exception("cartao removido");
  });
  EXPECT_THAT(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirEventos(1); }),
              ::testing::StartsWith("Falha ao assinar o Envio de Evento \r\ncartao removido"));

  std::vector<std::string> registrados;
  assinados = 0;
  nfe_.OnGerarLog = [&](const std::string& mensagem, bool& tratado) {
    registrados.push_back(mensagem);
    tratado = mensagem.starts_with("ERRO: Falha ao assinar");
  };
  EXPECT_THAT(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirEventos(1); }),
              ::testing::StartsWith("Falha na validação da Mensagem do Evento: "));
  EXPECT_TRUE(sefaz_.Requisicoes().empty());
}
