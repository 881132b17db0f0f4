// The event reply reader: a stored processed event, a batch reply with two
// results, a request read back, repeated reads and broken texts.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "EventoTeste.h"
#include "pcnEnvEventoNFe.h"
#include "pcnRetEnvEventoNFe.h"

namespace {

// This 44-digit key goes into every result built here and is compared with the stored event's
// chNFe.
const std::string kChave = "35210511222333000181550010000001231000000125";

// Reads the stored processed correction-letter file from the test data folder again on each call.
std::string ProcEvento() { return ReadFile(std::string(FISCORA_TEST_DATA) + "/procEventoNFe-cce.xml"); }

// Builds one result whose xMotivo is "Motivo " followed by cStat, so 573 gives "Motivo 573". The
// extra text goes after nSeqEvento and before infEvento closes.
std::string Resultado(const std::string& id, int cStat, const std::string& extra) {
  return "<retEvento versao=\"1.00\"><infEvento Id=\"" + id +
         "\"><tpAmb>1</tpAmb><verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao><cStat>" + std::to_string(cStat) +
         "</cStat><xMotivo>Motivo " + std::to_string(cStat) + "</xMotivo><chNFe>" + kChave +
         "</chNFe><tpEvento>210200</tpEvento><xEvento>Confirmacao da Operacao</xEvento><nSeqEvento>1</nSeqEvento>" +
         extra + "</infEvento></retEvento>";
}

// A batch reply with two results, the second naming two pending keys.
std::string RetEnvEvento() {
  // The first result, 135, carries CNPJDest and nProt. The second, 573, carries cOrgaoAutor and
  // two chNFePend but no nProt, so its protocol reads as empty.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"1.00\"><idLote>42</idLote><tpAmb>1</tpAmb><verAplic>AN_1.4.0</verAplic><cOrgao>91</cOrgao>"
         "<cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>" +
         Resultado("ID891210000000001", 135,
                   "<CNPJDest>11222333000181</CNPJDest><dhRegEvento>2021-06-16T08:00:01-03:00</dhRegEvento>"
                   "<nProt>891210000000001</nProt>") +
         Resultado("ID891210000000002", 573,
                   "<cOrgaoAutor>35</cOrgaoAutor><dhRegEvento>2021-06-16T08:00:02-03:00</dhRegEvento>"
                   "<chNFePend>35000000000000000000550010000000011000000011</chNFePend>"
                   "<chNFePend>35000000000000000000550010000000021000000022</chNFePend>") +
         "</retEnvEvento>";
}

// Loads the text into the reader and returns what ReadXml returns. Tests reuse one object to show
// that a new read replaces the old one.
bool Ler(TRetEventoNFe& ret, const std::string& texto) {
  ret.Leitor().SetArquivo(texto);
  return ret.ReadXml();
}

// The global C and C++ locales set to Brazil's for the object's lifetime.
class LocaleBrasileiro {
 public:
  // The current global locale is captured before switching. If pt_BR.UTF-8 is not installed, the
  // std::locale constructor throws runtime_error, the global stays unchanged and ativo_ stays
  // false.
  LocaleBrasileiro() : anterior_(std::locale()) {
    try {
      std::locale::global(std::locale("pt_BR.UTF-8"));
      ativo_ = true;
    } catch (const std::runtime_error&) {}
  }
  // The saved locale is restored whether or not the switch succeeded.
  ~LocaleBrasileiro() { std::locale::global(anterior_); }
  bool Ativo() const { return ativo_; }

 private:
  std::locale anterior_;
  bool ativo_ = false;
};

}  // namespace

TEST(RetEnvEvento, StoredProcessedEventReadsIntoTheModel) {
  TRetEventoNFe ret;
  ASSERT_TRUE(Ler(ret, ProcEvento()));
  const TInfEvento& ev = ret.InfEvento;
  // The Id joins the 110110 prefix, the key and a two-digit sequence that matches nSeqEvento 2.
  EXPECT_EQ(ev.Id, "ID110110" + kChave + "02");
  EXPECT_EQ(ev.cOrgao, 35);
  EXPECT_EQ(ev.tpAmb, taHomologacao);
  EXPECT_EQ(ev.CNPJ, "11222333000181");
  EXPECT_EQ(ev.chNFe, kChave);
  EXPECT_EQ(ev.dhEvento, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));
  EXPECT_EQ(ev.tpEvento, tpevCCe);
  EXPECT_EQ(ev.nSeqEvento, 2);
  EXPECT_EQ(ev.verEvento, "1");
  EXPECT_EQ(ev.detEvento.descEvento, "Carta de Correcao");
  EXPECT_EQ(ev.detEvento.xCorrecao, "Peso bruto correto: 12,500 kg & volumes: 3");
  // The stored letter has no xCondUso: it reads as the fixed text.
  EXPECT_EQ(ev.detEvento.xCondUso().size(), 525u);

  // The signature's URI is "#" followed by the event's Id.
  EXPECT_EQ(ret.Signature.URI(), "#ID110110" + kChave + "02");
  EXPECT_EQ(ret.Signature.DigestValue(), "q1h8tK6hQ0k9mS3o0Zp1Zr2b0cA=");
  EXPECT_EQ(ret.Signature.SignatureValue(), "c2lnbmF0dXJlLXZhbHVlLW9mLXRoZS10ZXN0");
  EXPECT_EQ(ret.Signature.X509Certificate(), "Y2VydGlmaWNhdGUtb2YtdGhlLXRlc3Q=");

  EXPECT_EQ(ret.versao, "1.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.verAplic, "SP_EVENTOS_PL_100");
  EXPECT_EQ(ret.cOrgao, 35);
  EXPECT_EQ(ret.cStat, 135);
  // The stored processed event has no batch number, so idLote reads as 0.
  EXPECT_EQ(ret.idLote, 0);
  ASSERT_EQ(ret.retEvento.Count(), 1);
  const TRetInfEvento& r = ret.retEvento[0].RetInfEvento;
  EXPECT_EQ(r.Id, "ID135210000099887");
  EXPECT_EQ(r.cStat, 135);
  EXPECT_EQ(r.xMotivo, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(r.tpEvento, tpevCCe);
  EXPECT_EQ(r.xEvento, "Carta de Correção registrada");
  EXPECT_EQ(r.nSeqEvento, 2);
  EXPECT_EQ(r.CNPJDest, "11144477735");  // CPFDest when there is no CNPJDest
  EXPECT_EQ(r.emailDest, "compras@cliente.example");
  EXPECT_EQ(r.dhRegEvento, EncodeDateTime(2021, 6, 15, 10, 20, 41, 0));
  EXPECT_EQ(r.nProt, "135210000099887");
  // TextoInfEvento keeps the raw infEvento text of the result, from its opening tag to its closing
  // tag.
  EXPECT_TRUE(r.TextoInfEvento.starts_with("<infEvento Id=\"ID135210000099887\">"));
  EXPECT_TRUE(r.TextoInfEvento.ends_with("</infEvento>"));
}

TEST(RetEnvEvento, BatchReplyWithTwoResultsInDocumentOrder) {
  TRetEventoNFe ret;
  ASSERT_TRUE(Ler(ret, RetEnvEvento()));
  EXPECT_EQ(ret.idLote, 42);
  EXPECT_EQ(ret.versao, "1.00");
  EXPECT_EQ(ret.tpAmb, taProducao);
  EXPECT_EQ(ret.verAplic, "AN_1.4.0");
  EXPECT_EQ(ret.cOrgao, 91);
  EXPECT_EQ(ret.cStat, 128);
  EXPECT_EQ(ret.xMotivo, "Lote de evento processado");
  // A batch reply has no evento group, so the event's Id stays empty.
  EXPECT_TRUE(ret.InfEvento.Id.empty());
  ASSERT_EQ(ret.retEvento.Count(), 2);
  const TRetInfEvento& a = ret.retEvento[0].RetInfEvento;
  const TRetInfEvento& b = ret.retEvento[1].RetInfEvento;
  EXPECT_EQ(a.Id, "ID891210000000001");
  EXPECT_EQ(a.cStat, 135);
  EXPECT_EQ(a.tpEvento, tpevManifDestConfirmacao);
  EXPECT_EQ(a.CNPJDest, "11222333000181");
  EXPECT_EQ(a.nProt, "891210000000001");
  EXPECT_EQ(a.chNFePend.Count(), 0);
  EXPECT_EQ(b.Id, "ID891210000000002");
  EXPECT_EQ(b.cStat, 573);
  EXPECT_EQ(b.xMotivo, "Motivo 573");
  EXPECT_EQ(b.cOrgaoAutor, 35);
  EXPECT_EQ(b.dhRegEvento, EncodeDateTime(2021, 6, 16, 8, 0, 2, 0));
  EXPECT_EQ(b.nProt, "");
  ASSERT_EQ(b.chNFePend.Count(), 2);
  EXPECT_EQ(b.chNFePend[0].chNFePend, "35000000000000000000550010000000011000000011");
  EXPECT_EQ(b.chNFePend[1].chNFePend, "35000000000000000000550010000000021000000022");
}

// Each read must start from a blank model. After the processed event, the count drops from 2 to 1
// and idLote returns to 0.
TEST(RetEnvEvento, ReadingAgainReplacesWhatWasRead) {
  TRetEventoNFe ret;
  ASSERT_TRUE(Ler(ret, RetEnvEvento()));
  ASSERT_TRUE(Ler(ret, RetEnvEvento()));
  EXPECT_EQ(ret.retEvento.Count(), 2);
  ASSERT_TRUE(Ler(ret, ProcEvento()));
  EXPECT_EQ(ret.retEvento.Count(), 1);
  EXPECT_EQ(ret.idLote, 0);
  ASSERT_TRUE(Ler(ret, RetEnvEvento()));
  // The event and signature of the processed event are gone too.
  EXPECT_EQ(ret.InfEvento.Id, "");
  EXPECT_EQ(ret.InfEvento.detEvento.xCorrecao, "");
  EXPECT_EQ(ret.Signature.URI(), "");
  EXPECT_EQ(ret.retEvento.Count(), 2);
}

TEST(RetEnvEvento, EventVersionIsTheSameTextInEveryLocale) {
  LocaleBrasileiro brasil;
  // Without the locale the test is skipped rather than failed.
  if (!brasil.Ativo()) GTEST_SKIP() << "no pt_BR.UTF-8 locale";
  std::string texto = ProcEvento();
  // Replaces the 15 characters "<verEvento>1.00" with "<verEvento>1.50". The expected "1.5" keeps
  // a dot under pt_BR, whose decimal separator is a comma, and drops the trailing zero.
  texto.replace(texto.find("<verEvento>1.00"), 15, "<verEvento>1.50");
  TRetEventoNFe ret;
  ASSERT_TRUE(Ler(ret, texto));
  EXPECT_EQ(ret.InfEvento.verEvento, "1.5");
}

TEST(RetEnvEvento, TextsWithoutEventOrResultAndBrokenTexts) {
  struct Caso {
    std::string nome;
    std::string texto;
    bool resultado;
  };
  std::string dataRuim = ProcEvento();
  // Replaces the 10 characters "2021-06-15" with "2021-13-45", giving month 13 and day 45.
  dataRuim.replace(dataRuim.find("2021-06-15T10:20:30"), 10, "2021-13-45");
  std::string cortado = ProcEvento();
  // The text is cut just before "</evento>", so the event group never closes.
  cortado.resize(cortado.find("</evento>"));
  const Caso casos[] = {
      {"empty", "", false},
      {"another reply", "<retConsStatServ><cStat>107</cStat></retConsStatServ>", false},
      {"cut inside the event", cortado, false},
      {"impossible date", dataRuim, false},
      {"event without result", ProcEvento().substr(0, ProcEvento().find("<retEvento")), true},
  };
  for (const Caso& c : casos) {
    // Each case gets a fresh reader, so no case sees values left by another.
    TRetEventoNFe ret;
    EXPECT_EQ(Ler(ret, c.texto), c.resultado) << c.nome;
  }
  // A read stopped by a bad value keeps what it read before it.
  TRetEventoNFe ret;
  EXPECT_FALSE(Ler(ret, dataRuim));
  // The key comes before the bad dhEvento in the text, so it is already stored when the read
  // stops.
  EXPECT_EQ(ret.InfEvento.chNFe, kChave);
}

// Builds an EPEC request, generates its XML and reads the generator's text back with the reply
// reader. The value returned by BuildXml is ignored.
TEST(RetEnvEvento, RequestReadsBackIntoTheModel) {
  TEventoNFe envio;
  envio.Versao = "1.00";
  TInfEventoCollectionItem& item = envio.Evento.IncluirItem();
  TInfEvento& ev = item.InfEvento;
  ev.tpEvento = tpevEPECNFe;
  ev.chNFe = Chave("35", kCNPJ, "65");
  ev.CNPJ = kCNPJ;
  ev.nSeqEvento = 1;
  ev.dhEvento = EncodeDateTime(2021, 6, 15, 10, 20, 30, 0);
  ev.detEvento.cOrgaoAutor = 35;
  ev.detEvento.tpAutor = tpautorEmitente;
  ev.detEvento.verAplic = "1.0";
  ev.detEvento.tpNF = tpnfSaida;
  ev.detEvento.IE = "111111111111";
  ev.detEvento.dest.UF = "SP";
  ev.detEvento.dest.CNPJCPF = kCPF;
  ev.detEvento.vNF = Currency::FromText("100.5");
  ev.detEvento.vICMS = Currency::FromText("18.25");
  (void)envio.BuildXml();

  TRetEventoNFe ret;
  ASSERT_TRUE(Ler(ret, envio.Gerador().ArquivoFormatoXML()));
  const TDetEvento& det = ret.InfEvento.detEvento;
  EXPECT_EQ(ret.InfEvento.tpEvento, tpevEPECNFe);
  EXPECT_EQ(det.tpNF, tpnfSaida);
  EXPECT_EQ(det.IE, "111111111111");
  EXPECT_EQ(det.dest.UF, "SP");
  EXPECT_EQ(det.dest.CNPJCPF, kCPF);
  // The destination's IE was never set, so it reads back empty.
  EXPECT_EQ(det.dest.IE, "");
  // The consumer note's totals follow its dest group and are read all the same.
  EXPECT_EQ(det.vNF, Currency::FromText("100.5"));
  EXPECT_EQ(det.vICMS, Currency::FromText("18.25"));
  // A request carries no result, so retEvento stays empty.
  EXPECT_EQ(ret.retEvento.Count(), 0);
}

// A batch number past 32 bits is read whole; one that is no number ends the read.
TEST(RetEnvEvento, BatchNumberOfFifteenDigits) {
  struct Caso {
    const char* texto;
    bool lido;
    std::int64_t idLote;
    int cStat;
  };
  // 2612121031 is above 2147483647, the largest 32-bit signed value, and 999999999999999 still
  // fits in int64_t. For "12a", idLote and cStat stay 0 because cStat comes after idLote in the
  // text, so the read stops first.
  for (const Caso& c : {Caso{"2612121031", true, 2612121031, 128}, Caso{"999999999999999", true, 999999999999999, 128},
                        Caso{"12a", false, 0, 0}}) {
    SCOPED_TRACE(c.texto);
    std::string texto = RetEnvEvento();
    // Replaces the 11 characters "<idLote>42<" and puts the "<" of the closing tag back.
    texto.replace(texto.find("<idLote>42<"), 11, std::string("<idLote>") + c.texto + "<");
    TRetEventoNFe ret;
    EXPECT_EQ(Ler(ret, texto), c.lido);
    EXPECT_EQ(ret.idLote, c.idLote);
    EXPECT_EQ(ret.cStat, c.cStat);
  }
}
